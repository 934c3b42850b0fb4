#pragma once
// What a form class lets its stored layout name: its component fields, which
// the loader fills with the controls of the same name, and its handlers,
// which events stored in the layout (a button's OnClick = "Button1Click")
// are bound to. The class name also names the layout. Every window backend
// has one of these, alike but for two types: its form class, and the type its
// loader hands a new control over as (Qt's QObject, Win32's TControl):
//
//   using TPublishedTable = TPublishedTableOf<TForm, TControlBase>;
//
// A form unit lists its table with Published, the same on every backend:
//
//   static const TPublishedTable Table{"TForm1", {
//       Published("Edit1", &TForm1::Edit1),                // a field
//       Published("Button1Click", &TForm1::Button1Click),  // a handler
//   }};

#include "forms/Classes.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class TFormBase, class TControlBase>
class TPublishedTableOf {
public:
  using TFormType = TFormBase;
  using TControlType = TControlBase;

  struct TEntry {
    std::string Name;
    // Field: stores Control in the form's field; false when it has another class.
    std::function<bool(TFormBase& Form, TControlBase* Control)> BindField;
    // Method: the handler, bound to the form.
    std::function<TNotifyEvent(TFormBase& Form)> BindMethod;
  };

  TPublishedTableOf(std::string ClassName, std::initializer_list<TEntry> Entries)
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

// The table a form class gives, whichever backend it is built on.
template <class TFormClass>
using TPublishedTableFor = std::remove_cvref_t<decltype(std::declval<const TFormClass&>().PublishedTable())>;

template <class TFormClass, class TControlClass>
typename TPublishedTableFor<TFormClass>::TEntry Published(const char* Name, TControlClass* TFormClass::*Field)
{
  using TTable = TPublishedTableFor<TFormClass>;
  return {Name,
          [Field](typename TTable::TFormType& Form, typename TTable::TControlType* Control) {
            auto* Typed = dynamic_cast<TControlClass*>(Control);
            if (!Typed)
              return false;
            static_cast<TFormClass&>(Form).*Field = Typed;
            return true;
          },
          {}};
}

template <class TFormClass>
typename TPublishedTableFor<TFormClass>::TEntry Published(const char* Name, void (TFormClass::*Method)(TObject* Sender))
{
  using TTable = TPublishedTableFor<TFormClass>;
  return {Name, {}, [Method](typename TTable::TFormType& Form) -> TNotifyEvent {
            auto* Self = &static_cast<TFormClass&>(Form);
            return [Self, Method](TObject* Sender) { (Self->*Method)(Sender); };
          }};
}
