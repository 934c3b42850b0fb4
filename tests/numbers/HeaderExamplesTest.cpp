// The examples in the comment of numbers/Conversions.h are what other code
// is written against, so they are checked as written there: the test reads
// the header itself, and an example that is edited, added or wrong fails.

#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/numbers/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using ConversionTest::ConvertErrorOf;
using ConversionTest::Quote;
using ConversionTest::ShowValue;
using Reference::Same;

// The text of numbers/Conversions.h, built into the test.
extern const char ConversionsHeaderText[];

namespace {

// The header's examples are written with ",".
constexpr const char* HeaderSep = ",";

// Quoted is kept apart because Text has already lost its quotes: "7" in quotes is the input or
// result of a text conversion, while a bare 7 is a number. Check relies on the flag to refuse an
// example whose sides are of the wrong kind.
struct TToken {
  bool Quoted;
  std::string Text;
};

// Splits an example line into quoted texts (C escapes \t \n \" \\) and bare
// words. Returns false on an unterminated quote or an unknown escape.
bool Tokenize(const std::string& Line, std::vector<TToken>& Tokens)
{
  for (std::size_t I = 0; I < Line.size();) {
    if (Line[I] == ' ') {
      ++I;
    } else if (Line[I] == '"') {
      std::string Text;
      // The loop has no end condition of its own, since running out of line inside a quote is an
      // error and not the end of a token.
      for (++I;; ++I) {
        if (I >= Line.size())
          return false;
        if (Line[I] == '"')
          break;
        if (Line[I] == '\\') {
          // An escape takes two characters, so a backslash at the very end of the line has nothing
          // to escape and is refused.
          if (++I >= Line.size())
            return false;
          switch (Line[I]) {
            case 't': Text += '\t'; break;
            case 'n': Text += '\n'; break;
            case '"': Text += '"'; break;
            case '\\': Text += '\\'; break;
            default: return false;
          }
        } else {
          Text += Line[I];
        }
      }
      ++I;
      Tokens.push_back({true, Text});
    } else {
      // A bare word runs to the next space or to the end of the line, and quotes inside it mean
      // nothing special. So 1/3, -> and (extended) each come out as one token.
      const std::size_t End = Line.find(' ', I);
      Tokens.push_back({false, Line.substr(I, End == std::string::npos ? std::string::npos : End - I)});
      I = End == std::string::npos ? Line.size() : End;
    }
  }
  return true;
}

// A value as the examples write it: a C literal, or a quotient "a/b".
double ReadDouble(const std::string& Text)
{
  // The division is done here in doubles, so "1/3" gives the value that 1.0 / 3 has in code,
  // without a long decimal literal in the header.
  if (const auto Slash = Text.find('/'); Slash != std::string::npos)
    return std::strtod(Text.substr(0, Slash).c_str(), nullptr) / std::strtod(Text.substr(Slash + 1).c_str(), nullptr);
  return std::strtod(Text.c_str(), nullptr);
}

class THeaderExamples : public ::testing::Test {
protected:
  // Check adds each section it is called for, and HoldAsWritten compares the set with the full
  // list at the end.
  std::set<std::string> SectionsSeen;

  // Right is null unless the outcome is "->", so the branches that use it test it first. An ASSERT
  // in here leaves Check only: the caller goes on with the next example, and one bad example does
  // not hide the others.
  void Check(const std::string& Section, const TToken& Left, const std::string& Outcome, const TToken* Right,
             const std::string& Line)
  {
    SCOPED_TRACE("example line: " + Line);
    SectionsSeen.insert(Section);
    const std::string& L = Left.Text;
    if (Section == "TextToInteger") {
      ASSERT_TRUE(Left.Quoted);
      if (Outcome == "fails") {
        EXPECT_EQ(ConvertErrorOf([&] { TextToInteger(L); }), "'" + L + "' is not a valid integer value")
            << Quote(L);
      } else {
        ASSERT_TRUE(Outcome == "->" && Right && !Right->Quoted);
        EXPECT_EQ(TextToInteger(L), std::stoll(Right->Text)) << Quote(L);
      }
    } else if (Section == "TextToExtended") {
      ASSERT_TRUE(Left.Quoted);
      if (Outcome == "fails") {
        EXPECT_EQ(ConvertErrorOf([&] { TextToExtended(L, HeaderSep); }),
                  "'" + L + "' is not a valid floating point value")
            << Quote(L);
      } else {
        ASSERT_TRUE(Outcome == "->" && Right && !Right->Quoted);
        // Only the input side follows HeaderSep. The result is written as a C number, so it is
        // read with "." whatever separator the examples use.
        const auto Expected = Reference::ExpectedExtended(Right->Text, ".");
        ASSERT_TRUE(Expected.Known && Expected.Value) << "cannot read the result " << Right->Text;
        const TExtendedBits Value = ExtendedBits(TextToExtended(L, HeaderSep));
        EXPECT_EQ(Value, *Expected.Value) << Quote(L) << "\n  expected " << ShowValue(*Expected.Value)
                                          << "\n  actual   " << ShowValue(Value);
      }
    } else if (Section == "TextToDouble") {
      ASSERT_TRUE(Left.Quoted);
      if (Outcome == "raises EOverflow") {
        try {
          const double Value = TextToDouble(L, HeaderSep);
          ADD_FAILURE() << Quote(L) << " gave " << ShowValue(Value);
        } catch (const EOverflow& Error) {
          EXPECT_EQ(Error.Message(), "Floating point overflow");
        }
      } else {
        ASSERT_TRUE(Outcome == "->" && Right && !Right->Quoted);
        const double Expected = std::strtod(Right->Text.c_str(), nullptr);
        const double Value = TextToDouble(L, HeaderSep);
        EXPECT_TRUE(Same(Value, Expected)) << Quote(L) << "\n  expected " << ShowValue(Expected) << "\n  actual   "
                                           << ShowValue(Value);
      }
    } else if (Section == "IntegerToText") {
      ASSERT_TRUE(!Left.Quoted && Outcome == "->" && Right && Right->Quoted);
      EXPECT_EQ(IntegerToText(static_cast<std::int32_t>(std::stoll(L))), Right->Text);
    } else if (Section == "FloatToText") {
      ASSERT_TRUE(!Left.Quoted && Outcome == "->" && Right && Right->Quoted);
      EXPECT_EQ(FloatToText(ReadDouble(L), HeaderSep), Right->Text) << "value " << L;
    } else {
      ADD_FAILURE() << "an example outside the five conversions";
    }
  }
};

TEST_F(THeaderExamples, HoldAsWritten)
{
  std::istringstream Header(ConversionsHeaderText);

  std::string Section;
  std::string Line;
  bool InComment = false;
  while (std::getline(Header, Line)) {
    // rfind from position 0 matches only at the start of the line. Code before the first comment
    // is skipped, and the first line without slashes after it ends the reading.
    if (Line.rfind("//", 0) != 0) {
      if (InComment)
        break;  // the comment ends where the code begins
      continue;
    }
    InComment = true;
    // The name stays in force until the next heading, so the examples of one conversion may take
    // several lines.
    for (const char* Name : {"TextToInteger", "TextToExtended", "TextToDouble", "IntegerToText", "FloatToText"})
      if (Line.rfind(std::string("// ") + Name + " \xE2\x80\x94", 0) == 0)  // "// Name — ..."
        Section = Name;
    // Three spaces after the slashes mark an example line. Prose, with fewer, is passed over, as
    // is anything indented before the first heading.
    if (Line.rfind("//   ", 0) != 0 || Section.empty())
      continue;

    const std::string Examples = Line.substr(5);
    std::vector<TToken> Tokens;
    ASSERT_TRUE(Tokenize(Examples, Tokens)) << "cannot read the example line: " << Line;
    for (std::size_t I = 0; I < Tokens.size();) {
      const TToken& Left = Tokens[I++];
      ASSERT_LT(I, Tokens.size()) << "an example without an outcome: " << Line;
      std::string Outcome = Tokens[I++].Text;
      const TToken* Right = nullptr;
      if (Outcome == "->") {
        ASSERT_LT(I, Tokens.size()) << "an example without a result: " << Line;
        // This points into Tokens, which must not grow or shrink before Check returns.
        Right = &Tokens[I++];
        if (I < Tokens.size() && Tokens[I].Text == "(extended)" && !Tokens[I].Quoted)
          ++I;
      } else if (Outcome == "raises") {
        ASSERT_TRUE(I < Tokens.size() && Tokens[I].Text == "EOverflow") << Line;
        ++I;
        Outcome = "raises EOverflow";
      } else {
        // A word that is no known outcome fails the test here, so a misspelt example cannot pass
        // unread.
        ASSERT_EQ(Outcome, "fails") << "cannot read the example line: " << Line;
      }
      Check(Section, Left, Outcome, Right, Line);
    }
  }
  // Without this comparison a change in the header's layout that hid the examples would leave the
  // loop nothing to check, and the test would pass.
  EXPECT_EQ(SectionsSeen, (std::set<std::string>{"TextToInteger", "TextToExtended", "TextToDouble", "IntegerToText",
                                                  "FloatToText"}));
}

} // namespace
