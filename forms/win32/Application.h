#pragma once
// The application object, and the map of forms/win32.
//
// The layers, each built on the ones below it only:
//
//   Application   TApplication: sets the process up (floating point, COM,
//        │        the regional separator, the carried face), makes the
//        │        forms, runs the message loop; its dispatcher runs every
//        │        handler, one at a time and none under an error box, and
//        │        shows its errors (MessageBoxW)
//        ▼
//   FormLoader    reads a stored layout (the RCDATA resource made from the
//        │        .ui at build time by layout_resource.py) into a form: its
//        │        controls, its published fields, its handlers
//        ▼
//   Forms         TForm, TPublishedTable: the      Controls   TLabel TEdit
//        │        top-level window, its window        │       TMemo TButton:
//        │        procedure, keyboard, DPI            │       child windows of
//        │                                            │       the standard classes
//        ▼                                            ▼
//   Classes       TObject, TComponent, TNotifyEvent, DispatchEvent: the core's
//                 forms/Classes.h, shared with every other backend
//
//   beside them:  Fonts (the carried face), Accessibility (Dynamic
//                 Annotation), WindowLongWork (the runner that keeps the
//                 window painting during a long command), WideText
//                 (UTF-8 <-> UTF-16)
//   beneath all:  the core in text/, numbers/ and runtime/ (errors, the decimal
//                 separator, conversions, long work, the floating-point
//                 set-up), which knows no Windows beyond the separator
//
// Controls know nothing of the application: an error in a handler travels
// up through DispatchEvent to the dispatcher that the application installs
// in Initialize.
//
// A program's start:
//
//   main ──Application->Initialize()──▶ x87 set up, COM started, regional
//          │                            separator read, face registered,
//          │                            dispatcher and long work runner in
//          ├─CreateForm(Form1)─────────▶ TForm1 made, its layout (resource
//          │                            TForm1) read, fields and handlers
//          │                            bound by name, windows made; the
//          │                            first form is the main form
//          └─Run()─────────────────────▶ main form shown, messages dispatched
//                                       until it closes, then all freed

#include "forms/Classes.h"
#include "text/Errors.h"
#include "runtime/LongWork.h"
#include "forms/win32/FormLoader.h"
#include "forms/win32/Forms.h"

#include <memory>
#include <string>

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Sets the x87 unit up (numbers/FloatingPoint.h), starts COM for the
  // accessibility service, reads the regional decimal separator, registers
  // the carried face, and installs the event dispatcher and the long work
  // runner. Once per process; later calls do nothing.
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

  // Shows the main form and dispatches messages until it closes; then frees
  // the forms.
  void Run();

  // Frees the forms and takes the dispatcher and the runner out again (Run
  // does this at its end).
  void Shutdown();

  // The name in error boxes: the executable's file name without ".exe"
  // unless set.
  const std::string& Title() const noexcept { return TitleText; }
  void SetTitle(std::string Title);

  // True from the moment a handler starts until it has returned, its long
  // work and its error box included. Meanwhile the dispatcher drops every
  // other event (see Dispatch in Application.cpp).
  bool CommandRunning() const noexcept { return InCommand; }

  // Call only from inside a catch handler: shows the error being handled,
  // or nothing for EAbort. Never throws. The application's event dispatcher
  // sends every error of a handler here.
  void HandleException(TObject* Sender) noexcept;
  // The default error display: MessageBoxW owned by the main form, titled
  // Title(), with ErrorDisplayText(Error), MB_ICONERROR | MB_OK.
  void ShowException(const Exception& Error);

protected:
  void ComponentRemoved(TComponent* Component) override;

private:
  void FormCreated(TForm* Form);
  void Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept;
  TLongWorkRunner PreviousRunner;
  TEventDispatcher PreviousDispatcher;
  TForm* Main = nullptr;
  TComponent* MainComponent = nullptr;
  std::string TitleText;
  bool Started = false;
  bool ComStarted = false;
  bool InCommand = false;
};

// The one application object of the process.
extern TApplication* const Application;
