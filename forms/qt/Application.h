#pragma once
// The application object, and the map of forms/qt.
//
// The layers, each built on the ones below it only:
//
//   Application   TApplication: starts Qt, makes the forms, runs the event
//        │        loop; its dispatcher runs every handler, one at a time and
//        │        none under a modal box, and shows its errors
//        ▼
//   FormLoader    reads a stored layout (.ui) into a form: makes its
//        │        controls, fills its published fields, binds its handlers
//        ▼
//   Forms         TForm, TPublishedTable    Controls   TLabel TEdit TMemo TButton
//        │                                      │
//        ▼                                      ▼
//   Classes       TObject, TComponent, TNotifyEvent, DispatchEvent: the core's
//                 forms/Classes.h, shared with every other backend
//
//   beside them:  Fonts (faces for the layouts) and WindowLongWork (the runner
//                 that keeps the window painting during a long command), used
//                 by the application alone
//   beneath all:  the core in text/, numbers/ and runtime/ (errors, the decimal
//                 separator, conversions, long work), which knows no Qt
//
// Controls know nothing of forms or of the application: an error in a handler
// travels up through DispatchEvent to the dispatcher that the application
// installs in Initialize.
//
// A program's start:
//
//   main ──Application->Initialize()──▶ Qt started, regional settings read,
//          │                            faces registered, dispatcher and
//          │                            long work runner in
//          ├─CreateForm(Form1)─────────▶ TForm1 made, its stored layout
//          │                            ":/forms/TForm1.ui" loaded, published
//          │                            fields and handlers bound by name;
//          │                            the first form is the main form
//          └─Run()─────────────────────▶ main form shown, events dispatched
//                                       until it closes, then all freed

#include "text/Errors.h"
#include "forms/Classes.h"
#include "forms/qt/FormLoader.h"
#include "forms/qt/Forms.h"

#include <memory>
#include <string>

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Starts Qt with no arguments of the command line (main has answered
  // those it answers; Qt's own are not the program's), loads
  // Qt's own translation for the user's language, reads the regional decimal
  // separator, registers the layouts' faces, and installs the event
  // dispatcher and the long work runner. Once per process; later calls do
  // nothing. Where only a Wayland display is named Qt is given Wayland;
  // where Wayland is asked for but X is named too, X comes after it. Without
  // a display (none named, or the one named is not there), with a display
  // that refuses the connection, or with a Wayland display and no Qt plugin
  // for it, the window cannot open: the error says which, in one line, in
  // Russian under a Russian locale, in English otherwise; and where Qt has
  // already failed to reach the display the line is written here and the
  // process ends with status 1, as main ends it for an error at start.
  void Initialize();
  bool Initialized() const noexcept;

  // Makes a form of class TFormClass owned by the application, loads its
  // layout and stores it in Reference; the first form made becomes the main
  // form.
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
  // the forms and stops Qt.
  void Run();

  // Frees the forms and stops Qt (Run does this at its end).
  void Shutdown();

  // The name in error boxes and on the taskbar: the executable's file name
  // unless set.
  const std::string& Title() const noexcept { return TitleText; }
  void SetTitle(std::string Title);

  // True from the moment a handler starts until it has returned, its long
  // work and its error box included. Meanwhile the dispatcher drops every
  // other event (see Initialize in Application.cpp).
  bool CommandRunning() const noexcept { return InCommand; }

  // Call only from inside a catch handler: shows the error being handled,
  // or nothing for EAbort. Never throws. The application's event dispatcher
  // sends every error of a handler here.
  void HandleException(TObject* Sender) noexcept;
  // The default error display: a modal box titled Title() with
  // ErrorDisplayText(Error), the error icon and one OK button.
  void ShowException(const Exception& Error);

protected:
  void ComponentRemoved(TComponent* Component) override;

private:
  void FormCreated(TForm* Form);
  void Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept;
  struct TQt;
  std::unique_ptr<TQt> QtState;
  TForm* Main = nullptr;
  TComponent* MainComponent = nullptr;
  std::string TitleText;
  bool InCommand = false;
};

// The one application object of the process.
extern TApplication* const Application;
