/*
 * Builds a live form from a stored layout in two phases. ReadLayout first parses and checks the
 * text and calls CheckBinding on the result, so every refusal by either comes before the form is
 * changed. The second phase fills the form: its own properties, then the controls, then whatever
 * refers to controls by name (handlers, published fields, label buddies, tab order), and the
 * window last. The lookups of that phase go unchecked because the first has already proved that
 * the names exist.
 */
#include "forms/FormLoader.h"
#include "forms/Backend.h"
#include "forms/Forms.h"
#include "forms/Layout.h"
#include "text/Errors.h"

#include <algorithm>
#include <memory>

namespace {

[[noreturn]] void Fail(const std::string& Form, const std::string& What) { throw Exception(Form + ": " + What); }

// What the layout must match of the form's published table: the handlers
// its events name, then a control of the right class for every field.
void CheckBinding(const TLayout& Layout, const TPublishedTable& Table);

} // namespace

void LoadFormLayout(TForm& Form)
{
  const TPublishedTable& Table = Form.PublishedTable();
  const TBackend::TLayoutText Stored = WindowBackend().FindLayout(Table.ClassName());
  if (!Stored.Text)
    throw Exception("Layout " + Stored.Where + " not found");
  LoadFormLayout(Form, *Stored.Text, Stored.Where);
}

namespace {
void CheckBinding(const TLayout& Layout, const TPublishedTable& Table)
{
  if (Layout.FormClass != Table.ClassName())
    Fail(Layout.FormName, "the layout is that of " + Layout.FormClass + ", not of " + Table.ClassName());
  for (const TLayoutControl& Stored : Layout.Controls) {
    if (!Stored.HasOnClick)
      continue;
    const TPublishedTable::TEntry* Entry = Table.Find(Stored.OnClick);
    if (!Entry || !Entry->BindMethod)
      Fail(Layout.FormName, Stored.Name + ".OnClick names '" + Stored.OnClick + "', which is not a published handler");
  }
  for (const TPublishedTable::TEntry& Entry : Table.Entries()) {
    if (!Entry.BindField)
      continue;
    // Fields are matched by exact name, and one match is enough because ReadLayout refuses two
    // controls with the same name.
    const auto Stored = std::find_if(Layout.Controls.begin(), Layout.Controls.end(),
                                     [&](const TLayoutControl& Control) { return Control.Name == Entry.Name; });
    if (Stored == Layout.Controls.end())
      Fail(Layout.FormName, "the layout has no component " + Entry.Name);
    // A throwaway control of the stored class, made only so that Takes can test a real object; it
    // joins no form and is freed at the end of the turn.
    const std::unique_ptr<TControl> Probe = MakeControl(Stored->Class);
    if (!Entry.Takes(*Probe))
      Fail(Layout.FormName, Entry.Name + " is a " + Stored->Class + ", not the class of its field");
  }
}
} // namespace

void LoadFormLayout(TForm& Form, std::string_view Text, const std::string& Where)
{
  const TPublishedTable& Table = Form.PublishedTable();
  const TLayout Layout = ReadLayout(Text, Where, [&](const TLayout& Read) { CheckBinding(Read, Table); });

  Form.SetName(Layout.FormName);
  Form.SetCaption(Layout.Caption);
  Form.SetBounds(Layout.Bounds);
  Form.SetColor(Layout.Color);
  Form.SetFont(Layout.Font);
  // Every control must be in the form before the loops below, since FindControl searches only
  // controls already added.
  for (const TLayoutControl& Stored : Layout.Controls) {
    std::unique_ptr<TControl> Control = MakeControl(Stored.Class);
    Control->LoadLayout(Stored);
    Form.AddControl(std::move(Control));
  }
  // The cast holds because ReadLayout accepts OnClick on a TButton only, and Find cannot return
  // null here because CheckBinding refused unknown handlers.
  for (const TLayoutControl& Stored : Layout.Controls)
    if (Stored.HasOnClick)
      static_cast<TButton&>(*Form.FindControl(Stored.Name)).OnClick = Table.Find(Stored.OnClick)->BindMethod(Form);
  for (const TPublishedTable::TEntry& Entry : Table.Entries())
    if (Entry.BindField)
      Entry.BindField(Form, Form.FindControl(Entry.Name));
  // A pass of its own, so a label may name a control that stands after it in the layout.
  // ReadLayout lets only a TLabel have a FocusControl, which makes the cast valid.
  for (const TLayoutControl& Stored : Layout.Controls)
    if (!Stored.FocusControl.empty())
      static_cast<TLabel&>(*Form.FindControl(Stored.Name)).SetFocusControl(Form.FindControl(Stored.FocusControl));
  std::vector<TControl*> Tabs;
  for (const std::string& Name : Layout.TabOrder)
    Tabs.push_back(Form.FindControl(Name));
  Form.SetTabOrder(std::move(Tabs));

  Form.CreateWindow();
}
