/*
 * Turns XML text into a tree of elements in one forward pass, by recursive descent over a single
 * cursor, At. Document skips what surrounds the root element, and Element reads one element and
 * calls itself for each child. A step that cannot go on ends the whole read through Fail, so the
 * caller gets a complete tree or an exception. Attribute and Child look things up in the tree
 * afterwards.
 */
#include "forms/Xml.h"

#include <cstdint>

// Null means the attribute is absent, which differs from a pointer to an empty value. The pointer
// leads into this element's own list, so it must not outlive the element.
const std::string* TXmlElement::Attribute(std::string_view Key) const
{
  for (const auto& [Name, Value] : Attributes)
    if (Name == Key)
      return &Value;
  return nullptr;
}

// Searches direct children only, and the first of that name wins.
const TXmlElement* TXmlElement::Child(std::string_view ChildName) const
{
  for (const TXmlElement& Element : Children)
    if (Element.Name == ChildName)
      return &Element;
  return nullptr;
}

namespace {

class TXmlReader {
public:
  explicit TXmlReader(std::string_view Text) : Text(Text)
  {
    if (this->Text.substr(0, 3) == "\xEF\xBB\xBF")
      At = 3;
  }

  TXmlElement Document()
  {
    SkipMisc();
    // An end tag starts with '<' too; it is ruled out here, or Element would complain of a missing
    // name instead.
    if (!Looking("<") || Looking("</"))
      Fail("no document element");
    TXmlElement Root = Element();
    SkipMisc();
    if (At != Text.size())
      Fail("text after the document element");
    return Root;
  }

private:
  // The line is counted up to At, so a check that fails before moving At reports the place where
  // the faulty piece begins.
  [[noreturn]] void Fail(const std::string& What) const
  {
    int Line = 1;
    for (std::size_t I = 0; I < At && I < Text.size(); ++I)
      Line += Text[I] == '\n';
    throw EXmlError("line " + std::to_string(Line) + ": " + What);
  }

  int LineHere() const
  {
    int Line = 1;
    for (std::size_t I = 0; I < At; ++I)
      Line += Text[I] == '\n';
    return Line;
  }

  // With At at the very end this compares an empty piece and gives false. Beyond the end substr
  // would throw, so no step may move At past Text.size().
  bool Looking(std::string_view What) const { return Text.substr(At, What.size()) == What; }

  void Expect(std::string_view What)
  {
    if (!Looking(What))
      Fail("expected '" + std::string(What) + "'");
    At += What.size();
  }

  static bool Space(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

  void SkipSpaces()
  {
    while (At < Text.size() && Space(Text[At]))
      ++At;
  }

  void SkipPast(std::string_view End, const char* What)
  {
    // At stays on the opening mark when End is missing, so the message names the line where the
    // piece starts.
    const std::size_t Found = Text.find(End, At);
    if (Found == std::string_view::npos)
      Fail(std::string("unterminated ") + What);
    At = Found + End.size();
  }

  // Comments, processing instructions, a DOCTYPE and blanks around the
  // document element.
  void SkipMisc()
  {
    for (;;) {
      SkipSpaces();
      if (Looking("<?"))
        SkipPast("?>", "processing instruction");
      else if (Looking("<!--"))
        SkipPast("-->", "comment");
      else if (Looking("<!DOCTYPE"))
        SkipDoctype();
      else
        return;
    }
  }

  void SkipDoctype()
  {
    // Counts open brackets, so that a '>' inside the internal subset does not end the DOCTYPE. In
    // <!DOCTYPE a [<!ELEMENT b ANY>]> the first '>' is met at depth 1 and passed, the second at
    // depth 0 and taken. Entities declared there are not kept.
    int Depth = 0;
    for (; At < Text.size(); ++At) {
      if (Text[At] == '[')
        ++Depth;
      else if (Text[At] == ']')
        --Depth;
      else if (Text[At] == '>' && Depth <= 0) {
        ++At;
        return;
      }
    }
    Fail("unterminated DOCTYPE");
  }

  static bool NameStart(char C)
  {
    // Bytes from 0x80 up are accepted undecoded, which lets UTF-8 names through. The cast is
    // needed because char may be signed.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == ':' ||
           static_cast<unsigned char>(C) >= 0x80;
  }
  static bool NameChar(char C) { return NameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.'; }

  std::string Name()
  {
    if (At >= Text.size() || !NameStart(Text[At]))
      Fail("expected a name");
    const std::size_t Start = At;
    while (At < Text.size() && NameChar(Text[At]))
      ++At;
    return std::string(Text.substr(Start, At - Start));
  }

  // Code must already be a valid character, as Reference checks. For example 0xE9 falls in the
  // two-byte range: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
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

  // The reference At stands on ('&'), appended to Out.
  void Reference(std::string& Out)
  {
    const std::size_t End = Text.find(';', At);
    // The limit keeps a stray '&' from pairing with a distant ';'. The longest plain form,
    // &#x10FFFF; has its ';' 9 bytes on and fits.
    if (End == std::string_view::npos || End - At > 12)
      Fail("a '&' that starts no reference");
    const std::string_view Ref = Text.substr(At + 1, End - At - 1);
    At = End + 1;
    if (Ref == "lt")
      Out += '<';
    else if (Ref == "gt")
      Out += '>';
    else if (Ref == "amp")
      Out += '&';
    else if (Ref == "quot")
      Out += '"';
    else if (Ref == "apos")
      Out += '\'';
    else if (Ref.size() > 1 && Ref[0] == '#') {
      const bool Hex = Ref[1] == 'x';
      const std::string_view Digits = Ref.substr(Hex ? 2 : 1);
      std::uint32_t Code = 0;
      if (Digits.empty())
        Fail("an empty character reference");
      for (const char C : Digits) {
        int Digit = -1;
        if (C >= '0' && C <= '9')
          Digit = C - '0';
        else if (Hex && C >= 'a' && C <= 'f')
          Digit = C - 'a' + 10;
        else if (Hex && C >= 'A' && C <= 'F')
          Digit = C - 'A' + 10;
        // Testing Code before it is multiplied keeps it within 32 bits: at most 0x10FFFF * 16 +
        // 15. The value after the last digit is tested below the loop.
        if (Digit < 0 || Code > 0x10FFFF)
          Fail("a bad character reference");
        Code = Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(Digit);
      }
      if (Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        Fail("a character reference to no character");
      AppendUtf8(Out, Code);
    } else {
      Fail("an unknown entity '&" + std::string(Ref) + ";'");
    }
  }

  // Character data up to the next markup, line ends made "\n".
  void CharacterData(std::string& Out)
  {
    while (At < Text.size() && Text[At] != '<') {
      const char C = Text[At];
      if (C == '&') {
        Reference(Out);
      } else if (C == '\r') {
        // Both "\r\n" and a lone "\r" give one "\n". A carriage return written as &#13; goes
        // through Reference and stays as it is.
        Out += '\n';
        ++At;
        if (At < Text.size() && Text[At] == '\n')
          ++At;
      } else {
        Out += C;
        ++At;
      }
    }
  }

  std::string AttributeValue()
  {
    if (At >= Text.size() || (Text[At] != '"' && Text[At] != '\''))
      Fail("an attribute's value is not quoted");
    const char Quote = Text[At++];
    std::string Value;
    while (At < Text.size() && Text[At] != Quote) {
      if (Text[At] == '<')
        Fail("a '<' in an attribute's value");
      if (Text[At] == '&') {
        Reference(Value);
      } else {
        const char C = Text[At++];
        // Only literal tabs and line ends turn into spaces; one written as a reference, such as
        // &#10; is kept.
        Value += C == '\t' || C == '\n' || C == '\r' ? ' ' : C;
      }
    }
    if (At >= Text.size())
      Fail("an unterminated attribute value");
    ++At;
    return Value;
  }

  TXmlElement Element()
  {
    TXmlElement Made;
    Made.Line = LineHere();
    Expect("<");
    Made.Name = Name();
    for (;;) {
      // Remembers whether any blank came before the next attribute: in a="1"b="2" the cursor has
      // not moved when b is reached, and the read fails.
      const std::size_t Before = At;
      SkipSpaces();
      if (Looking("/>")) {
        At += 2;
        return Made;
      }
      if (Looking(">")) {
        ++At;
        break;
      }
      if (At == Before)
        Fail("expected an attribute or the end of <" + Made.Name + ">");
      std::string Key = Name();
      SkipSpaces();
      Expect("=");
      SkipSpaces();
      if (Made.Attribute(Key))
        Fail("attribute " + Key + " given twice");
      std::string Value = AttributeValue();
      Made.Attributes.emplace_back(std::move(Key), std::move(Value));
    }
    for (;;) {
      if (At >= Text.size())
        Fail("<" + Made.Name + "> is not closed");
      // The longer marks must be tested before the plain '<', which would otherwise take an end
      // tag, a comment or a CDATA section for a child.
      if (Looking("</")) {
        At += 2;
        const std::string Closing = Name();
        if (Closing != Made.Name)
          Fail("</" + Closing + "> closes <" + Made.Name + ">");
        SkipSpaces();
        Expect(">");
        return Made;
      }
      if (Looking("<!--")) {
        SkipPast("-->", "comment");
      } else if (Looking("<![CDATA[")) {
        At += 9;
        const std::size_t End = Text.find("]]>", At);
        if (End == std::string_view::npos)
          Fail("unterminated CDATA section");
        // Copied without decoding, so &lt; in a CDATA section stays four characters.
        Made.Text.append(Text.substr(At, End - At));
        At = End + 3;
      } else if (Looking("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (Looking("<")) {
        Made.Children.push_back(Element());
      } else {
        // All text directly inside the element is joined, blanks between children included: a<b/>c
        // leaves "ac", and where the child stood is not recorded.
        CharacterData(Made.Text);
      }
    }
  }

  std::string_view Text;
  std::size_t At = 0;
};

} // namespace

TXmlElement ReadXml(std::string_view Text) { return TXmlReader(Text).Document(); }
