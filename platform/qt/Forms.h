#pragma once
// Forms and the application object.
//
//   main ──Application->Initialize()──▶ Qt started, regional settings read,
//          │                            faces registered, long work runner in
//          ├─CreateForm(Form1)─────────▶ TForm1 made, its stored layout
//          │                            ":/forms/TForm1.ui" loaded, published
//          │                            fields and handlers bound by name;
//          │                            the first form is the main form
//          └─Run()─────────────────────▶ main form shown, events dispatched
//                                       until it closes, then all freed
//
// A handler that fails hands its error to Application->HandleException (the
// controls do that at the dispatch of each event), which shows it in a modal
// box; nothing is thrown through Qt's event loop.

#include "platform/Errors.h"
#include "platform/qt/Classes.h"
#include "platform/qt/Controls.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TForm;

// What a form class lets its stored layout name: its component fields, which
// the loader fills with the controls of the same name, and its handlers,
// which events stored in the layout (a button's OnClick = "Button1Click")
// are bound to. The class name also names the layout: ":/forms/<Class>.ui".
class TPublishedTable {
public:
  struct TEntry {
    std::string Name;
    // Field: stores Control in the form's field; false when it has another class.
    std::function<bool(TForm& Form, QObject* Control)> BindField;
    // Method: the handler, bound to the form.
    std::function<TNotifyEvent(TForm& Form)> BindMethod;
  };

  TPublishedTable(std::string ClassName, std::initializer_list<TEntry> Entries);

  const std::string& ClassName() const noexcept { return Class; }
  const std::vector<TEntry>& Entries() const noexcept { return Items; }
  const TEntry* Find(const std::string& Name) const;

private:
  std::string Class;
  std::vector<TEntry> Items;
};

template <class TFormClass, class TControlClass>
TPublishedTable::TEntry Published(const char* Name, TControlClass* TFormClass::*Field)
{
  return {Name,
          [Field](TForm& Form, QObject* Control) {
            auto* Typed = dynamic_cast<TControlClass*>(Control);
            if (!Typed)
              return false;
            static_cast<TFormClass&>(Form).*Field = Typed;
            return true;
          },
          {}};
}

template <class TFormClass>
TPublishedTable::TEntry Published(const char* Name, void (TFormClass::*Method)(TObject* Sender))
{
  return {Name, {}, [Method](TForm& Form) -> TNotifyEvent {
            auto* Self = &static_cast<TFormClass&>(Form);
            return [Self, Method](TObject* Sender) { (Self->*Method)(Sender); };
          }};
}

// A top-level window whose controls come from its stored layout. Its bounds
// in the layout are outer bounds: the frame's top left corner goes to Left,
// Top and, once a window manager has told the frame's size, the frame spans
// Width x Height. Resizing the window moves no control.
class TForm : public QWidget, public TComponent {
  Q_OBJECT

public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  void SetBounds(int Left, int Top, int Width, int Height);
  QRect OuterBounds() const noexcept { return StoredBounds; }

  // Reads the layout named by the published table into this form.
  void LoadLayout();

protected:
  virtual const TPublishedTable& PublishedTable() const = 0;
  bool event(QEvent* Event) override;

private:
  void FitFrameToBounds();
  QRect StoredBounds;
  bool FrameFitPending = false;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Starts Qt with no arguments (the program reads no command line), loads
  // Qt's own translation for the user's language, reads the regional decimal
  // separator, registers the layouts' faces and installs the long work
  // runner. Once per process; later calls do nothing.
  void Initialize();
  bool Initialized() const noexcept;

  // Makes a form of class TFormClass owned by the application, loads its
  // layout and stores it in Reference; the first form made becomes the main
  // form.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference)
  {
    auto Form = std::make_unique<TFormClass>(this);
    Form->LoadLayout();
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

  // Call only from inside a catch handler: shows the error being handled,
  // or nothing for EAbort. Never throws.
  void HandleException(TObject* Sender) noexcept;
  // The default error display: a modal box titled Title() with
  // ErrorDisplayText(Message), the error icon and one OK button.
  void ShowException(const Exception& Error);

protected:
  void ComponentRemoved(TComponent* Component) override;

private:
  void FormCreated(TForm* Form);
  struct TQt;
  std::unique_ptr<TQt> QtState;
  TForm* Main = nullptr;
  TComponent* MainComponent = nullptr;
  std::string TitleText;
};

// The one application object of the process.
extern TApplication* const Application;
