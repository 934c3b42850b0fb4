#include "forms/Application.h"
#include "forms/Backend.h"
#include "forms/Gate.h"
#include "forms/WindowLongWork.h"

#include <iostream>
#include <utility>

TApplication::TApplication() : TComponent(nullptr), TitleText(WindowBackend().DefaultTitle()) {}

// The application object lives until the process ends; by then Shutdown has
// stopped the toolkit (Run does that), and nothing of it may run during exit.
TApplication::~TApplication() = default;

void TApplication::Initialize()
{
  if (Started)
    return;
  TBackend& Backend = WindowBackend();
  if (!Backend.Started())
    Backend.Start();
  CommandGate().Opened = [this] { GateOpened(); };
  PreviousDispatcher = SetEventDispatcher(
      [this](TObject* Sender, const TNotifyEvent& Handler) { Dispatch(Sender, Handler); });
  PreviousRunner = SetLongWorkRunner([this](const TLongWork& Work) { RunLongWorkBesideWindow(Work, Main); });
  Started = true;
}

bool TApplication::CommandRunning() const noexcept { return CommandGate().Shut(); }

// Every handler of every event comes here (DispatchEvent). The gate's rule
// is forms/Gate.h's: one command at a time, its box and its work included.
void TApplication::Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept
{
  if (CommandGate().Shut() || WindowBackend().ModalElsewhere(Sender))
    return;
  TCommandGate::THold Command = CommandGate().Hold();
  try {
    Handler(Sender);
  } catch (...) {
    HandleException(Sender);
  }
}

void TApplication::GateOpened()
{
  if (Main)
    Main->CloseIfHeld();  // closed while the command ran
}

void TApplication::FormCreated(TForm* Form)
{
  if (!Main) {
    Main = Form;
    MainComponent = Form;
  }
}

void TApplication::ComponentRemoved(TComponent* Component)
{
  if (Component == MainComponent) {
    Main = nullptr;
    MainComponent = nullptr;
  }
}

void TApplication::Run()
{
  if (!Started)
    Initialize();
  if (Main) {
    Main->Show();
    if (!WindowBackend().RunEventLoop())
      return;  // the toolkit's loop goes on without us
  }
  Shutdown();
}

void TApplication::Terminate()
{
  if (Started)
    WindowBackend().Quit();
}

void TApplication::Shutdown()
{
  while (!Components().empty())
    delete Components().back();
  if (!Started)
    return;
  SetLongWorkRunner(std::move(PreviousRunner));
  SetEventDispatcher(std::move(PreviousDispatcher));
  CommandGate().Opened = nullptr;
  WindowBackend().Stop();
  Started = false;
}

void TApplication::SetTitle(std::string Title) { TitleText = std::move(Title); }

void TApplication::HandleException(TObject*) noexcept
{
  if (!ShowHandledError([this](const Exception& Error) { ShowException(Error); }))
    std::cerr << TitleText << ": an error could not be shown\n";  // the terminal is all that is left
}

void TApplication::ShowException(const Exception& Error)
{
  const std::string Text = ErrorDisplayText(Error);
  TBackend& Backend = WindowBackend();
  if (!Backend.Started()) {
    std::cerr << TitleText << ": " << Text << '\n';
    return;
  }
  // The box is part of the command that raised the error: the gate stays
  // shut until the user has dismissed it, however late that is.
  TCommandGate::THold Box = CommandGate().Hold();
  Backend.ShowErrorBox(TitleText, Text, Main, [Box = std::move(Box)]() mutable { Box.reset(); });
}

namespace {
TApplication& TheApplication()
{
  // Never destroyed: its forms and the toolkit are gone by the time the
  // process ends.
  static TApplication* const Instance = new TApplication;
  return *Instance;
}
} // namespace

TApplication* const Application = &TheApplication();
