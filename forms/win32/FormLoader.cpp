/*
 * Turns the tab-separated text of a layout into a form with its controls, bindings and windows.
 * The text is split into records, which are then read in one pass: a "control" record makes the
 * records after it apply to that control, and records before the first control describe the form.
 * Click handlers and captions are only collected during the pass and bound by name after it,
 * together with the published fields. The windows are made once all of this has succeeded, and
 * Loaded runs last. A layout error throws, before there is a window.
 */
#include "forms/win32/FormLoader.h"
#include "text/Errors.h"
#include "forms/win32/Controls.h"
#include "forms/win32/Forms.h"
#include "forms/win32/WideText.h"

#include <windows.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the form's class before the message, as in "TForm1: font height 0". Since it never returns,
// Color and MakeControl can end in a call to it without a return value.
[[noreturn]] void Fail(const TForm& Form, const std::string& What)
{
  throw Exception(Form.PublishedTable().ClassName() + ": " + What);
}

using TFields = std::vector<std::string>;

// Undoes the escapes that let a field hold the characters which separate fields and records.
// Before a character other than t, n or r the backslash is simply dropped, so two backslashes give
// one; a backslash that ends the field escapes nothing and is kept.
std::string Unescape(std::string_view Field)
{
  std::string Text;
  Text.reserve(Field.size());
  for (std::size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] != '\\' || I + 1 == Field.size()) {
      Text += Field[I];
      continue;
    }
    switch (Field[++I]) {
    case 't':
      Text += '\t';
      break;
    case 'n':
      Text += '\n';
      break;
    case 'r':
      Text += '\r';
      break;
    default:
      Text += Field[I];
      break;
    }
  }
  return Text;
}

// Splits at the raw separators first and unescapes each field afterwards, so that an escaped tab
// or line break cannot cut a field in two. A record has at least its key, which lets callers use
// index 0 unchecked. A key followed by a tab and nothing else gives two fields, the second empty.
std::vector<TFields> Records(std::string_view Layout)
{
  std::vector<TFields> Result;
  while (!Layout.empty()) {
    const std::size_t End = Layout.find('\n');
    // Without a further line feed End is npos and substr takes all that is left, so a last line
    // with no line break still counts.
    std::string_view Line = Layout.substr(0, End);
    Layout = End == std::string_view::npos ? std::string_view() : Layout.substr(End + 1);
    if (!Line.empty() && Line.back() == '\r')
      Line.remove_suffix(1);
    if (Line.empty())
      continue;
    TFields Fields;
    for (;;) {
      const std::size_t Tab = Line.find('\t');
      Fields.push_back(Unescape(Line.substr(0, Tab)));
      if (Tab == std::string_view::npos)
        break;
      Line = Line.substr(Tab + 1);
    }
    Result.push_back(std::move(Fields));
  }
  return Result;
}

// Checked access to one record, where index 0 is the key and the values start at 1. It holds
// references, so it must not outlive the form or the record.
class TReader {
public:
  TReader(TForm& Form, const TFields& Fields) : Form(Form), Fields(Fields) {}

  // Count leaves out the key: Expect(2) wants three fields. Called before the values are read, it
  // turns a wrong count into an error that names the record, instead of the std::out_of_range that
  // at() would throw.
  void Expect(std::size_t Count) const
  {
    if (Fields.size() != Count + 1)
      Fail(Form, "the layout's record '" + Fields[0] + "' has " + std::to_string(Fields.size() - 1) +
                     " fields, not " + std::to_string(Count));
  }

  const std::string& Text(std::size_t Index) const { return Fields.at(Index); }

  int Number(std::size_t Index) const
  {
    const std::string& Field = Fields.at(Index);
    int Value = 0;
    // from_chars ignores the locale and stops at the first character that does not fit, so End is
    // compared as well: "-11" gives -11, "12px" fails. A value too large for an int comes back as
    // an error.
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
    if (Error != std::errc() || End != Field.data() + Field.size())
      Fail(Form, "the layout's record '" + Fields[0] + "' has '" + Field + "' for a number");
    return Value;
  }

  TLayoutBounds Bounds() const
  {
    Expect(4);
    return {Number(1), Number(2), Number(3), Number(4)};
  }

  TLayoutColor Color(std::size_t Index) const
  {
    static const std::pair<const char*, TLayoutColor> Names[] = {
        {"clBtnFace", TLayoutColor::BtnFace}, {"clBtnText", TLayoutColor::BtnText},
        {"clWindow", TLayoutColor::Window},   {"clWindowText", TLayoutColor::WindowText},
        {"clBlack", TLayoutColor::Black},     {"clWhite", TLayoutColor::White},
    };
    for (const auto& [Name, Color] : Names)
      if (Text(Index) == Name)
        return Color;
    Fail(Form, "unknown colour '" + Text(Index) + "'");
  }

  TLayoutFont Font() const
  {
    Expect(5);
    TLayoutFont Font;
    Font.Face = Text(1);
    Font.Height = Number(2);
    // The sign tells character height from cell height, and CreateFontW takes 0 as a request for a
    // default size, so 0 is no usable height.
    if (Font.Height == 0)
      Fail(Form, "font height 0");
    Font.Color = Color(3);
    // Text(4), the character set, is kept for the record: text is Unicode.
    std::string_view Styles = Text(5);
    // Takes one name off the front per turn: "fsBold,fsItalic" sets Bold, then Italic. An empty
    // list leaves the font plain.
    while (!Styles.empty()) {
      const std::size_t Comma = Styles.find(',');
      const std::string_view Style = Styles.substr(0, Comma);
      if (Style == "fsBold")
        Font.Bold = true;
      else if (Style == "fsItalic")
        Font.Italic = true;
      else if (Style == "fsUnderline")
        Font.Underline = true;
      else if (Style == "fsStrikeOut")
        Font.StrikeOut = true;
      else if (!Style.empty())
        Fail(Form, "unknown font style '" + std::string(Style) + "'");
      Styles = Comma == std::string_view::npos ? std::string_view() : Styles.substr(Comma + 1);
    }
    return Font;
  }

private:
  TForm& Form;
  const TFields& Fields;
};

// A class added here needs its own case in ClassOf as well, which answers TButton for whatever it
// does not recognise.
std::unique_ptr<TControl> MakeControl(const TForm& Form, const std::string& Class)
{
  if (Class == "TLabel")
    return std::make_unique<TLabel>();
  if (Class == "TEdit")
    return std::make_unique<TEdit>();
  if (Class == "TMemo")
    return std::make_unique<TMemo>();
  if (Class == "TButton")
    return std::make_unique<TButton>();
  Fail(Form, "the layout's class " + Class + " is no control of this library");
}

// A name met during the pass, kept with the control whose record gave it. The pointer stays good
// while more controls are added, because the form holds them by unique_ptr and the control itself
// does not move.
struct TPending {
  TControl* Control;
  std::string Value;
};

std::string ClassOf(const TControl& Control)
{
  if (dynamic_cast<const TLabel*>(&Control))
    return "TLabel";
  if (dynamic_cast<const TEdit*>(&Control))
    return "TEdit";
  if (dynamic_cast<const TMemo*>(&Control))
    return "TMemo";
  return "TButton";
}

} // namespace

void LoadFormLayout(TForm& Form)
{
  const std::string& Class = Form.PublishedTable().ClassName();
  const HMODULE Program = GetModuleHandleW(nullptr);
  const HRSRC Found = FindResourceW(Program, WideText(Class).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  const HGLOBAL Loaded = Found ? LoadResource(Program, Found) : nullptr;
  const void* Data = Loaded ? LockResource(Loaded) : nullptr;
  if (!Data)
    throw Exception("Layout " + Class + " not found");
  // Resource data has no terminating zero, so its size bounds the view. The data stays in memory
  // with the program's module and needs neither a copy nor freeing.
  LoadFormLayout(Form, std::string_view(static_cast<const char*>(Data), SizeofResource(Program, Found)));
}

void LoadFormLayout(TForm& Form, std::string_view Layout)
{
  const TPublishedTable& Table = Form.PublishedTable();
  const std::vector<TFields> Lines = Records(Layout);
  if (Lines.empty() || Lines.front()[0] != "form" || Lines.front().size() != 3)
    Fail(Form, "the layout does not start with its form");
  if (Lines.front()[1] != Table.ClassName())
    Fail(Form, "the layout is that of " + Lines.front()[1]);

  TControl* Current = nullptr;
  std::vector<TPending> Buddies;
  std::vector<TPending> Clicks;
  std::vector<TControl*> Tabs;
  std::vector<std::string> MemoLines;
  TMemo* LinesOf = nullptr;
  // SetLines takes a memo's lines all at once while the layout gives one per record, so they are
  // gathered here. A memo without "line" records never becomes LinesOf and gets no SetLines call.
  const auto FlushLines = [&] {
    if (LinesOf)
      LinesOf->SetLines(MemoLines);
    LinesOf = nullptr;
    MemoLines.clear();
  };

  for (std::size_t Index = 1; Index < Lines.size(); ++Index) {
    const TFields& Fields = Lines[Index];
    const TReader Read(Form, Fields);
    const std::string& Key = Fields[0];
    if (Key == "control") {
      Read.Expect(2);
      // Without this, the lines of a second memo would be added to those of the first.
      FlushLines();
      // Keeps names unique, on which the later lookups by name depend: FindControl returns the
      // first match.
      if (Form.FindControl(Read.Text(2)))
        Fail(Form, "the layout has two components named " + Read.Text(2));
      Current = &Form.AddControl(MakeControl(Form, Read.Text(1)));
      Current->SetName(Read.Text(2));
      // ControlId works from the name, so it can be asked only after SetName: Label7 gives 107,
      // Label0 gives 0 and is refused.
      if (Current->ControlId() == 0)
        Fail(Form, Current->Name() + ": a control's name is its class's name and a number from 1 to 99");
      continue;
    }
    if (Key == "tabstop") {
      Read.Expect(1);
      // Looked up at once, unlike captions and handlers, so a tab stop must stand after its
      // control in the layout.
      TControl* Stop = Form.FindControl(Read.Text(1));
      if (!Stop)
        Fail(Form, "the tab stop " + Read.Text(1) + " is no control of the form");
      Tabs.push_back(Stop);
      continue;
    }
    if (!Current) {  // the form's own records
      if (Key == "bounds") {
        const TLayoutBounds Bounds = Read.Bounds();
        Form.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
      } else if (Key == "caption") {
        Read.Expect(1);
        Form.SetCaption(Read.Text(1));
      } else if (Key == "color") {
        Read.Expect(1);
        Form.SetColor(Read.Color(1));
      } else if (Key == "font") {
        Form.SetFont(Read.Font());
      } else {
        Fail(Form, "the layout's form has a record '" + Key + "' this library does not know");
      }
      continue;
    }
    // Null unless Current is of that class. The tests below use this to let a record of the wrong
    // class, such as "line" for a button, fall through to the error at the end.
    auto* Label = dynamic_cast<TLabel*>(Current);
    auto* Memo = dynamic_cast<TMemo*>(Current);
    if (Key == "bounds") {
      Current->SetStoredBounds(Read.Bounds());
    } else if (Key == "font") {
      Current->SetFont(Read.Font());
    } else if (Key == "text") {
      Read.Expect(1);
      if (Label)
        Label->SetCaption(Read.Text(1));
      else if (auto* Edit = dynamic_cast<TEdit*>(Current))
        Edit->SetText(Read.Text(1));
      else if (auto* Button = dynamic_cast<TButton*>(Current))
        Button->SetCaption(Read.Text(1));
      else
        Fail(Form, Current->Name() + " has no text");
    } else if (Key == "autosize" && Label) {
      Read.Expect(1);
      Label->SetAutoSize(Read.Number(1) != 0);
    } else if (Key == "line" && Memo) {
      Read.Expect(1);
      LinesOf = Memo;
      MemoLines.push_back(Read.Text(1));
    } else if (Key == "linepitch" && Memo) {
      Read.Expect(1);
      Memo->SetLinePitch(Read.Number(1));
    } else if (Key == "textorigin" && Memo) {
      Read.Expect(2);
      Memo->SetTextOrigin(Read.Number(1), Read.Number(2));
    } else if (Key == "name") {
      Read.Expect(1);
      Current->AccessibleName = Read.Text(1);
    } else if (Key == "description") {
      Read.Expect(1);
      Current->AccessibleDescription = Read.Text(1);
    } else if (Key == "buddy" && Label) {
      Read.Expect(1);
      Buddies.push_back({Current, Read.Text(1)});
    } else if (Key == "onclick") {
      Read.Expect(1);
      // Taken for a control of any class here; whether it is a button is checked when the clicks
      // are bound.
      Clicks.push_back({Current, Read.Text(1)});
    } else {
      Fail(Form, Current->Name() + " has a record '" + Key + "' this library does not know for it");
    }
  }
  FlushLines();

  for (const TPending& Click : Clicks) {
    auto* Button = dynamic_cast<TButton*>(Click.Control);
    if (!Button)
      Fail(Form, Click.Control->Name() + " has no OnClick event");
    // The table lists fields as well as methods, so finding the name is not enough: the entry must
    // also have a BindMethod.
    const TPublishedTable::TEntry* Entry = Table.Find(Click.Value);
    if (!Entry || !Entry->BindMethod)
      Fail(Form, Click.Control->Name() + ".OnClick names '" + Click.Value + "', which is not a published handler");
    Button->OnClick = Entry->BindMethod(Form);
  }
  // Goes by the form's table, not by the layout: a published field must have a control of its
  // name, but a control may do without a field.
  for (const TPublishedTable::TEntry& Entry : Table.Entries()) {
    if (!Entry.BindField)
      continue;
    TControl* Control = Form.FindControl(Entry.Name);
    if (!Control)
      Fail(Form, "the layout has no component " + Entry.Name);
    if (!Entry.BindField(Form, Control))
      Fail(Form, Entry.Name + " is a " + ClassOf(*Control) + ", not the class of its field");
  }
  for (const TPending& Buddy : Buddies) {
    TControl* Control = Form.FindControl(Buddy.Value);
    if (!Control)
      Fail(Form, Buddy.Control->Name() + ".buddy names '" + Buddy.Value + "', which is not a control of the form");
    Form.SetCaptionOf(*Buddy.Control, *Control);
  }
  // Tab order and captions must be set before CreateHandle, which marks the tab stops and names
  // controls by their captions.
  Form.SetTabOrder(std::move(Tabs));

  Form.CreateHandle();
  // A loop of its own after CreateHandle, so that Loaded finds the windows of the other controls
  // made too.
  for (const auto& Control : Form.Controls())
    Control->Loaded();
}
