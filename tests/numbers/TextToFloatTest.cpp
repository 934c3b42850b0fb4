/*
 * Checks the reading of text into extended and double values: which texts are accepted, the exact
 * bits they give and the message of those refused. Tables of templates are spelled out with each
 * test separator and converted, and the result is compared with a value in the row. Long and
 * random texts have no such row and are compared with what the reference makes of strtold. As the
 * reference may shorten a long text first, one test checks that the shortening does not change the
 * rounding.
 */
#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/numbers/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <random>
#include <string>
#include <vector>

using ConversionTest::ConvertErrorOf;
using ConversionTest::Quote;
using ConversionTest::Separators;
using ConversionTest::ShowValue;
using ConversionTest::Spell;
using ConversionTest::TSeparator;
using Reference::Same;

namespace {

// A short name for the comparison, used where a test needs -0 told from 0, which a plain == on
// numbers would call equal.
bool SameExtended(const TExtended& A, const TExtended& B) { return ExtendedTest::Same(A, B); }

// An opinion has three states, and Known must be looked at first: only in a known one does an
// empty Value mean an overflow.
std::string ShowOpinion(const Reference::TExtendedOpinion& Opinion)
{
  return !Opinion.Known ? "cannot tell" : Opinion.Value ? ShowValue(*Opinion.Value) : "an overflow";
}

// strtold says the same of a C text and of the reference's bounded text of it.
void ExpectSameOpinion(const std::string& C)
{
  const auto Whole = Reference::StrtoldOpinion(C);
  const auto Bounded = Reference::StrtoldOpinion(Reference::BoundedCText(C));
  // Both parts have to match. Two empty values compare equal, so a pair of overflows agrees, while
  // an overflow against a number does not.
  EXPECT_TRUE(Whole.Known == Bounded.Known && Whole.Value == Bounded.Value)
      << "the whole text: " << ShowOpinion(Whole) << "\n  the bounded one: " << ShowOpinion(Bounded);
}

// These names stand for the bare true, false and null in the rows below, so that a row reads as a
// sentence.
constexpr bool Accepted = true;
constexpr bool Fails = false;
constexpr const char* EverySep = nullptr;

// An expected extended value: a double (exactly), or the exact spelling of
// one that is no double (see ExtendedTestSupport.h).
struct TExpected {
  // Both constructors are implicit on purpose, so a row can give either 1.5 or "0x1p-16445" as its
  // value. A row has to write 0.0 and not 0: a literal zero also converts to a null pointer, and
  // the choice between the two would be ambiguous.
  TExtendedBits Bits;
  TExpected(double Value) : Bits(ExtendedBits(TExtended(Value))) {}
  TExpected(const char* Spelling) : Bits(ExtendedTest::ParseBits(Spelling)) {}
};

// Value is read only in accepted rows. A refused row still needs something there, and 0.0 fills
// the place.
struct TFloatRow {
  const char* Sep;  // EverySep: each of the test separators in turn
  const char* Text; // '@' the separator, '~' another one
  bool Accepted;
  TExpected Value;
};

// The exponent has a limit of its own, apart from the range of the value: -1e-4999 is accepted as
// -0, while 1e-5000 is refused. Leading zeros do not count towards it, so 1e0000000000005 is
// 100000. A value that is too large is refused as no number at all, as 1e4999 shows, but one that
// is too small becomes a zero that keeps its sign. Literals such as "1\xC2" "5" are split because
// a \x escape would otherwise take the 5 as one more hex digit.
const TFloatRow FloatRows[] = {
    // Sep        Text                               Accepted  Value
    {EverySep,    "1@5",                             Accepted, 1.5},
    {EverySep,    "@",                               Accepted, 0.0},
    {EverySep,    "-@",                              Accepted, -0.0},
    {EverySep,    "+@",                              Accepted, 0.0},
    {EverySep,    "@5",                              Accepted, 0.5},
    {EverySep,    "5@",                              Accepted, 5.0},
    {EverySep,    "-5@25",                           Accepted, -5.25},
    {EverySep,    "+007@500",                        Accepted, 7.5},
    {EverySep,    "-0",                              Accepted, -0.0},
    {EverySep,    "  2e3  ",                         Accepted, 2000.0},
    {EverySep,    "   7",                            Accepted, 7.0},
    {EverySep,    "7   ",                            Accepted, 7.0},
    {EverySep,    "1e",                              Accepted, 1.0},
    {EverySep,    "1E",                              Accepted, 1.0},
    {EverySep,    "1e+",                             Accepted, 1.0},
    {EverySep,    "1e-",                             Accepted, 1.0},
    {EverySep,    "@e7",                             Accepted, 0.0},
    {EverySep,    "-@E",                             Accepted, -0.0},
    {EverySep,    "@5E-1",                           Accepted, "0x1.999999999999999ap-5"},
    {EverySep,    "0@0001e3",                        Accepted, "0x1.999999999999999ap-4"},
    {EverySep,    "1e0000000000005",                 Accepted, 100000.0},
    {EverySep,    "1e499",                           Accepted, "0x1.8f84cbd42c0a8958p+1657"},
    {EverySep,    "1E500",                           Accepted, "0x1.f365fec9370d2baep+1660"},
    {EverySep,    "1e-499",                          Accepted, "0x1.4813215009a5023ep-1658"},
    {EverySep,    "1e400",                           Accepted, "0x1.b4ec7f91973ff3ccp+1328"},
    {EverySep,    "0e4999",                          Accepted, 0.0},
    {EverySep,    "-1e-4999",                        Accepted, -0.0},
    {EverySep,    "123456789012345678901234567890",  Accepted, "0x1.8ee90ff6c373e0eep+96"},
    {EverySep,    "0@1",                             Accepted, "0x1.999999999999999ap-4"},
    {EverySep,    "1@18973149535723176502e4932",     Accepted, "0x1.fffffffffffffffep+16383"},
    {EverySep,    "3@3621031431120935063e-4932",     Accepted, "0x1p-16382"},
    {EverySep,    "3@6e-4951",                       Accepted, "0x1p-16445"},
    {EverySep,    "1@9e-4951",                       Accepted, "0x1p-16445"},  // above half of it
    {EverySep,    "1@8e-4951",                       Accepted, 0.0},           // below half of it
    {EverySep,    "-9@99e-4952",                     Accepted, -0.0},

    {EverySep,    "",                                Fails,    0.0},
    {EverySep,    " ",                               Fails,    0.0},
    {EverySep,    "1~5",                             Fails,    0.0},
    {EverySep,    "~",                               Fails,    0.0},
    {EverySep,    "1@5@",                            Fails,    0.0},
    {EverySep,    "@@",                              Fails,    0.0},
    {EverySep,    "1@2@3",                           Fails,    0.0},
    {EverySep,    "e5",                              Fails,    0.0},
    {EverySep,    "-e5",                             Fails,    0.0},
    {EverySep,    "+",                               Fails,    0.0},
    {EverySep,    "-",                               Fails,    0.0},
    {EverySep,    "++1",                             Fails,    0.0},
    {EverySep,    "+-1",                             Fails,    0.0},
    {EverySep,    "- 1",                             Fails,    0.0},
    {EverySep,    "1 5",                             Fails,    0.0},
    {EverySep,    "1 e5",                            Fails,    0.0},
    {EverySep,    "1e 5",                            Fails,    0.0},
    {EverySep,    "1e5 5",                           Fails,    0.0},
    {EverySep,    "1e++1",                           Fails,    0.0},
    {EverySep,    "1e1e1",                           Fails,    0.0},
    {EverySep,    "1e5@",                            Fails,    0.0},
    {EverySep,    "1e5000",                          Fails,    0.0},
    {EverySep,    "1e-5000",                         Fails,    0.0},
    {EverySep,    "1e00000000005000",                Fails,    0.0},
    {EverySep,    "1e4999",                          Fails,    0.0},
    {EverySep,    "2e4932",                          Fails,    0.0},
    {EverySep,    "1@18973149535723176508e4932",     Fails,    0.0},
    {EverySep,    "inf",                             Fails,    0.0},
    {EverySep,    "-INF",                            Fails,    0.0},
    {EverySep,    "Infinity",                        Fails,    0.0},
    {EverySep,    "nan",                             Fails,    0.0},
    {EverySep,    "0x10",                            Fails,    0.0},
    {EverySep,    "0x1p3",                           Fails,    0.0},
    {EverySep,    "$10",                             Fails,    0.0},
    {EverySep,    "\t1",                             Fails,    0.0},
    {EverySep,    "1\t",                             Fails,    0.0},
    {EverySep,    "\n1",                             Fails,    0.0},
    {EverySep,    "\xC2\xA0" "1",                    Fails,    0.0},  // no-break space
    {EverySep,    "1 000",                           Fails,    0.0},
    {EverySep,    "1'000",                           Fails,    0.0},
    {EverySep,    "1_000",                           Fails,    0.0},
    {EverySep,    "1d5",                             Fails,    0.0},
    {EverySep,    "1@5 x",                           Fails,    0.0},
    {EverySep,    "\xD9\xA1",                        Fails,    0.0},  // Arabic-Indic digit one
    {"\xC2\xB7",  "1\xC2" "5",                       Fails,    0.0},  // half of the separator
    {"\xC2\xB7",  "1\xB7" "5",                       Fails,    0.0},
    {"\xC2\xB7",  "1\xC2\xC2\xB7" "5",               Fails,    0.0},
    {"#",         "1\xC2\xB7" "5",                   Fails,    0.0},
    {",",         "1.5",                             Fails,    0.0},
    {".",         "1,5",                             Fails,    0.0},
};

// The pointers lead into Separators itself, as the loop takes its elements by reference; a copy
// there would leave them dangling. The separator of a row is compared by its characters, not by
// its address. The result is empty when a row names a separator that is not in the list.
std::vector<const TSeparator*> SeparatorsOf(const TFloatRow& Row)
{
  std::vector<const TSeparator*> Result;
  for (const auto& Sep : Separators)
    if (Row.Sep == EverySep || std::string_view(Row.Sep) == Sep.Text)
      Result.push_back(&Sep);
  return Result;
}

TEST(TextToExtended, TableOfTexts)
{
  for (const auto& Row : FloatRows) {
    const auto RowSeparators = SeparatorsOf(Row);
    // A row with no matching separator would run no conversion and look as if it had passed, so it
    // is reported here.
    EXPECT_FALSE(RowSeparators.empty()) << "row " << Quote(Row.Text) << " names a separator of no test";
    for (const TSeparator* Sep : RowSeparators) {
      const std::string Text = Spell(Row.Text, *Sep);
      SCOPED_TRACE("text " + Quote(Text) + " with the " + Sep->Name);
      if (Row.Accepted) {
        try {
          // The bits are compared, not the numbers, because -0 == 0 holds for numbers and the rows
          // "-@" and "@" would no longer be told apart.
          const TExtendedBits Value = ExtendedBits(TextToExtended(Text, Sep->Text));
          EXPECT_EQ(Value, Row.Value.Bits) << "expected " << ShowValue(Row.Value.Bits) << "\n  actual " << ShowValue(Value);
        } catch (const EConvertError& Error) {
          ADD_FAILURE() << "expected " << ShowValue(Row.Value.Bits) << ", raised: " << Error.Message();
        }
      } else {
        // The message must hold the text as it was passed, spaces included, and with the separator
        // already spelled out in place of '@'.
        EXPECT_EQ(ConvertErrorOf([&] { TextToExtended(Text, Sep->Text); }),
                  "'" + Text + "' is not a valid floating point value");
      }
    }
  }
}

// The separator is whatever the caller passes, one character of one to four
// bytes; the three- and four-byte cases are not in the table above.
TEST(TextToExtended, LongerSeparators)
{
  // The first one has two bytes, the second three and the third four.
  for (const char* Sep : {"\xD9\xAB", "\xE2\x80\xA4", "\xF0\x9F\x8D\x9E"}) {
    SCOPED_TRACE("separator " + Quote(Sep));
    EXPECT_TRUE(SameExtended(TextToExtended(std::string("12") + Sep + "25", Sep), 12.25));
    // A sign and a separator with no digit at all is still a number, a zero with that sign, as in
    // the table.
    EXPECT_TRUE(SameExtended(TextToExtended(std::string("-") + Sep, Sep), -0.0));
    // The point has no meaning of its own: it is refused as soon as the separator is something
    // else.
    EXPECT_TRUE(ConvertErrorOf([&] { TextToExtended("12.25", Sep); }).has_value());
    // Only the first byte of the separator stands here. A reader that matched one byte and skipped
    // the rest would take this text for 1.5.
    EXPECT_TRUE(ConvertErrorOf([&] { TextToExtended(std::string("1") + Sep[0] + "5", Sep); }).has_value());
  }
}

// Value counts only where Overflows is false; the overflowing rows put 0 there.
struct TDoubleRow {
  const char* Text;
  bool Overflows;
  double Value;
};

constexpr bool Overflows = true;
constexpr bool Stored = false;

// The two ends of the range differ. 1e-400 is an ordinary extended value that becomes zero when
// stored, without an error, and the sign stays. 1e400 is just as ordinary in extended but raises
// EOverflow. The limit is not DBL_MAX itself but the midpoint between it and 2^1024:
// 1.7976931348623158e308 is below that and gives DBL_MAX, 1.797693134862315808e308 is above it and
// overflows.
const TDoubleRow DoubleRows[] = {
    // Text                              Overflows  Value
    {"1@5",                              Stored,    1.5},
    {"1e-400",                           Stored,    0.0},
    {"-1e-400",                          Stored,    -0.0},
    {"2@4703282292062327e-324",          Stored,    0.0},                  // just below half the smallest
    {"2@4703282292062328e-324",          Stored,    0x1p-1074},            // just above it
    {"1@7976931348623157e308",           Stored,    DBL_MAX},
    {"1@7976931348623158e308",           Stored,    DBL_MAX},              // below the midpoint to 2^1024
    {"-1@7976931348623158e308",          Stored,    -DBL_MAX},
    // Rounded twice, through extended: 1 + 2^-53 + 2^-66 becomes the midpoint
    // 1 + 2^-53 first and then 1 (to even), where one rounding would give
    // 1 + 2^-52.
    {"1@000000000000000111035854989671722847788259969092905521392822265625", Stored, 1.0},
    {"1e400",                            Overflows, 0},
    {"-1e400",                           Overflows, 0},
    {"1@797693134862315808e308",         Overflows, 0},
    {"1@18973149535723176502e4932",      Overflows, 0},
};

TEST(TextToDouble, StoringIntoADouble)
{
  for (const auto& Row : DoubleRows) {
    for (const auto& Sep : Separators) {
      const std::string Text = Spell(Row.Text, Sep);
      SCOPED_TRACE("text " + Quote(Text) + " with the " + Sep.Name);
      if (Row.Overflows) {
        // A call that returns is a failure too, so the value it gave is reported here instead of
        // letting the test go on as if nothing had happened.
        try {
          const double Value = TextToDouble(Text, Sep.Text);
          ADD_FAILURE() << "expected EOverflow, got " << ShowValue(Value);
        } catch (const EOverflow& Error) {
          EXPECT_EQ(Error.Message(), "Floating point overflow");
        }
      } else {
        const double Value = TextToDouble(Text, Sep.Text);
        EXPECT_TRUE(Same(Value, Row.Value)) << "expected " << ShowValue(Row.Value) << "\n  actual " << ShowValue(Value);
      }
    }
  }
  // A text that is no number at all is a conversion error, not an overflow.
  EXPECT_EQ(ConvertErrorOf([] { TextToDouble("1e5000", "."); }), "'1e5000' is not a valid floating point value");
}

TEST(TextToExtended, MessageQuotesTheTextVerbatim)
{
  // The rows with percent signs would come out changed, or worse, if the text were ever used as a
  // format string and not as plain data. "1.5" is refused here only because the separator is a
  // comma.
  const struct {
    const char* Text;
    const char* Message;
  } Rows[] = {
      {"",        "'' is not a valid floating point value"},
      {"1.5",     "'1.5' is not a valid floating point value"},
      {" 1,5x ",  "' 1,5x ' is not a valid floating point value"},
      {"%s",      "'%s' is not a valid floating point value"},
      {"%n%s%n",  "'%n%s%n' is not a valid floating point value"},
      {"пять",    "'пять' is not a valid floating point value"},
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(ConvertErrorOf([&] { TextToExtended(Row.Text, ","); }), Row.Message) << "text " << Quote(Row.Text);
  // TextToDouble has to give the same message for the same kind of text, not one of its own.
  EXPECT_EQ(ConvertErrorOf([] { TextToDouble("%s", ","); }), "'%s' is not a valid floating point value");
}

// The number 1 + 2^-64 is the midpoint between 1 and the next extended value
// and rounds to 1 (even); anything above it, however far down the text,
// rounds up. The conversion keeps a bounded number of digits, so what it
// drops must still count.
TEST(TextToExtended, DigitsFarDownTheTextStillRound)
{
  // These are the decimals of 2^-64 in full, not rounded, so the number built from them is the
  // midpoint itself.
  const std::string Fraction = "0000000000000000000542101086242752217003726400434970855712890625";
  const std::string Midpoint = "1@" + Fraction;
  // The last digit is 4 where the midpoint has 5. However many nines follow, ...624999 stays below
  // ...625, and the result must still be 1.
  const std::string BelowMidpoint = "1@0000000000000000000542101086242752217003726400434970855712890624";
  // The zeros put the deciding digit thousands of places after the last digit of the midpoint.
  const std::string Zeros(20000, '0');
  const TExtended One = 1.0;
  // This is 1 + 2^-63, the next value above 1 with the 64 bits of an extended significand.
  const TExtended Next = ExtendedTest::Extended("0x1.0000000000000002p+0");
  // The last row moves the separator one place to the right, giving 10.000... with the same
  // digits, and takes the factor of ten back with e-1. The dropped digits must count there as
  // well, though the exponent has changed.
  const struct {
    const char* Name;
    std::string Text;
    TExtended Value;
  } Rows[] = {
      {"the midpoint",                       Midpoint,                                     One},
      {"the midpoint, then zeros",           Midpoint + Zeros,                             One},
      {"the midpoint, zeros, then a one",    Midpoint + Zeros + "1",                       Next},
      {"the same with an exponent",          Midpoint + Zeros + "1e0",                     Next},
      {"below the midpoint, then nines",     BelowMidpoint + std::string(20000, '9'),      One},
      {"ten times that, then shifted back",  "1" + Fraction.substr(0, 1) + "@" + Fraction.substr(1) + Zeros + "1e-1", Next},
  };
  for (const auto& Row : Rows) {
    for (const auto& Sep : Separators) {
      SCOPED_TRACE(std::string(Row.Name) + " with the " + Sep.Name);
      const TExtended Value = TextToExtended(Spell(Row.Text, Sep), Sep.Text);
      EXPECT_TRUE(SameExtended(Value, Row.Value)) << "expected " << ShowValue(Row.Value) << "\n  actual " << ShowValue(Value);
    }
  }
}

// The digits of 5^16446, which written after 16446 - 11496 zeros and the
// separator are 2^-16446 exactly.
std::string DigitsOfTheLongestMidpoint()
{
  // 5^16446 in base 10^9, least significant first.
  std::vector<std::uint64_t> Limbs{1};
  // Thirteen factors of five are taken at a time. 5^13 is 1220703125, so a limb below 10^9 times
  // that, plus the carry, stays under 2^64. After 1265 full steps 16445 factors are done, and the
  // last step takes the one that remains.
  for (int Step = 0; Step < 16446;) {
    const int Count = std::min(13, 16446 - Step);
    std::uint64_t Factor = 1;
    for (int I = 0; I < Count; ++I)
      Factor *= 5;
    std::uint64_t Carry = 0;
    for (auto& Limb : Limbs) {
      const std::uint64_t Product = Limb * Factor + Carry;
      Limb = Product % 1000000000u;
      Carry = Product / 1000000000u;
    }
    // This has to be a loop: the carry can be as large as 5^13 - 1, which is more than 10^9 and
    // then fills two new limbs.
    while (Carry > 0) {
      Limbs.push_back(Carry % 1000000000u);
      Carry /= 1000000000u;
    }
    Step += Count;
  }
  // The top limb is written without padding, since leading zeros would spoil the count of digits
  // that the callers rely on.
  std::string Digits = std::to_string(Limbs.back());
  for (auto It = Limbs.rbegin() + 1; It != Limbs.rend(); ++It) {
    char Buffer[16];
    // Every lower limb takes exactly nine places: a limb of 42 has to be written 000000042, or the
    // digits after it would move up.
    std::snprintf(Buffer, sizeof Buffer, "%09llu", static_cast<unsigned long long>(*It));
    Digits += Buffer;
  }
  return Digits;
}

// 5^16446 x 10^-16446 = 2^-16446 is half the smallest denormal and has 11496
// significant digits, about the most any rounding decision needs. The text
// must be kept that far: cut shorter, "the midpoint plus a little" would read
// as "below the midpoint" and give zero.
TEST(TextToExtended, LongestMidpointRoundsCorrectly)
{
  const std::string Digits = DigitsOfTheLongestMidpoint();
  // The count of zeros below is worked out from this size, so a wrong number of digits would shift
  // the value by powers of ten. The test stops here instead.
  ASSERT_EQ(Digits.size(), 11496u);
  // The separator is followed by 16446 - 11496 = 4950 zeros and then the digits, 16446 decimals in
  // all.
  const std::string Half = "0," + std::string(16446 - Digits.size(), '0') + Digits;

  const TExtended Smallest = ExtendedTest::Extended("0x1p-16445");
  EXPECT_TRUE(SameExtended(TextToExtended(Half, ","), 0.0)) << "ties go to even, which is zero";
  // One digit after 5000 zeros lifts the text above the tie, so it rounds up to the smallest
  // denormal and no longer to zero.
  EXPECT_TRUE(SameExtended(TextToExtended(Half + std::string(5000, '0') + "1", ","), Smallest));
  // A power of five ends in 5. With 4 in its place and nines after it the text stays just below
  // the tie, and zero is the only right answer.
  EXPECT_TRUE(SameExtended(TextToExtended(Half.substr(0, Half.size() - 1) + "4" + std::string(5000, '9'), ","), 0.0));
  EXPECT_TRUE(SameExtended(TextToExtended("-" + Half + "1", ","), -Smallest));
}

// Texts far longer than any buffer of reasonable size, first those to be refused and then those to
// be accepted. Each has its deciding part behind a long run of characters, so stopping early would
// give a wrong answer.
TEST(TextToExtended, MegabyteTexts)
{
  constexpr std::size_t Megabyte = 1 << 20;
  // The seed is fixed, so a failure shows up again with the same digits on the next run.
  std::mt19937 Random(20240601);
  std::string RandomDigits(Megabyte, '0');
  for (auto& C : RandomDigits)
    C = static_cast<char>('0' + Random() % 10);

  const std::string Overflowing = std::string(Megabyte, '1');
  const std::string TrailingJunk = std::string(Megabyte, '5') + "x";
  const std::string OnlySpaces = std::string(Megabyte, ' ');
  // The second separator is the last character, so the text looks like a good number until its
  // very end.
  const std::string TwoSeparators = "1," + std::string(Megabyte, '0') + ",";
  // The zeros before 7000 add nothing to the exponent, but they must not hide it either: the value
  // is still out of range.
  const std::string LongExponent = "1e" + std::string(Megabyte, '0') + "7000";
  for (const std::string* Text : {&Overflowing, &TrailingJunk, &OnlySpaces, &TwoSeparators, &LongExponent}) {
    const auto Message = ConvertErrorOf([&] { TextToExtended(*Text, ","); });
    ASSERT_TRUE(Message.has_value()) << "accepted " << Quote(*Text);
    // EXPECT_TRUE is used because EXPECT_EQ would print both sides in full, each a megabyte long.
    EXPECT_TRUE(*Message == "'" + *Text + "' is not a valid floating point value") << Quote(*Text);
  }

  // In the second row 3000 digits stand before the separator and e-499 takes the value back below
  // 10^2501, well inside the range. The row named tiny is far below the smallest denormal and must
  // give -0.
  const struct {
    const char* Name;
    std::string Text;
  } Rows[] = {
      {"random digits after the separator",   "0," + RandomDigits},
      {"random digits, then an exponent",     RandomDigits.substr(0, 3000) + "," + RandomDigits + "e-499"},
      {"tiny",                                "-0," + std::string(Megabyte, '0') + "1"},
      {"leading zeros",                       std::string(Megabyte, '0') + "1,25"},
      {"trailing spaces",                     "1,25" + std::string(Megabyte, ' ')},
      {"exponent with leading zeros",         "1e-" + std::string(Megabyte, '0') + "499"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const auto Expected = Reference::ExpectedExtended(Row.Text, ",");
#ifndef __MINGW32__
    // The reference MinGW's build takes, against the whole text.
    ExpectSameOpinion(*Reference::FloatCText(Row.Text, ","));
#endif
    // Where the reference cannot tell, there is nothing to compare with, and the row is passed
    // over.
    if (!Expected.Known)
      continue;
    // All these rows are numbers, so an empty value means the reference refused one. It has to be
    // checked before it is dereferenced below.
    ASSERT_TRUE(Expected.Value.has_value());
    const TExtendedBits Value = ExtendedBits(TextToExtended(Row.Text, ","));
    EXPECT_EQ(Value, *Expected.Value) << "expected " << ShowValue(*Expected.Value) << "\n  actual " << ShowValue(Value);
  }
}

// The bounded text of the reference (what MinGW's strtold reads, as its time
// grows with the square of the digits) rounds as the whole one, where the cut
// decides: texts some thousands of digits past it, short enough for any
// strtold. Their powers stay within +-19999, beyond which MinGW's strtold
// takes 19999 (the bounded texts go further only where the value overflows
// or vanishes either way).
TEST(ConversionReference, BoundedTextRoundsAsTheWholeOne)
{
  const std::string Midpoint = DigitsOfTheLongestMidpoint();
  ASSERT_EQ(Midpoint.size(), 11496u);
  const std::string Half = "0." + std::string(16446 - Midpoint.size(), '0') + Midpoint;
  // Together with the digits of the midpoint these zeros make DecidingDigits + 5000 significant
  // digits, so whatever is added after them lies past the cut. The sizes are unsigned:
  // DecidingDigits + 5000 must not be less than 11496, or the length would wrap around.
  const std::string Past(Reference::DecidingDigits + 5000 - Midpoint.size(), '0');
  std::mt19937 Random(20261224);
  std::string RandomDigits(Reference::DecidingDigits + 5000, '0');
  // The digits run from 1 to 9 with no zero among them, so none can be taken for a leading or
  // trailing zero and the count of significant digits is exact.
  for (auto& C : RandomDigits)
    C = static_cast<char>('1' + Random() % 9);
  const struct {
    const char* Name;
    std::string C;
  } Rows[] = {
      {"the midpoint, zeros past the cut",        Half + Past},
      {"the midpoint, a one past the cut",        Half + Past + "1"},
      {"negative, a one past the cut",            "-" + Half + Past + "1"},
      {"below the midpoint, nines past the cut",  Half.substr(0, Half.size() - 1) + "4" + std::string(Past.size(), '9')},
      {"digits before the point past the cut",    RandomDigits.substr(0, Reference::DecidingDigits + 100) + ".5e-19990"},
      {"leading zeros, then digits",              "000." + std::string(3000, '0') + RandomDigits},
      {"a whole number past the cut",             "1" + std::string(Reference::DecidingDigits + 100, '0') + "e-19990"},
      {"only zeros",                              "-000." + std::string(Reference::DecidingDigits + 100, '0')},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // This shows that the text was really cut; otherwise the comparison below would set a text
    // against itself. The extra 20 characters leave room for what is not a digit of the number,
    // such as a sign, a point and an exponent.
    EXPECT_LE(Reference::BoundedCText(Row.C).size(), Reference::DecidingDigits + 20);
    ExpectSameOpinion(Row.C);
  }
}

// Random texts near the accepted forms, against strtold on the same number
// written as a C text: the same acceptance, the same bits.
TEST(TextToExtended, AgreesWithStrtoldOnRandomTexts)
{
  // Every choice below draws from this one sequence, so adding, removing or moving a draw changes
  // all the texts that follow it.
  std::mt19937_64 Random(7);
  // Gives 0 to N - 1, so N must not be zero. Below(4) == 0 is a chance of one in four.
  auto Below = [&](std::uint64_t N) { return static_cast<std::size_t>(Random() % N); };
  auto DigitRun = [&](std::size_t Length) {
    std::string Run;
    // In a sparse run three digits in four are set to 0 and the rest drawn freely, which leaves
    // about 78 zeros in a hundred.
    const bool Sparse = Below(3) == 0;  // runs of zeros find the trailing-zero and exponent edges
    for (std::size_t I = 0; I < Length; ++I)
      Run += static_cast<char>('0' + (Sparse && Below(4) != 0 ? 0 : Below(10)));
    return Run;
  };
  // '@' and '~' are still placeholders here, which Spell replaces, so a piece can be the right
  // separator or a wrong one.
  const char* Pieces[] = {"", " ", "+", "-", "e", "E", "@", "~", "\t", "x", "0", "5", "9"};

  int Mismatches = 0;
  // The loop gives up after 20 mismatches, as a single fault could otherwise fill the log with
  // thousands of reports.
  for (int Case = 0; Case < 200000 && Mismatches < 20; ++Case) {
    const TSeparator& Sep = Separators[Below(Separators.size())];
    std::string Template;
    if (Below(4) == 0) {  // anything at all from the pieces
      for (std::size_t I = Below(12); I > 0; --I)
        Template += Pieces[Below(std::size(Pieces))];
    } else {  // the accepted shape, now and then broken
      Template += std::string(Below(3), ' ');
      if (Below(2) == 0)
        Template += Below(2) == 0 ? "-" : "+";
      // Most runs have up to 5 digits, and one in four up to 59, more than an extended value can
      // hold. A run may also be empty, which gives texts such as "@5" or a lone sign.
      Template += DigitRun(Below(4) == 0 ? Below(60) : Below(6));
      if (Below(2) == 0)
        Template += "@" + DigitRun(Below(4) == 0 ? Below(60) : Below(6));
      if (Below(2) == 0) {
        Template += Below(2) == 0 ? "e" : "E";
        if (Below(2) == 0)
          Template += Below(2) == 0 ? "-" : "+";
        // Random digits would seldom hit these edges: 308 and 324 at the ends of a double's range,
        // 4932 and 4951 at those of an extended value, and 5000, which is refused for any digits
        // before it.
        static const char* const Exponents[] = {"", "0", "9", "49", "307", "308", "324", "325", "499", "500",
                                                "4931", "4932", "4933", "4950", "4951", "4965", "5000", "00499"};
        Template += Below(2) == 0 ? std::string(Exponents[Below(std::size(Exponents))]) : DigitRun(Below(5));
      }
      Template += std::string(Below(3), ' ');
      if (Below(10) == 0) {
        // The added 1 lets the piece also go after the last character, and keeps the argument of
        // Below from being zero when the template is empty.
        const std::size_t At = Below(Template.size() + 1);
        Template.insert(At, Pieces[Below(std::size(Pieces))]);
      }
    }
    const std::string Text = Spell(Template, Sep);
    const auto Expected = Reference::ExpectedExtended(Text, Sep.Text);
    if (!Expected.Known)
      continue;
    // Value is filled only when the conversion returns. After an error it must not be read, which
    // is what Converted guards.
    TExtendedBits Value;
    bool Converted = true;
    try {
      Value = ExtendedBits(TextToExtended(Text, Sep.Text));
    } catch (const EConvertError&) {
      Converted = false;
    }
    // The order matters: the value is dereferenced only once both sides are known to have accepted
    // the text. When both refuse it they agree, and no bits are compared.
    const bool Agrees = Converted == Expected.Value.has_value() && (!Converted || Value == *Expected.Value);
    if (!Agrees) {
      ++Mismatches;
      ADD_FAILURE() << "text " << Quote(Text) << " with the " << Sep.Name << "\n  expected "
                    << (Expected.Value ? ShowValue(*Expected.Value) : "a conversion error") << "\n  actual "
                    << (Converted ? ShowValue(Value) : "a conversion error");
    }
  }
}

} // namespace
