#pragma once
// What a form class lets its stored layout name: its component fields, which
// the loader fills with the controls of the same name, and its handlers,
// which events stored in the layout (a button's OnClick = "Button1Click")
// are bound to. The class name also names the layout. One table for every
// backend: fields are the library's own controls (forms/Controls.h).
//
// A form unit lists its table with Published:
//
//   static const TPublishedTable Table{"TForm1", {
//       Published("Edit1", &TForm1::Edit1),                // a field
//       Published("Button1Click", &TForm1::Button1Click),  // a handler
//   }};

#include "forms/Classes.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class TForm;
class TControl;

class TPublishedTable {
public:
  struct TEntry {
    std::string Name;
    // Field: whether a control of Control's class fits it ...
    std::function<bool(const TControl& Control)> Takes;
    // ... and stores Control in the form's field; false when it does not fit.
    std::function<bool(TForm& Form, TControl* Control)> BindField;
    // Method: the handler, bound to the form.
    std::function<TNotifyEvent(TForm& Form)> BindMethod;
  };

  TPublishedTable(std::string ClassName, std::initializer_list<TEntry> Entries)
      : Class(std::move(ClassName)), Items(Entries)
  {
  }

  const std::string& ClassName() const noexcept { return Class; }
  const std::vector<TEntry>& Entries() const noexcept { return Items; }
  const TEntry* Find(const std::string& Name) const
  {
    for (const TEntry& Entry : Items)
      if (Entry.Name == Name)
        return &Entry;
    return nullptr;
  }

private:
  std::string Class;
  std::vector<TEntry> Items;
};

template <class TFormClass, class TControlClass>
TPublishedTable::TEntry Published(const char* Name, TControlClass* TFormClass::*Field)
{
  return {Name,
          [](const TControl& Control) { return dynamic_cast<const TControlClass*>(&Control) != nullptr; },
          [Field](TForm& Form, TControl* Control) {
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
  return {Name, {}, {}, [Method](TForm& Form) -> TNotifyEvent {
            auto* Self = &static_cast<TFormClass&>(Form);
            return [Self, Method](TObject* Sender) { (Self->*Method)(Sender); };
          }};
}
