/*
 * Reads a form's stored XML into a TLayout and refuses anything the schema tables do not list.
 * ReadLayout drives it: it parses the tree, reads the form's own properties, then each child
 * widget in file order, and leaves references between controls until all names are known.
 * Properties checks each property against the tables and turns it into a TValue, from which the
 * typed getters of TReader build fonts, colours and bounds. The caller's Bind runs once the
 * controls are read, before buddies and tab stops are resolved. Any failure leaves as an
 * exception, so no partly read layout is returned.
 */
#include "forms/Layout.h"
#include "forms/Xml.h"
#include "text/Errors.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace {

// ---- the schema ---------------------------------------------------------------

enum class TKind { String, Number, Bool, Rect, StringList };

// Ties a property name to the one kind of value it may hold; Properties refuses a value of another
// kind.
struct TRule {
  const char* Property;
  TKind Kind;
};

// What any widget may hold. Designer writes a buddy as <cstring>, which
// reads as a <string>.
const TRule FontRules[] = {
    {"FontName", TKind::String},    {"FontHeight", TKind::Number}, {"FontColor", TKind::String},
    {"FontCharset", TKind::String}, {"FontStyle", TKind::String},
};
// buddy and OnClick stand on every widget so that one in the wrong place
// gets the message that says where they belong.
const TRule CommonRules[] = {
    {"geometry", TKind::Rect}, {"buddy", TKind::String}, {"OnClick", TKind::String},
};
// Properties for the form alone: RuleFor looks here only when it is given no class.
const TRule FormRules[] = {
    {"windowTitle", TKind::String},
    {"Color", TKind::String},
};
const TRule ControlRules[] = {
    {"accessibleName", TKind::String},
    {"accessibleDescription", TKind::String},
    {"ParentFont", TKind::Bool},
};

// One control class with the properties that it has beyond the shared tables.
struct TClassRules {
  const char* Class;
  std::vector<TRule> Own;
};

// The control classes a layout may name and what each adds to ControlRules.
// A new control class gets a line here (and its own in MakeControl).
const TClassRules ClassRules[] = {
    {"TLabel", {{"text", TKind::String}, {"AutoSize", TKind::Bool}}},
    {"TEdit", {{"text", TKind::String}}},
    {"TMemo", {{"Lines", TKind::StringList}, {"LinePitch", TKind::Number}, {"TextLeft", TKind::Number},
               {"TextTop", TKind::Number}}},
    {"TButton", {{"text", TKind::String}}},
};

// Names match exactly, case included; null tells ReadLayout that the class is unknown.
const TClassRules* RulesOf(std::string_view Class)
{
  for (const TClassRules& Rules : ClassRules)
    if (Class == Rules.Class)
      return &Rules;
  return nullptr;
}

// Joins the table's names for the error message, now "TLabel, TEdit, TMemo, TButton", so a new
// line in the table shows up there by itself.
std::string ClassList()
{
  std::string List;
  for (const TClassRules& Rules : ClassRules)
    List += (List.empty() ? "" : ", ") + std::string(Rules.Class);
  return List;
}

template <std::size_t Count>
const TRule* Find(const TRule (&Rules)[Count], std::string_view Name)
{
  for (const TRule& Rule : Rules)
    if (Name == Rule.Property)
      return &Rule;
  return nullptr;
}

// Looks in the shared tables first, then in the form's or the control's. So LinePitch is found for
// a TMemo but gives null for a TEdit, and text gives null for the form, whose caption is
// windowTitle.
const TRule* RuleFor(const TClassRules* Class, std::string_view Name)
{
  if (const TRule* Rule = Find(FontRules, Name))
    return Rule;
  if (const TRule* Rule = Find(CommonRules, Name))
    return Rule;
  if (!Class)
    return Find(FormRules, Name);
  if (const TRule* Rule = Find(ControlRules, Name))
    return Rule;
  for (const TRule& Rule : Class->Own)
    if (Name == Rule.Property)
      return &Rule;
  return nullptr;
}

// ---- values -------------------------------------------------------------------

struct TValue {
  // Kind says which one of the members below was filled; the others keep their defaults.
  TKind Kind = TKind::String;
  std::string Text;
  int Number = 0;
  bool Bool = false;
  TBounds Rect;
  std::vector<std::string> List;
};

using TProperties = std::map<std::string, TValue, std::less<>>;

// Carries the form's name so that every message it throws starts with it. It has to be made after
// that name is known.
class TReader {
public:
  explicit TReader(std::string Form) : Form(std::move(Form)) {}

  [[noreturn]] void Fail(const std::string& What) const { throw Exception(Form + ": " + What); }

  static std::string Trimmed(std::string_view Text)
  {
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; };
    while (!Text.empty() && Blank(Text.front()))
      Text.remove_prefix(1);
    while (!Text.empty() && Blank(Text.back()))
      Text.remove_suffix(1);
    return std::string(Text);
  }

  int Number(const TXmlElement& Node, const std::string& Where) const
  {
    const std::string Text = Trimmed(Node.Text);
    int Value = 0;
    const char* End = Text.data() + Text.size();
    // from_chars skips no blanks, hence the trimming before it. It takes a minus sign but no plus,
    // and reports a value too large for int as an error. It also stops quietly at the first
    // foreign character: "12px" reads 12 and stops at the p, which the comparison with End
    // catches.
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
    if (Text.empty() || Error != std::errc() || Stop != End)
      Fail(Where + " is no number");
    return Value;
  }

  TValue Value(const TXmlElement& Property, const std::string& Where) const
  {
    // Exactly one value element is allowed, which makes front() below valid.
    if (Property.Children.size() != 1)
      Fail(Where + " holds " + std::to_string(Property.Children.size()) + " values");
    const TXmlElement& Node = Property.Children.front();
    TValue Read;
    // String text is kept as it stands, blanks included; callers that want a bare name trim it
    // themselves.
    if (Node.Name == "string" || Node.Name == "cstring") {
      Read.Kind = TKind::String;
      Read.Text = Node.Text;
    } else if (Node.Name == "number") {
      Read.Kind = TKind::Number;
      Read.Number = Number(Node, Where);
    } else if (Node.Name == "bool") {
      Read.Kind = TKind::Bool;
      const std::string Text = Trimmed(Node.Text);
      if (Text != "true" && Text != "false")
        Fail(Where + " is no bool");
      Read.Bool = Text == "true";
    } else if (Node.Name == "rect") {
      Read.Kind = TKind::Rect;
      // The sides may come in any order and a missing one stays 0. An element with another name is
      // ignored, though its text must still be a number because it is converted first.
      for (const TXmlElement& Side : Node.Children) {
        const int Pixels = Number(Side, Where + "." + Side.Name);
        if (Side.Name == "x")
          Read.Rect.Left = Pixels;
        else if (Side.Name == "y")
          Read.Rect.Top = Pixels;
        else if (Side.Name == "width")
          Read.Rect.Width = Pixels;
        else if (Side.Name == "height")
          Read.Rect.Height = Pixels;
      }
    } else if (Node.Name == "stringlist") {
      Read.Kind = TKind::StringList;
      for (const TXmlElement& Item : Node.Children)
        if (Item.Name == "string")
          Read.List.push_back(Item.Text);
    } else {
      Fail(Where + " has a <" + Node.Name + ">, which the form library does not read");
    }
    return Read;
  }

  // The properties of Widget, each of a kind its class (null: the form's)
  // allows.
  TProperties Properties(const TXmlElement& Widget, const TClassRules* Class, const std::string& Who) const
  {
    TProperties Found;
    for (const TXmlElement& Property : Widget.Children) {
      if (Property.Name != "property")
        continue;
      // A property without a name gets an empty key, which no rule has, so it is refused below
      // like an unknown one.
      const std::string* Name = Property.Attribute("name");
      const std::string Key = Name ? *Name : std::string();
      const TRule* Rule = RuleFor(Class, Key);
      if (!Rule)
        Fail(Who + ": property " + Key + " is not one the form library shows");
      TValue Read = Value(Property, Who + ": property " + Key);
      // This check lets the later code read Text, Number, Bool, Rect or List directly without
      // looking at Kind again.
      if (Read.Kind != Rule->Kind)
        Fail(Who + ": property " + Key + " is of the wrong kind");
      Found[Key] = std::move(Read);
    }
    return Found;
  }

  static const TValue* Get(const TProperties& Found, std::string_view Name)
  {
    // The map's std::less<> lets find take a string_view without building a string. The returned
    // pointer is good only as long as Found lives.
    const auto At = Found.find(Name);
    return At == Found.end() ? nullptr : &At->second;
  }

  TColor Color(const std::string& Name) const
  {
    TColor Color{};
    if (!ColorNamed(Name, Color))
      Fail("unknown colour '" + Name + "'");
    return Color;
  }

  // "fsBold,fsItalic", in brackets or not, blanks around each.
  TFontStyles Styles(const std::string& Stored, const std::string& Who) const
  {
    std::string Text = Trimmed(Stored);
    // Takes off one pair of brackets: "[fsBold, fsItalic]" becomes "fsBold, fsItalic", and the
    // loop then trims each flag.
    if (Text.size() >= 2 && Text.front() == '[' && Text.back() == ']')
      Text = Text.substr(1, Text.size() - 2);
    TFontStyles Styles;
    std::string_view Rest = Text;
    while (!Rest.empty()) {
      // Without a comma, Comma is npos: the substr takes all that is left and Rest becomes empty,
      // which ends the loop. Empty flags are skipped, so "[]" means no style at all.
      const std::size_t Comma = Rest.find(',');
      const std::string Flag = Trimmed(Rest.substr(0, Comma));
      Rest = Comma == std::string_view::npos ? std::string_view() : Rest.substr(Comma + 1);
      if (Flag == "fsBold")
        Styles.Bold = true;
      else if (Flag == "fsItalic")
        Styles.Italic = true;
      else if (Flag == "fsUnderline")
        Styles.Underline = true;
      else if (Flag == "fsStrikeOut")
        Styles.StrikeOut = true;
      else if (!Flag.empty())
        Fail(Who + ": unknown font style '" + Flag + "'");
    }
    return Styles;
  }

  // True if at least one Font property is stored; ReadLayout uses it to decide ParentFont when the
  // layout does not say.
  static bool AnyFont(const TProperties& Found)
  {
    return std::any_of(std::begin(FontRules), std::end(FontRules),
                       [&](const TRule& Rule) { return Get(Found, Rule.Property) != nullptr; });
  }

  // Base with the Font* properties of Found over it.
  TFont Font(const TProperties& Found, TFont Base, const std::string& Who) const
  {
    if (const TValue* Name = Get(Found, "FontName"))
      Base.Name = Name->Text;
    if (const TValue* Height = Get(Found, "FontHeight")) {
      if (Height->Number == 0)
        Fail(Who + ": font height 0");
      Base.Height = Height->Number;
    }
    // The stored style replaces that of Base as a whole: over a bold base, "fsItalic" gives italic
    // only.
    if (const TValue* Style = Get(Found, "FontStyle"))
      Base.Style = Styles(Style->Text, Who);
    // The local Color hides the member function of the same name, hence this->.
    if (const TValue* Color = Get(Found, "FontColor"))
      Base.Color = this->Color(Color->Text);
    if (const TValue* Charset = Get(Found, "FontCharset"))
      Base.Charset = Charset->Text;
    return Base;
  }

  // Both the form and each control must store a geometry. A width or height of 0 passes, and Left
  // and Top may be negative.
  TBounds Bounds(const TProperties& Found, const std::string& Who) const
  {
    const TValue* Geometry = Get(Found, "geometry");
    if (!Geometry)
      Fail(Who + ": no geometry");
    if (Geometry->Rect.Width < 0 || Geometry->Rect.Height < 0)
      Fail(Who + ": negative size");
    return Geometry->Rect;
  }

private:
  std::string Form;
};

// An absent property and an empty one both give an empty string, so callers cannot tell them
// apart.
std::string TextOf(const TProperties& Found, std::string_view Name)
{
  const TValue* Value = TReader::Get(Found, Name);
  return Value ? Value->Text : std::string();
}

} // namespace

// The match is exact, case included. On false, Color is left as it was.
bool ColorNamed(std::string_view Name, TColor& Color)
{
  static const std::pair<const char*, TColor> Names[] = {
      {"clBtnFace", TColor::BtnFace}, {"clBtnText", TColor::BtnText}, {"clWindow", TColor::Window},
      {"clWindowText", TColor::WindowText}, {"clBlack", TColor::Black}, {"clWhite", TColor::White},
  };
  for (const auto& [Known, Value] : Names)
    if (Name == Known) {
      Color = Value;
      return true;
    }
  return false;
}

TLayout ReadLayout(std::string_view Text, const std::string& Where,
                   const std::function<void(const TLayout& Layout)>& Bind)
{
  // For failures found before the form's name is known: these messages name the layout by Where
  // instead.
  const auto Unreadable = [&](const std::string& Why) -> Exception {
    return Exception("Layout " + Where + " could not be read: " + Why);
  };
  TXmlElement Root;
  try {
    Root = ReadXml(Text);
  } catch (const EXmlError& Error) {
    throw Unreadable(Error.what());
  }
  if (Root.Name != "ui")
    throw Unreadable("its root is <" + Root.Name + ">, not <ui>");
  const TXmlElement* Top = Root.Child("widget");
  const TXmlElement* Class = Root.Child("class");
  if (!Top)
    throw Unreadable("it has no top widget");

  TLayout Layout;
  Layout.FormClass = Class ? TReader::Trimmed(Class->Text) : std::string();
  if (Layout.FormClass.empty())
    throw Unreadable("it names no form class");
  const std::string* FormName = Top->Attribute("name");
  // A top widget with no name, or an empty one, takes the class name, so messages always have a
  // name to start with.
  Layout.FormName = FormName && !FormName->empty() ? *FormName : Layout.FormClass;
  const TReader Read(Layout.FormName);

  const TProperties Form = Read.Properties(*Top, nullptr, Layout.FormName);
  Layout.Bounds = Read.Bounds(Form, Layout.FormName);
  Layout.Caption = TextOf(Form, "windowTitle");
  if (const TValue* Color = TReader::Get(Form, "Color"))
    Layout.Color = Read.Color(Color->Text);
  // The form's font is laid over the default TFont, so a form that stores only FontName keeps the
  // height of -11.
  Layout.Font = Read.Font(Form, TFont{}, Layout.FormName);
  // The shared table lets OnClick through for any widget, so the form has to be turned down here.
  if (TReader::Get(Form, "OnClick"))
    Read.Fail(Layout.FormName + " has no OnClick event");

  // Buddies are only collected in this pass, since a label may name a control that comes further
  // down.
  std::vector<std::pair<std::string, std::string>> Buddies;  // label, control
  if (const TValue* Buddy = TReader::Get(Form, "buddy"); Buddy && !TReader::Trimmed(Buddy->Text).empty())
    Buddies.emplace_back(Layout.FormName, TReader::Trimmed(Buddy->Text));
  for (const TXmlElement& Widget : Top->Children) {
    if (Widget.Name != "widget")
      continue;
    TLayoutControl Control;
    // A missing class or name becomes an empty string, which the checks below refuse.
    Control.Class = Widget.Attribute("class") ? *Widget.Attribute("class") : std::string();
    Control.Name = Widget.Attribute("name") ? *Widget.Attribute("name") : std::string();
    const std::string& Who = Control.Name;
    const TClassRules* Rules = RulesOf(Control.Class);
    if (!Rules)
      Read.Fail(Who + ": class " + Control.Class + " is none of " + ClassList());
    if (Widget.Child("widget"))
      Read.Fail(Who + ": controls inside controls are not supported");
    // The control being read is not in the list yet, so it is compared only with those before it.
    if (Who.empty() || std::any_of(Layout.Controls.begin(), Layout.Controls.end(),
                                   [&](const TLayoutControl& Other) { return Other.Name == Who; }))
      Read.Fail(Who + ": every control needs a name of its own");

    const TProperties Found = Read.Properties(Widget, Rules, Who);
    Control.Bounds = Read.Bounds(Found, Who);
    const TValue* ParentFont = TReader::Get(Found, "ParentFont");
    // An explicit ParentFont wins. Without one, a single Font property is enough to give the
    // control a font of its own: FontHeight alone makes ParentFont false, and no Font property
    // makes it true.
    Control.ParentFont = ParentFont ? ParentFont->Bool : !TReader::AnyFont(Found);
    // A font of its own still starts from the form's, so the parts not stored are inherited. With
    // ParentFont true, stored Font properties are not used.
    Control.Font = Control.ParentFont ? Layout.Font : Read.Font(Found, Layout.Font, Who);
    Control.Text = TextOf(Found, "text");
    Control.AccessibleName = TextOf(Found, "accessibleName");
    Control.AccessibleDescription = TextOf(Found, "accessibleDescription");
    if (const TValue* AutoSize = TReader::Get(Found, "AutoSize"))
      Control.AutoSize = AutoSize->Bool;
    if (const TValue* Lines = TReader::Get(Found, "Lines"))
      Control.Lines = Lines->List;
    if (const TValue* Pitch = TReader::Get(Found, "LinePitch")) {
      if (Pitch->Number < 0)
        Read.Fail(Who + ": negative line pitch");
      Control.LinePitch = Pitch->Number;
    }
    if (const TValue* Left = TReader::Get(Found, "TextLeft"))
      Control.TextLeft = Left->Number;
    if (const TValue* Top = TReader::Get(Found, "TextTop"))
      Control.TextTop = Top->Number;
    if (const TValue* Handler = TReader::Get(Found, "OnClick")) {
      if (Control.Class != "TButton")
        Read.Fail(Who + " has no OnClick event");
      Control.OnClick = Handler->Text;
      // Kept apart from the name, so that an OnClick with an empty name still counts as one and is
      // looked up when the form is bound.
      Control.HasOnClick = true;
    }
    if (const TValue* Buddy = TReader::Get(Found, "buddy"); Buddy && !TReader::Trimmed(Buddy->Text).empty())
      Buddies.emplace_back(Who, TReader::Trimmed(Buddy->Text));
    // Has to stay last in the loop: Who refers to Control.Name, which this moves away.
    Layout.Controls.push_back(std::move(Control));
  }

  // Returns a pointer into Layout.Controls, which stays good because no control is added from here
  // on.
  const auto Named = [&](const std::string& Name) -> TLayoutControl* {
    for (TLayoutControl& Control : Layout.Controls)
      if (Control.Name == Name)
        return &Control;
    return nullptr;
  };
  // Called when every control is complete except for FocusControl, and with TabOrder still empty.
  // Bind must not rely on either, and what it throws comes ahead of any complaint about buddies or
  // tab stops.
  if (Bind)
    Bind(Layout);
  for (const auto& [Label, Buddy] : Buddies) {
    TLayoutControl* Captioning = Named(Label);
    // A buddy on a control of another class passed the property check and is refused here, with a
    // message that says where it belongs.
    if (!Captioning || Captioning->Class != "TLabel")
      Read.Fail(Label + " has a buddy, which only a label can have");
    if (!Named(Buddy))
      Read.Fail(Label + ".buddy names '" + Buddy + "', which is not a control of the form");
    Captioning->FocusControl = Buddy;
  }

  // Tab stops stand beside the top widget, under the root. Without that element the tab order
  // stays empty.
  if (const TXmlElement* Stops = Root.Child("tabstops"))
    for (const TXmlElement& Stop : Stops->Children) {
      if (Stop.Name != "tabstop")
        continue;
      const std::string Name = TReader::Trimmed(Stop.Text);
      if (!Named(Name))
        Read.Fail("the tab stop '" + Name + "' is not a control of the form");
      // Each name may appear once, so the order lists no control twice.
      if (std::find(Layout.TabOrder.begin(), Layout.TabOrder.end(), Name) != Layout.TabOrder.end())
        Read.Fail("'" + Name + "' stands twice in the tab order");
      Layout.TabOrder.push_back(Name);
    }
  return Layout;
}
