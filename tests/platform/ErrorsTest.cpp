// What the default error display shows for a message, and the messages the
// error classes carry.

#include "platform/Errors.h"
#include "platform/Extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

// A message and the exact text the display must make of it, final full stop included where one is
// due.
struct TDisplayCase {
  const char* Message;
  const char* Shown;
};

} // namespace

TEST(ErrorDisplayText, AppendsFullStopAfterCharactersAboveIt)
{
  // The last character decides: a full stop is added only when its code is above 2E, the full
  // stop's own. So '/' (2F) gets one while '-' (2D), ')' (29), '!' (21), the apostrophe (27) and
  // the space (20) do not, and an empty message stays empty. The overlong C0 AE decodes to 2E and
  // therefore counts as a full stop already there.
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
  // The space at the end must survive inside the apostrophes, as it may be the very reason the
  // text was refused.
  EXPECT_EQ(EConvertError::InvalidInteger("7 ").Message(), "'7 ' is not a valid integer value");
  // Percent signs would be altered or worse if the text ever served as a format string.
  EXPECT_EQ(EConvertError::InvalidFloat("%s%n").Message(), "'%s%n' is not a valid floating point value");
  // Lengths are given because a NUL would otherwise end the literals early: five characters for
  // the quoted part and 29 for the rest make 34.
  EXPECT_EQ(EConvertError::InvalidInteger(std::string("a\0b", 3)).Message(),
            std::string("'a\0b' is not a valid integer value", 34));
  EXPECT_EQ(EOverflow().Message(), "Floating point overflow");
  EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}

TEST(ExtendedToDouble, RaisesOverflowOnlyWhenRoundingOverflows)
{
  const TExtended Max = DBL_MAX;
  EXPECT_EQ(ExtendedToDouble(Max), DBL_MAX);
  // The midpoint between DBL_MAX and 2^1024 is DBL_MAX + 2^970; one extended
  // step below it still rounds down, the midpoint itself rounds to even: up.
  EXPECT_EQ(ExtendedToDouble(Max + 0x1p970L - 0x1p960L), DBL_MAX);
  EXPECT_THROW(ExtendedToDouble(Max + 0x1p970L), EOverflow);
  EXPECT_THROW(ExtendedToDouble(Max * 2), EOverflow);
  EXPECT_THROW(ExtendedToDouble(-Max * 2), EOverflow);
  EXPECT_EQ(ExtendedToDouble(1e-4000L), 0.0);
  EXPECT_THROW(ExtendedToDouble(__builtin_nanl("")), EInvalidOp);
}

TEST(ErrorDisplayText, MegabyteTextInMessageIsShownByHeadAndTail)
{
  // The message itself keeps the whole megabyte; shortening is left to the display.
  const std::string Message = EConvertError::InvalidInteger(std::string(1 << 20, '7')).Message();
  const std::string Shown = ErrorDisplayText(Message);
  // The head keeps the quote and 199 digits, the tail the last 60 characters
  // of the message, which still say what is wrong.
  const std::string Tail = Message.substr(Message.size() - DisplayedMessageTail);
  // Thirty digits and the thirty characters from the closing apostrophe on make up the 60 of the
  // tail.
  EXPECT_EQ(Tail, "777777777777777777777777777777' is not a valid integer value");
  EXPECT_EQ(Shown, "'" + std::string(199, '7') + "\xE2\x80\xA6" + Tail + ".");
}

TEST(ErrorDisplayText, ElidesOnlyPastLimitAndAtCharacterBoundaries)
{
  // Exactly at the limit nothing is cut, and the full stop added afterwards does not count towards
  // it.
  const std::string AtLimit(DisplayedMessageLength, 'a');
  EXPECT_EQ(ErrorDisplayText(AtLimit), AtLimit + ".");

  // Two-byte letters: cutting by bytes would split one and show broken text.
  std::string Cyrillic;
  // One letter more than the limit, so this is the shortest text that gets elided. Its size in
  // bytes is twice that, which shows that the limit, the head and the tail are all counted in
  // characters.
  for (std::size_t I = 0; I < DisplayedMessageLength + 1; ++I)
    Cyrillic += "ж";
  const std::string Shown = ErrorDisplayText(Cyrillic);
  std::string Expected;
  for (std::size_t I = 0; I < DisplayedMessageHead; ++I)
    Expected += "ж";
  Expected += "\xE2\x80\xA6";
  for (std::size_t I = 0; I < DisplayedMessageTail; ++I)
    Expected += "ж";
  EXPECT_EQ(Shown, Expected + ".");
}
