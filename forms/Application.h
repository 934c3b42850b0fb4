#pragma once
// TApplication: the one application object of the process, written once for
// every backend. It starts the toolkit (through the backend), makes the
// forms, runs the event loop, keeps the command gate (forms/Gate.h) and
// shows the errors of handlers in the error box.
//
//   main ──Application->Initialize()──▶ the toolkit started; the event
//          │                            dispatcher and the long work runner
//          │                            in place
//          ├─CreateForm(Form1)─────────▶ TForm1 made, its layout read and
//          │                            bound by name, its window made; the
//          │                            first form is the main form
//          └─Run()─────────────────────▶ main form shown, events dispatched
//                                       until it closes, then all freed

#include "forms/Classes.h"
#include "forms/FormLoader.h"
#include "forms/Forms.h"
#include "runtime/LongWork.h"
#include "text/Errors.h"

#include <memory>
#include <string>

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Starts the toolkit (TBackend::Start: the display, the regional settings,
  // the faces, the icon) and installs the event dispatcher and the long
  // work runner. Once per process; later calls do nothing. Throws when the
  // window cannot open (no display, say): the message says why.
  void Initialize();
  bool Initialized() const noexcept { return Started; }

  // Makes a form of class TFormClass owned by the application, loads its
  // layout and stores it in Reference; the first form made becomes the main
  // form. A layout that does not load throws, and no form is made.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference)
  {
    auto Form = std::make_unique<TFormClass>(this);
    LoadFormLayout(*Form);
    Reference = Form.get();
    FormCreated(Form.release());
  }

  TForm* MainForm() const noexcept { return Main; }

  // Shows the main form and dispatches events until it closes; then frees
  // the forms and stops the toolkit (where its loop returns: a browser's
  // goes on after Run has returned, and nothing is freed).
  void Run();
  // Asks the event loop to end, as the main form's close does.
  void Terminate();
  // Frees the forms, takes the dispatcher and the runner out and stops the
  // toolkit (Run does this at its end).
  void Shutdown();

  // The name in error boxes and on the taskbar: the executable's file name
  // unless set.
  const std::string& Title() const noexcept { return TitleText; }
  void SetTitle(std::string Title);

  // The gate is shut: a command runs, or its error box is up, or its
  // asynchronous long work has not ended. Every other event is dropped.
  bool CommandRunning() const noexcept;

  // Call only from inside a catch handler: shows the error being handled,
  // or nothing for EAbort. Never throws. The application's event dispatcher
  // sends every error of a handler here.
  void HandleException(TObject* Sender) noexcept;
  // The default error display: the backend's error box, titled Title(),
  // with ErrorDisplayText(Error), the error icon and one OK button; the
  // gate stays shut until it is dismissed. Before the toolkit has started:
  // "Title: text" on the standard error stream.
  void ShowException(const Exception& Error);

protected:
  void ComponentRemoved(TComponent* Component) override;

private:
  void FormCreated(TForm* Form);
  void Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept;
  void GateOpened();
  TLongWorkRunner PreviousRunner;
  TEventDispatcher PreviousDispatcher;
  TForm* Main = nullptr;
  TComponent* MainComponent = nullptr;
  std::string TitleText;
  bool Started = false;
};

// The one application object of the process.
extern TApplication* const Application;
