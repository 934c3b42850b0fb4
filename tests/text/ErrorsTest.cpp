// What the default error display shows for a message, and the messages the
// error classes carry.

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct TDisplayCase {
  const char* Message;
  const char* Shown;
};

} // namespace

TEST(ErrorDisplayText, AppendsFullStopAfterCharactersAboveIt)
{
  const TDisplayCase Cases[] = {
      {"Floating point overflow",                "Floating point overflow."},
      {"'' is not a valid integer value",         "'' is not a valid integer value."},
      {"Готово!",                                 "Готово!"},
      {"",                                        ""},
      {"Конец.",                                  "Конец."},
      {"(в скобках)",                             "(в скобках)"},
      {"дефис-",                                  "дефис-"},
      {"косая/",                                  "косая/."},
      {"12",                                      "12."},
      {"сумма кг",                                "сумма кг."},
      {"ends in a quote'",                        "ends in a quote'"},
      {"ends in a space ",                        "ends in a space "},
      {"\xE2\x80\xA6",                            "\xE2\x80\xA6."},      // "…", above '.' as a code point
      {"broken \xD0",                             "broken \xD0."},       // a stray lead byte still ends the text
      {"cut \xE2\x80",                            "cut \xE2\x80."},     // a sequence cut short: its last byte decides
      {"overlong \xC0\xAE",                       "overlong \xC0\xAE"},  // read for its shape: a full stop, if overlong
  };
  for (const TDisplayCase& Case : Cases)
    EXPECT_EQ(ErrorDisplayText(Case.Message), Case.Shown) << "message: \"" << Case.Message << '"';
}

TEST(ErrorMessages, TextIsQuotedVerbatim)
{
  EXPECT_EQ(EConvertError::InvalidInteger("7 ").Message(), "'7 ' is not a valid integer value");
  EXPECT_EQ(EConvertError::InvalidFloat("%s%n").Message(), "'%s%n' is not a valid floating point value");
  EXPECT_EQ(EConvertError::InvalidInteger(std::string("a\0b", 3)).Message(),
            std::string("'a\0b' is not a valid integer value", 34));
  EXPECT_EQ(EOverflow().Message(), "Floating point overflow");
  EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}

TEST(ErrorDisplayText, MegabyteTextInMessageIsShownByHeadAndTail)
{
  const std::string Message = EConvertError::InvalidInteger(std::string(1 << 20, '7')).Message();
  const std::string Shown = ErrorDisplayText(Message);
  // The head keeps the quote and 199 digits, the tail the last 60 characters
  // of the message, which still say what is wrong.
  const std::string Tail = Message.substr(Message.size() - DisplayedMessageTail);
  EXPECT_EQ(Tail, "777777777777777777777777777777' is not a valid integer value");
  EXPECT_EQ(Shown, "'" + std::string(199, '7') + " \xE2\x80\xA6 " + Tail + ".");
}

// A box breaks its lines at spaces; a word too long for a line runs past its
// edge or is broken anywhere. The mark must be a word of its own to be seen
// wherever the lines break.
TEST(ErrorDisplayText, ShorteningMarkIsAWordOfItsOwn)
{
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"ten megabytes of digits", std::string(10 << 20, '7')},
      {"digits after an override", "\u202E" + std::string(1000, '1')},
      {"Cyrillic letters", [] { std::string Text; for (int I = 0; I < 400; ++I) Text += "ж"; return Text; }()},
      {"words", [] { std::string Text; for (int I = 0; I < 200; ++I) Text += "12 "; return Text; }()},
  };
  const std::string Mark = "\u2026";
  for (const auto& Case : Cases) {
    const std::string Shown = ErrorDisplayText(EConvertError::InvalidInteger(Case.Text));
    const std::size_t At = Shown.find(Mark);
    ASSERT_NE(At, std::string::npos) << Case.Name;
    EXPECT_EQ(Shown.find(Mark, At + 1), std::string::npos) << Case.Name;
    // Spaces either side, outside any isolation: nothing that draws sticks to it.
    EXPECT_EQ(Shown.substr(At - 1, 1), " ") << Case.Name;
    EXPECT_EQ(Shown.substr(At + Mark.size(), 1), " ") << Case.Name;
  }
}

TEST(ErrorDisplayText, ElidesOnlyPastLimitAndAtCharacterBoundaries)
{
  const std::string AtLimit(DisplayedMessageLength, 'a');
  EXPECT_EQ(ErrorDisplayText(AtLimit), AtLimit + ".");

  // Two-byte letters: cutting by bytes would split one and show broken text.
  std::string Cyrillic;
  for (std::size_t I = 0; I < DisplayedMessageLength + 1; ++I)
    Cyrillic += "ж";
  const std::string Shown = ErrorDisplayText(Cyrillic);
  std::string Expected;
  for (std::size_t I = 0; I < DisplayedMessageHead; ++I)
    Expected += "ж";
  Expected += " \xE2\x80\xA6 ";
  for (std::size_t I = 0; I < DisplayedMessageTail; ++I)
    Expected += "ж";
  EXPECT_EQ(Shown, Expected + ".");
}

// ---- what the box shows of the user's text --------------------------------

namespace {

struct TQuotedCase {
  const char* Name;
  std::string Text;   // typed into an entry
  std::string Shown;  // between the apostrophes of the box's message
};

std::string ShownInteger(const std::string& Quoted) { return "'" + Quoted + "' is not a valid integer value."; }

// A text with a NUL in it.
std::string WithNul(const char* Before, const char* After) { return std::string(Before) + '\0' + After; }

} // namespace

TEST(ErrorDisplayText, NothingTypedCanHideOrTurnTheMessage)
{
  // \u2068 ... \u2069: the isolation marks around the quoted text.
  const TQuotedCase Cases[] = {
      {"digits",                     "5",                        "5"},
      {"ordinary Cyrillic",          "Пять кг",                  "Пять кг"},
      {"й as и and a breve",         "\u0438\u0306",             "\u0438\u0306"},
      {"plain space, as it is",      " 5 ",                      " 5 "},
      {"no-break space",             "\u00A05",                  "<U+00A0>5"},
      {"figure space",               "\u20075",                  "<U+2007>5"},
      {"narrow no-break space",      "5\u202F0",                 "5<U+202F>0"},
      {"ideographic space",          "\u30005",                  "<U+3000>5"},
      {"Ogham space mark",           "5\u1680",                  "5<U+1680>"},
      {"medium mathematical space",  "5\u205F",                  "5<U+205F>"},
      {"braille blank",              "\u28005",                  "<U+2800>5"},
      {"combining mark on a space",  "\u00A0\u0301",             "<U+00A0><U+0301>"},
      {"an apostrophe",              "5'",                       "5'"},
      {"zero-width space",           "5\u200B",                  "5<U+200B>"},
      {"word joiner",                "5\u2060",                  "5<U+2060>"},
      {"byte order mark",            "\uFEFF5",                  "<U+FEFF>5"},
      {"soft hyphen",                "1\u00AD2",                 "1<U+00AD>2"},
      {"right-to-left override",     "\u202E12",                 "\u2068<U+202E>12\u2069"},
      {"left-to-right override",     "\u202D12",                 "\u2068<U+202D>12\u2069"},
      {"right-to-left isolate",      "1\u20672",                 "\u20681<U+2067>2\u2069"},
      {"Hebrew letters",             "\u05D0\u05D1",             "\u2068\u05D0\u05D1\u2069"},
      {"Arabic-Indic digits",        "\u0661\u0662",             "\u2068\u0661\u0662\u2069"},
      {"BEL",                        "7\a",                      "7<U+0007>"},
      {"ESC of a terminal colour",   "\x1B[31m7",                "<U+001B>[31m7"},
      {"NUL",                        WithNul("7", "8"),          "7<U+0000>8"},
      {"DEL",                        "7\x7F",                    "7<U+007F>"},
      {"tab",                        "\t7",                      "<U+0009>7"},
      {"line feed",                  "1\n2",                     "1<U+000A>2"},
      {"line separator",             "1\u20282",                 "1<U+2028>2"},
      {"a C1 control",               "1\u00852",                 "1<U+0085>2"},
      {"variation selector",         "7\uFE0F",                  "7<U+FE0F>"},
      {"tag letter, five digits",    "7\U000E0041",              "7<U+E0041>"},
      {"combining mark at the start", "\u03015",                 "<U+0301>5"},
      {"combining mark after escape", "\u200B\u0301",            "<U+200B><U+0301>"},
      {"combining mark on a digit",  "5\u0301",                  "5<U+0301>"},
      {"broken UTF-8 passed on",     "5\xD0",                    "5\xD0"},
  };
  for (const TQuotedCase& Case : Cases) {
    const EConvertError Error = EConvertError::InvalidInteger(Case.Text);
    EXPECT_EQ(ErrorDisplayText(Error), ShownInteger(Case.Shown)) << Case.Name;
    // The error itself keeps the text as it was typed.
    EXPECT_EQ(Error.Message(), "'" + Case.Text + "' is not a valid integer value") << Case.Name;
    EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidFloat(Case.Text)),
              "'" + Case.Shown + "' is not a valid floating point value.")
        << Case.Name;
  }
}

// A combining mark is drawn as itself only onto a letter; on anything a
// number is made of it may draw as a speck, or nothing, and the box would
// seem to quote a plain number.
TEST(ErrorDisplayText, CombiningMarkShowsOnlyOnALetter)
{
  const TQuotedCase Cases[] = {
      // not a letter: escaped
      {"acute on a digit",              "1\u0301",           "1<U+0301>"},
      {"on the last of several digits", "120\u0301",         "120<U+0301>"},
      {"dot above on a minus sign",     "-\u03075",          "-<U+0307>5"},
      {"on a plus sign",                "+\u03315",          "+<U+0331>5"},
      {"on a full stop",                "1.\u03235",         "1.<U+0323>5"},
      {"on a comma",                    "1,\u03235",         "1,<U+0323>5"},
      {"on a plain space",              "5 \u0301",          "5 <U+0301>"},
      {"on the dollar of a prefix",     "$\u0338A",          "$<U+0338>A"},
      {"on an apostrophe",              "5'\u0301",          "5'<U+0301>"},
      {"enclosing keycap on a digit",   "1\u20E3",           "1<U+20E3>"},
      {"two marks on a digit",          "7\u0301\u0300",     "7<U+0301><U+0300>"},
      {"on a Roman numeral (Nl)",       "\u2160\u0301",      "\u2160<U+0301>"},
      {"on broken UTF-8",               "5\xD0\u0301",        "5\xD0<U+0301>"},
      {"on an Arabic-Indic digit",      "\u0661\u0651",      "\u2068\u0661<U+0651>\u2069"},
      // a letter: shown as typed
      {"acute on a Latin e",            "1e\u03015",         "1e\u03015"},
      {"on the x of a prefix",          "x\u0301A",          "x\u0301A"},
      {"й as и and a breve",            "\u0438\u0306",      "\u0438\u0306"},
      {"two marks on a Cyrillic letter", "\u0435\u0308\u0301", "\u0435\u0308\u0301"},
      {"Hebrew letter and its point",   "\u05D1\u05BC",      "\u2068\u05D1\u05BC\u2069"},
      {"Devanagari letter and vowel sign", "\u0915\u093F",   "\u0915\u093F"},
      {"letter, digit, mark",           "a1\u0301",          "a1<U+0301>"},
  };
  for (const TQuotedCase& Case : Cases) {
    EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidInteger(Case.Text)), ShownInteger(Case.Shown)) << Case.Name;
    EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidFloat(Case.Text)),
              "'" + Case.Shown + "' is not a valid floating point value.")
        << Case.Name;
  }
  // The message's own text is held to the same rule.
  EXPECT_EQ(ErrorDisplayText("Error 42\u0301"), "Error 42<U+0301>.");
}

TEST(ErrorDisplayText, MessageQuotingNothingIsEscapedButNotIsolated)
{
  EXPECT_EQ(ErrorDisplayText("Layout \x1B]0;x\a.ui not found"), "Layout <U+001B>]0;x<U+0007>.ui not found.");
  EXPECT_EQ(ErrorDisplayText("\u0301 first"), "<U+0301> first.");
  EXPECT_EQ(ErrorDisplayText("\u202E reversed"), "<U+202E> reversed.");
  EXPECT_EQ(ErrorDisplayText(Exception("\u05D0 Hebrew")), "\u05D0 Hebrew.");
  // The full stop follows the message's own last character, not its escape.
  EXPECT_EQ(ErrorDisplayText("bell\a"), "bell<U+0007>");
}

TEST(ErrorDisplayText, QuoteReachingPastTheMessageIsCutBack)
{
  const Exception Error("'7\u202E' x", {1, 1000});
  ASSERT_TRUE(Error.Quoted());
  EXPECT_EQ(Error.Quoted()->Length, Error.Message().size() - 1);
  EXPECT_EQ(ErrorDisplayText(Error), "'\u20687<U+202E>' x\u2069.");
  const Exception Beyond("abc", {10, 5});
  EXPECT_EQ(ErrorDisplayText(Beyond), "abc.");
}

TEST(ErrorDisplayText, ElisionKeepsEscapesWholeAndIsolationsClosed)
{
  // 100 zero-width spaces: 24 escapes fit the head after the quote, 3 the
  // tail before the 30 characters of "' is not a valid integer value".
  std::string Spaces;
  for (int I = 0; I < 100; ++I)
    Spaces += "\u200B";
  std::string Head = "'", Tail;
  for (int I = 0; I < 24; ++I)
    Head += "<U+200B>";
  for (int I = 0; I < 3; ++I)
    Tail += "<U+200B>";
  EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidInteger(Spaces)),
            Head + " \u2026 " + Tail + "' is not a valid integer value.");

  // An override and a megabyte of digits: the head's isolation is closed
  // before the ellipsis and the tail's opened after it.
  const std::string Shown = ErrorDisplayText(EConvertError::InvalidInteger("\u202E" + std::string(1 << 20, '7')));
  EXPECT_EQ(Shown, "'\u2068<U+202E>" + std::string(190, '7') + "\u2069 \u2026 \u2068" + std::string(29, '7') +
                       "\u2069' is not a valid integer value.");
}

TEST(ErrorDisplayText, ElisionKeepsALetterWithItsMarks)
{
  const std::string Breve = "\u0438\u0306";  // й as и and a breve
  // The head's last letter has a mark the head has no room for: both go.
  EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidInteger(std::string(198, 'a') + Breve + std::string(500, 'b'))),
            "'" + std::string(198, 'a') + " \u2026 " + std::string(30, 'b') + "' is not a valid integer value.");
  // The tail's first mark lost its letter to the cut: it goes too.
  EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidInteger(std::string(500, 'b') + Breve + std::string(29, 'c'))),
            "'" + std::string(199, 'b') + " \u2026 " + std::string(29, 'c') + "' is not a valid integer value.");
}

// The examples in the comment of text/Errors.h, checked as written there.
extern const char ErrorsHeaderText[];

namespace {

// Appends Code as UTF-8.
void AppendUtf8(std::string& Text, char32_t Code)
{
  if (Code < 0x80) {
    Text += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Text += static_cast<char>(0xC0 | (Code >> 6));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Text += static_cast<char>(0xE0 | (Code >> 12));
    Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Text += static_cast<char>(0xF0 | (Code >> 18));
    Text += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

// The C++ literal starting at Line[At] ('"'), with the escapes \uXXXX, \a,
// \\ and \"; At moves past it. Nothing when it is not one.
std::optional<std::string> ReadLiteral(const std::string& Line, std::size_t& At)
{
  if (At >= Line.size() || Line[At] != '"')
    return std::nullopt;
  std::string Text;
  for (++At; At < Line.size(); ++At) {
    if (Line[At] == '"') {
      ++At;
      return Text;
    }
    if (Line[At] != '\\') {
      Text += Line[At];
      continue;
    }
    if (++At >= Line.size())
      return std::nullopt;
    switch (Line[At]) {
    case 'a': Text += '\a'; break;
    case '\\': Text += '\\'; break;
    case '"': Text += '"'; break;
    case 'u':
      if (At + 4 >= Line.size())
        return std::nullopt;
      AppendUtf8(Text, static_cast<char32_t>(std::stoul(Line.substr(At + 1, 4), nullptr, 16)));
      At += 4;
      break;
    default: return std::nullopt;
    }
  }
  return std::nullopt;
}

} // namespace

TEST(ErrorDisplayText, HeaderExamplesHold)
{
  std::istringstream Header(ErrorsHeaderText);
  std::string Line;
  bool InExamples = false;
  int Checked = 0;
  while (std::getline(Header, Line)) {
    if (Line.find("Examples, what ErrorDisplayText(EConvertError::InvalidInteger(Text)) shows") != std::string::npos) {
      InExamples = true;
      continue;
    }
    if (!InExamples || Line.rfind("//   \"", 0) != 0) {
      if (InExamples && Line.rfind("// for Text", 0) != 0)
        break;
      continue;
    }
    std::size_t At = Line.find('"');
    const auto Text = ReadLiteral(Line, At);
    const std::size_t Arrow = Line.find("-> ", At);
    At = Arrow == std::string::npos ? Line.size() : Arrow + 3;
    const auto Shown = ReadLiteral(Line, At);
    ASSERT_TRUE(Text && Shown && At == Line.size()) << "cannot read the example: " << Line;
    EXPECT_EQ(ErrorDisplayText(EConvertError::InvalidInteger(*Text)), *Shown) << Line;
    ++Checked;
  }
  EXPECT_TRUE(InExamples) << "text/Errors.h has no examples of the shown quoted text";
  EXPECT_GT(Checked, 0);
}

// What reaches the error display from a handler's error, whatever was thrown.
TEST(ShowHandledError, ShowsWhatTheDefaultDisplayShows)
{
  struct TCase {
    const char* Name;
    std::function<void()> Raise;
    std::optional<std::string> Shown;  // nothing: no box at all
  };
  const TCase Cases[] = {
      {"a platform error, as it is",     [] { throw EConvertError::InvalidInteger("x"); }, "'x' is not a valid integer value"},
      {"EAbort, silent",                 [] { throw EAbort(); },                           std::nullopt},
      {"a standard error, by its what()", [] { throw std::runtime_error("disk full"); },   "disk full"},
      {"anything else",                  [] { throw 42; },                                 "Unknown error"},
  };
  for (const TCase& Case : Cases) {
    std::optional<std::string> Shown;
    bool Told = false;
    try {
      Case.Raise();
    } catch (...) {
      Told = ShowHandledError([&](const Exception& Error) { Shown = Error.Message(); });
    }
    EXPECT_TRUE(Told) << Case.Name;
    EXPECT_EQ(Shown, Case.Shown) << Case.Name;
  }
}

TEST(ShowHandledError, DisplayThatFailsIsReportedNotThrown)
{
  bool Told = true;
  try {
    throw EConvertError::InvalidInteger("x");
  } catch (...) {
    Told = ShowHandledError([](const Exception&) { throw std::bad_alloc(); });
  }
  EXPECT_FALSE(Told);
}
