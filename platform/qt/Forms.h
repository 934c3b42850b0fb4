#pragma once
// Forms: top-level windows whose controls come from a stored layout. A form
// class says what its layout may name (TPublishedTable); the loader
// (FormLoader.h) reads the layout into it, the application (Application.h)
// makes it.

#include "platform/Classes.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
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

  // What the form's stored layout may name.
  virtual const TPublishedTable& PublishedTable() const = 0;

protected:
  bool event(QEvent* Event) override;

private:
  void FitFrameToBounds();
  QRect StoredBounds;
  bool FrameFitPending = false;
};

// Makes assistive technology see a form as what it is, a window (a frame
// named by its caption), not as the anonymous panel Qt takes a plain widget
// for. The application installs it as it starts Qt.
void RegisterFormAccessibility();

