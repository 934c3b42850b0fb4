#include "forms/win32/Application.h"
#include "numbers/DecimalSeparator.h"
#include "runtime/LongWork.h"
#include "forms/win32/Fonts.h"
#include "forms/win32/WideText.h"
#include "forms/win32/WindowLongWork.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <utility>

namespace {

// The running program's file name without its ".exe", as the taskbar shows
// a program that sets no title.
std::string ExecutableTitle()
{
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0)
      return "bread-transport";
    if (Length < Path.size()) {
      Path.resize(Length);
      break;
    }
    Path.resize(Path.size() * 2);
  }
  std::wstring Name = Path.substr(Path.find_last_of(L"\\/") + 1);
  const std::size_t Dot = Name.find_last_of(L'.');
  if (Dot != std::wstring::npos && Dot > 0)
    Name.resize(Dot);
  return Utf8Text(Name);
}

} // namespace

TApplication::TApplication() : TComponent(nullptr), TitleText(ExecutableTitle()) {}

// The application object lives until the process ends; by then Shutdown has
// freed the forms (Run does that).
TApplication::~TApplication() = default;

void TApplication::Initialize()
{
  if (Started)
    return;
  // The accessibility service is a COM object; the window's thread is a
  // single-threaded apartment, as a window's thread should be.
  ComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);

  ReadRegionalDecimalSeparator();
  RegisterFormFonts();

  PreviousDispatcher =
      SetEventDispatcher([this](TObject* Sender, const TNotifyEvent& Handler) { Dispatch(Sender, Handler); });
  PreviousRunner = SetLongWorkRunner(
      [this](const TLongWork& Work) { RunLongWorkBesideWindow(Work, Main ? Main->Handle() : nullptr); });
  Started = true;
}

// The one gate of every command, whichever way it was asked for: a mouse
// click, Space, a BM_CLICK or a WM_COMMAND another program sends, a call of
// Click. While a command runs (its long work and its error box included),
// the event is dropped. Mouse and keyboard seldom get this far then (the long
// work runner drops the window's input, the error box disables the window);
// but a message another program sends comes through whatever message loop is
// running, the long work's or the box's, and would otherwise start a second
// command inside the first: a nested solve on the window's thread, or a box
// upon a box. One command at a time also means that a handler cannot click a
// button of its own: it calls the other handler's work directly.
void TApplication::Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept
{
  if (InCommand)
    return;
  InCommand = true;
  try {
    Handler(Sender);
  } catch (...) {
    HandleException(Sender);
  }
  InCommand = false;
  if (Main)
    Main->CloseIfHeld();  // closed while the command ran
}

void TApplication::FormCreated(TForm* Form)
{
  Form->CloseHeld = [this] { return InCommand; };
  if (!Main) {
    Main = Form;
    MainComponent = Form;
    Form->QuitOnDestroy = true;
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
  if (Main && Main->Handle()) {
    Main->Show();
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
      if (Main && Main->PreTranslateMessage(Message))
        continue;
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
  Shutdown();
}

void TApplication::Shutdown()
{
  while (!Components().empty())
    delete Components().back();
  if (!Started)
    return;
  SetLongWorkRunner(std::move(PreviousRunner));
  SetEventDispatcher(std::move(PreviousDispatcher));
  if (ComStarted)
    CoUninitialize();
  ComStarted = false;
  Started = false;
}

void TApplication::SetTitle(std::string Title) { TitleText = std::move(Title); }

void TApplication::HandleException(TObject*) noexcept
{
  // A display that failed leaves no one to tell: a window program has no
  // terminal.
  ShowHandledError([this](const Exception& Error) { ShowException(Error); });
}

void TApplication::ShowException(const Exception& Error)
{
  const std::wstring Text = WideText(ErrorDisplayText(Error));
  const std::wstring Caption = WideText(TitleText);
  const HWND Owner = Main && Main->Handle() && IsWindow(Main->Handle()) ? Main->Handle() : nullptr;
  MessageBoxW(Owner, Text.c_str(), Caption.c_str(), MB_ICONERROR | MB_OK);
}

namespace {
TApplication& TheApplication()
{
  // Never destroyed: its forms are gone by the time the process ends.
  static TApplication* const Instance = new TApplication;
  return *Instance;
}
} // namespace

TApplication* const Application = &TheApplication();
