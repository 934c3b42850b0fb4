#pragma once
// A stored layout (.ui) read on its own, with nothing but the standard
// library and none of the program's own reader (forms/Layout.h): what the
// tests of every backend and the start-up yardstick compare with, or build
// from, so that a misreading of the file by the program cannot pass as right
// and the layout's positions, sizes and texts are written in Unit1.ui alone.
// tests/support/QtStoredLayout.h gives the same in Qt's types.
// It reads the subset of XML that the layout uses (elements, attributes,
// text, the five named entities and numeric character references,
// comments and the declaration); anything else makes it give up.

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct TStoredRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct TStoredWidget {
  std::string Name;
  std::string Class;  // TLabel, TEdit, ... (the form itself: QWidget)
  TStoredRect Bounds; // "geometry"; for the form, its outer bounds
  std::string Text;   // "text", or the form's "windowTitle" (UTF-8)
  std::vector<std::string> Lines; // a memo's "Lines"
  bool ParentFont = false;
  int FontHeight = 0; // < 0: character height in pixels; 0: none stored
};

struct TStoredLayout {
  TStoredWidget Form;
  std::vector<TStoredWidget> Controls; // in the order the layout creates them
  std::vector<std::string> TabStops;   // <tabstops>, in order

  const TStoredWidget* Find(const std::string& Name) const
  {
    for (const TStoredWidget& Widget : Controls)
      if (Widget.Name == Name)
        return &Widget;
    return nullptr;
  }
};

namespace StoredLayoutDetail {

struct TNode {
  std::string Name;
  std::map<std::string, std::string> Attributes;
  std::string Text;
  std::vector<TNode> Children;

  const TNode* Child(const std::string& Wanted) const
  {
    for (const TNode& Node : Children)
      if (Node.Name == Wanted)
        return &Node;
    return nullptr;
  }
};

class TParser {
public:
  explicit TParser(std::string Source) : Text(std::move(Source)) {}

  std::optional<TNode> Document()
  {
    SkipMisc();
    TNode Root;
    if (!Element(Root))
      return std::nullopt;
    SkipMisc();
    if (At != Text.size())
      return std::nullopt;
    return Root;
  }

private:
  std::string Text;
  std::size_t At = 0;

  bool Starts(const char* Prefix) const { return Text.compare(At, std::char_traits<char>::length(Prefix), Prefix) == 0; }
  void SkipSpace()
  {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\n' || Text[At] == '\r' || Text[At] == '\t'))
      ++At;
  }
  bool SkipPast(const char* End)
  {
    const std::size_t Found = Text.find(End, At);
    if (Found == std::string::npos)
      return false;
    At = Found + std::char_traits<char>::length(End);
    return true;
  }
  // Declarations, comments and blanks between elements.
  void SkipMisc()
  {
    for (;;) {
      SkipSpace();
      if (Starts("<?")) {
        if (!SkipPast("?>"))
          return;
      } else if (Starts("<!--")) {
        if (!SkipPast("-->"))
          return;
      } else {
        return;
      }
    }
  }

  static void AppendUtf8(std::string& Out, std::uint32_t Code)
  {
    if (Code < 0x80) {
      Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | (Code >> 6));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | (Code >> 12));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Code >> 18));
      Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  // Text up to the next Stop, entities decoded.
  bool Characters(char Stop, std::string& Out)
  {
    while (At < Text.size() && Text[At] != Stop) {
      if (Text[At] != '&') {
        Out += Text[At++];
        continue;
      }
      const std::size_t End = Text.find(';', At);
      if (End == std::string::npos)
        return false;
      const std::string Entity = Text.substr(At + 1, End - At - 1);
      At = End + 1;
      static const std::map<std::string, char> Named{{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      if (const auto Found = Named.find(Entity); Found != Named.end())
        Out += Found->second;
      else if (Entity.size() > 2 && Entity[0] == '#' && (Entity[1] == 'x' || Entity[1] == 'X'))
        AppendUtf8(Out, static_cast<std::uint32_t>(std::stoul(Entity.substr(2), nullptr, 16)));
      else if (Entity.size() > 1 && Entity[0] == '#')
        AppendUtf8(Out, static_cast<std::uint32_t>(std::stoul(Entity.substr(1))));
      else
        return false;
    }
    return At < Text.size();
  }

  bool Name(std::string& Out)
  {
    const std::size_t Start = At;
    while (At < Text.size() && Text[At] != ' ' && Text[At] != '>' && Text[At] != '/' && Text[At] != '=' &&
           Text[At] != '\n' && Text[At] != '\r' && Text[At] != '\t')
      ++At;
    Out = Text.substr(Start, At - Start);
    return !Out.empty();
  }

  bool Element(TNode& Node)
  {
    if (!Starts("<"))
      return false;
    ++At;
    if (!Name(Node.Name))
      return false;
    for (;;) {
      SkipSpace();
      if (Starts("/>")) {
        At += 2;
        return true;
      }
      if (Starts(">")) {
        ++At;
        break;
      }
      std::string Attribute;
      if (!Name(Attribute))
        return false;
      SkipSpace();
      if (!Starts("="))
        return false;
      ++At;
      SkipSpace();
      if (At >= Text.size() || (Text[At] != '"' && Text[At] != '\''))
        return false;
      const char Quote = Text[At++];
      std::string Value;
      if (!Characters(Quote, Value))
        return false;
      ++At;
      Node.Attributes[Attribute] = Value;
    }
    for (;;) {
      if (!Characters('<', Node.Text))
        return false;
      if (Starts("</")) {
        At += 2;
        std::string Closing;
        if (!Name(Closing) || Closing != Node.Name)
          return false;
        SkipSpace();
        if (!Starts(">"))
          return false;
        ++At;
        return true;
      }
      if (Starts("<!--")) {
        if (!SkipPast("-->"))
          return false;
        continue;
      }
      TNode Child;
      if (!Element(Child))
        return false;
      Node.Children.push_back(std::move(Child));
    }
  }
};

inline std::string Trimmed(const std::string& Text)
{
  const std::size_t First = Text.find_first_not_of(" \n\r\t");
  if (First == std::string::npos)
    return {};
  return Text.substr(First, Text.find_last_not_of(" \n\r\t") - First + 1);
}

inline int Number(const TNode* Node) { return Node ? std::stoi(Trimmed(Node->Text)) : 0; }

inline TStoredWidget ReadWidget(const TNode& Node, std::vector<TStoredWidget>* Children)
{
  TStoredWidget Widget;
  Widget.Class = Node.Attributes.count("class") ? Node.Attributes.at("class") : std::string();
  Widget.Name = Node.Attributes.count("name") ? Node.Attributes.at("name") : std::string();
  for (const TNode& Child : Node.Children) {
    if (Child.Name == "widget" && Children) {
      Children->push_back(ReadWidget(Child, nullptr));
      continue;
    }
    if (Child.Name != "property")
      continue;
    const std::string Property = Child.Attributes.count("name") ? Child.Attributes.at("name") : std::string();
    if (Property == "geometry") {
      if (const TNode* Rect = Child.Child("rect"))
        Widget.Bounds = {Number(Rect->Child("x")), Number(Rect->Child("y")), Number(Rect->Child("width")),
                         Number(Rect->Child("height"))};
    } else if (const TNode* List = Child.Child("stringlist")) {
      for (const TNode& Line : List->Children)
        Widget.Lines.push_back(Line.Text);
    } else if (Property == "text" || Property == "windowTitle") {
      if (const TNode* String = Child.Child("string"))
        Widget.Text = String->Text;
    } else if (Property == "ParentFont") {
      if (const TNode* Bool = Child.Child("bool"))
        Widget.ParentFont = Trimmed(Bool->Text) == "true";
    } else if (Property == "FontHeight") {
      Widget.FontHeight = Number(Child.Child("number"));
    }
  }
  return Widget;
}

} // namespace StoredLayoutDetail

// The form and its controls as the layout Text stores them; nothing when it
// cannot be read.
inline std::optional<TStoredLayout> ReadStoredLayoutText(std::string Text)
{
  StoredLayoutDetail::TParser Parser(std::move(Text));
  std::optional<StoredLayoutDetail::TNode> Root;
  try {
    Root = Parser.Document();
  } catch (const std::exception&) { // a character reference that is no number
    return std::nullopt;
  }
  if (!Root || Root->Name != "ui")
    return std::nullopt;
  const StoredLayoutDetail::TNode* Form = Root->Child("widget");
  if (!Form)
    return std::nullopt;
  TStoredLayout Layout;
  Layout.Form = StoredLayoutDetail::ReadWidget(*Form, &Layout.Controls);
  if (const StoredLayoutDetail::TNode* Stops = Root->Child("tabstops"))
    for (const StoredLayoutDetail::TNode& Stop : Stops->Children)
      Layout.TabStops.push_back(StoredLayoutDetail::Trimmed(Stop.Text));
  return Layout;
}

// The same of the layout in the file at Path.
inline std::optional<TStoredLayout> ReadStoredLayout(const std::string& Path)
{
  std::ifstream File(Path, std::ios::binary);
  if (!File)
    return std::nullopt;
  std::stringstream Contents;
  Contents << File.rdbuf();
  return ReadStoredLayoutText(Contents.str());
}
