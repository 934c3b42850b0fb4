/*
 * Pins down the conversions between text and 32-bit signed integers: which texts TextToInteger
 * takes, the value each gives, and the wording of the EConvertError for the rest. Most tests walk
 * a table row by row; one sweeps bit patterns and checks IntegerToText beside TextToInteger.
 * Refusals are judged by the whole message, caught in place or fetched through ConvertErrorOf. The
 * tests change no shared state, so they can run in any order.
 */
#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/numbers/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using ConversionTest::ConvertErrorOf;
using ConversionTest::Quote;

namespace {

// Text ends at its first NUL, so a text with an embedded NUL cannot be a row here.
struct TIntegerRow {
  const char* Text;
  bool Accepted;
  // Read only when Accepted is true; the 0 in failing rows is filler. The lowest value is written
  // -2147483647 - 1 because 2147483648 does not fit a 32-bit int literal.
  std::int32_t Value;
};

constexpr bool Accepted = true;
constexpr bool Fails = false;

// Texts are the entries' whole texts; a failing row's message must quote it.
const TIntegerRow IntegerRows[] = {
    // Text                      Accepted  Value
    {"0",                        Accepted, 0},
    {"42",                       Accepted, 42},
    {"+0",                       Accepted, 0},
    {"-0",                       Accepted, 0},
    {"  -7",                     Accepted, -7},
    {" 7",                       Accepted, 7},
    {"+2147483647",              Accepted, 2147483647},
    {"-2147483648",              Accepted, -2147483647 - 1},
    {"0000000000002147483647",   Accepted, 2147483647},
    {"-0000000000002147483648",  Accepted, -2147483647 - 1},
    {"007",                      Accepted, 7},
    {"$A",                       Accepted, 10},
    {"$a",                       Accepted, 10},
    {"$FFFFFFFF",                Accepted, -1},
    {"$ffffffff",                Accepted, -1},
    {"$0000000000FFFFFFFF",      Accepted, -1},
    {"x10",                      Accepted, 16},
    {"X80000000",                Accepted, -2147483647 - 1},
    {"0x7fffffff",               Accepted, 2147483647},
    {"0X7FFFFFFF",               Accepted, 2147483647},
    {"0x0",                      Accepted, 0},
    {"  $1",                     Accepted, 1},
    {"$DeadBeef",                Accepted, -559038737},

    {"",                         Fails,    0},
    {" ",                        Fails,    0},
    {"7 ",                       Fails,    0},
    {" 7 ",                      Fails,    0},
    {"\t7",                      Fails,    0},
    {"7\n",                      Fails,    0},
    {"\xC2\xA0" "7",             Fails,    0},  // no-break space
    {"+",                        Fails,    0},
    {"-",                        Fails,    0},
    {"+-7",                      Fails,    0},
    {"--7",                      Fails,    0},
    {"- 7",                      Fails,    0},
    {"2147483648",               Fails,    0},
    {"-2147483649",              Fails,    0},
    {"4294967296",               Fails,    0},
    {"99999999999999999999",     Fails,    0},
    {"$",                        Fails,    0},
    {"x",                        Fails,    0},
    {"0x",                       Fails,    0},
    {"-$1",                      Fails,    0},
    {"+$1",                      Fails,    0},
    {"-0x1",                     Fails,    0},
    {"$100000000",               Fails,    0},
    {"0x1FFFFFFFF",              Fails,    0},
    {"$G",                       Fails,    0},
    {"$ 1",                      Fails,    0},
    {"0 x1",                     Fails,    0},
    {"00x1",                     Fails,    0},
    {"0b101",                    Fails,    0},
    {"#10",                      Fails,    0},
    {"&H10",                     Fails,    0},
    {"1e3",                      Fails,    0},
    {"1,0",                      Fails,    0},
    {"1.0",                      Fails,    0},
    {"1 000",                    Fails,    0},
    {"\xD9\xA1",                 Fails,    0},  // Arabic-Indic digit one
    {"7x",                       Fails,    0},
};

// The rows fix the grammar: leading spaces, then either decimal digits with an optional sign, or
// unsigned hex after $, x or 0x in either case. Hex gives a bit pattern, so $FFFFFFFF is -1, while
// decimal 4294967296 and even 2147483648 are refused. Leading zeros do not count towards the
// width.
TEST(TextToInteger, TableOfTexts)
{
  for (const auto& Row : IntegerRows) {
    // All rows share the same assertions, so the trace is what tells which text failed.
    SCOPED_TRACE("text " + Quote(Row.Text));
    if (Row.Accepted) {
      // An unexpected refusal becomes an ordinary failure showing its message, and the loop goes
      // on to the next row.
      try {
        EXPECT_EQ(TextToInteger(Row.Text), Row.Value);
      } catch (const EConvertError& Error) {
        ADD_FAILURE() << "expected " << Row.Value << ", raised: " << Error.Message();
      }
    } else {
      try {
        const std::int32_t Value = TextToInteger(Row.Text);
        // Reached only when the conversion returns instead of raising.
        ADD_FAILURE() << "expected EConvertError, got " << Value;
      } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message(), "'" + std::string(Row.Text) + "' is not a valid integer value");
      }
    }
  }
}

// The text goes into the message as data: a format directive in it must come
// out as it stands, not be expanded (or read memory, as %s and %n would).
TEST(TextToInteger, MessageQuotesTheTextVerbatim)
{
  const struct {
    const char* Text;
    const char* Message;
  } Rows[] = {
      {"",          "'' is not a valid integer value"},
      {"7 ",        "'7 ' is not a valid integer value"},
      {"%s",        "'%s' is not a valid integer value"},
      {"%n%n%n",    "'%n%n%n' is not a valid integer value"},
      {"%d%x%%",    "'%d%x%%' is not a valid integer value"},
      {"'",         "''' is not a valid integer value"},
      {"семь",      "'семь' is not a valid integer value"},
  };
  // If nothing is raised, the result holds no message and compares unequal to the expected text,
  // so a wrongly accepted text fails too.
  for (const auto& Row : Rows)
    EXPECT_EQ(ConvertErrorOf([&] { TextToInteger(Row.Text); }), Row.Message) << "text " << Quote(Row.Text);

  // An embedded NUL does not cut the quoted text short.
  const std::string WithNul("1\0002", 3);
  // WithNul is three characters, '1', NUL and '2': the octal escape takes three digits, and the
  // explicit length keeps what follows the NUL.
  EXPECT_EQ(ConvertErrorOf([&] { TextToInteger(WithNul); }), "'" + WithNul + "' is not a valid integer value");
}

// An entry can hold a megabyte; the digits must be read without overflowing
// any accumulator and in one pass.
TEST(TextToInteger, MegabyteTexts)
{
  constexpr std::size_t Megabyte = 1 << 20;
  const struct {
    const char* Name;
    // A std::string, since these texts are built at run time.
    std::string Text;
    bool Accepted;
    std::int32_t Value;
  } Rows[] = {
      {"ones",                 std::string(Megabyte, '1'),                       Fails,    0},
      {"nines after a sign",   "-" + std::string(Megabyte, '9'),                 Fails,    0},
      {"hex digits",           "$" + std::string(Megabyte, 'F'),                 Fails,    0},
      {"spaces",               std::string(Megabyte, ' '),                       Fails,    0},
      {"seven then spaces",    "7" + std::string(Megabyte, ' '),                 Fails,    0},
      {"leading zeros",        std::string(Megabyte, '0') + "7",                 Accepted, 7},
      {"leading hex zeros",    "0x" + std::string(Megabyte, '0') + "FFFFFFFF",   Accepted, -1},
      {"leading spaces",       std::string(Megabyte, ' ') + "-2147483648",       Accepted, -2147483647 - 1},
  };
  for (const auto& Row : Rows) {
    // Traces the short name, as the text itself would put a megabyte in the log.
    SCOPED_TRACE(Row.Name);
    if (Row.Accepted) {
      EXPECT_EQ(TextToInteger(Row.Text), Row.Value);
    } else {
      const auto Message = ConvertErrorOf([&] { TextToInteger(Row.Text); });
      // Must stop the test here: the next check dereferences Message, which is empty when the text
      // was accepted.
      ASSERT_TRUE(Message.has_value()) << "accepted";
      // Compares inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a
      // mismatch.
      EXPECT_TRUE(*Message == "'" + Row.Text + "' is not a valid integer value")
          << "the message does not quote the whole text";
    }
  }
}

// Every value at the ends of the range and around the powers of two, written
// in decimal and in hex, reads back as itself.
TEST(TextToInteger, BoundariesInBothNotations)
{
  for (int Shift = 0; Shift < 32; ++Shift) {
    // Unsigned, so that shifting into bit 31 and the arithmetic below wrap in a defined way.
    const auto Bit = static_cast<std::uint32_t>(1) << Shift;
    // With Shift 4 the values are 15, 16, 17, -17 and -16; with Shift 31, Bit - 1 is the highest
    // value and Bit the lowest.
    for (const std::uint32_t Pattern : {Bit - 1, Bit, Bit + 1, ~Bit, 0u - Bit}) {
      const auto Value = static_cast<std::int32_t>(Pattern);
      // The longest text, such as $80000000, takes 10 bytes with its NUL.
      char Hex[16];
      std::snprintf(Hex, sizeof Hex, "$%X", Pattern);
      EXPECT_EQ(TextToInteger(Hex), Value) << Hex;
      // std::to_string serves as the independent reference for decimal, both as input here and as
      // expected output below.
      EXPECT_EQ(TextToInteger(std::to_string(Value)), Value) << Value;
      EXPECT_EQ(IntegerToText(Value), std::to_string(Value));
    }
  }
}

// The lowest value matters most: its magnitude does not fit in 32 signed bits, so negating it
// first would overflow.
TEST(IntegerToText, TableOfValues)
{
  const struct {
    std::int32_t Value;
    const char* Text;
  } Rows[] = {
      {0,                   "0"},
      {7,                   "7"},
      {-7,                  "-7"},
      {1000000,             "1000000"},
      {2147483647,          "2147483647"},
      {-2147483647 - 1,     "-2147483648"},
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(IntegerToText(Row.Value), Row.Text) << "value " << Row.Value;
}

} // namespace
