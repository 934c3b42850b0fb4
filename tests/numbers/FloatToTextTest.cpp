#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/numbers/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using ConversionTest::Quote;
using ConversionTest::Separators;
using ConversionTest::ShowValue;
using ConversionTest::Spell;
using Reference::Same;

namespace {

struct TFormatRow {
  double Value;
  const char* Text;  // '@' the separator
};

const TFormatRow FormatRows[] = {
    // Value                          Text
    {21.0,                            "21"},
    {37.5,                            "37@5"},
    {1.0 / 3,                         "0@333333333333333"},
    {2.0 / 3,                         "0@666666666666667"},
    {0.0001,                          "0@0001"},
    {0.00001,                         "1E-5"},
    {1e15,                            "1E15"},
    {0.0,                             "0"},
    {-0.0,                            "0"},
    {1.0,                             "1"},
    {10.0,                            "10"},
    {100.0,                           "100"},
    {15.0,                            "15"},
    {0.5,                             "0@5"},
    {-0.5,                            "-0@5"},
    {-21.0,                           "-21"},
    {-2.5,                            "-2@5"},
    {0.1 + 0.2,                       "0@3"},
    // The fixed/scientific switch: E from -3 to 15 is fixed.
    {0.001,                           "0@001"},
    {0.00012345,                      "0@00012345"},
    {0.000012345,                     "1@2345E-5"},
    {-0.00001,                        "-1E-5"},
    {9.9999999999999995e-5,           "0@0001"},               // rounds up into fixed notation
    {9.99999999999999e-5,             "9@99999999999999E-5"},
    {1e14,                            "100000000000000"},
    {123456789012345.0,               "123456789012345"},
    {999999999999999.0,               "999999999999999"},
    {999999999999999.375,             "999999999999999"},
    {999999999999999.5,               "1E15"},                 // rounds up out of fixed notation
    {-999999999999999.5,              "-1E15"},
    {1234567890123456.0,              "1@23456789012346E15"},
    {4.5e15,                          "4@5E15"},
    {1e16,                            "1E16"},
    {12345678901234567890.0,          "1@23456789012346E19"},
    {9223372036854775808.0,           "9@22337203685478E18"},
    // A 16th digit of exactly 5 rounds away from zero, not to even.
    {123456789012344.5,               "123456789012345"},
    {855123502660582.5,               "855123502660583"},
    {-855123502660582.5,              "-855123502660583"},
    {0.125,                           "0@125"},
    // The 18 digits come from the scaled value rounded in extended precision:
    // 24419654.841671749949... scales to ...7499.4945, which extended holds
    // as ...7499.5 and rounds to even, ...7500.
    {0x1.749d46d777cccp+24,           "24419654@8416718"},
    // Scaling gave 19 digits, ...82949947.6 -> ...829499.5 after the
    // division, rounded again to even: ...829500.
    {0x1.b0fe4e33988c5p-4,            "0@10571127459983"},
    // Large and small exponents, denormals, the ends of the range.
    {1e21,                            "1E21"},
    {1e22,                            "1E22"},
    {1e23,                            "1E23"},
    {1e100,                           "1E100"},
    {-1e100,                          "-1E100"},
    {1e-100,                          "1E-100"},
    {1.5e-300,                        "1@5E-300"},
    {DBL_MAX,                         "1@79769313486232E308"},
    {-DBL_MAX,                        "-1@79769313486232E308"},
    {DBL_MIN,                         "2@2250738585072E-308"},
    {0x0.fffffffffffffp-1022,         "2@2250738585072E-308"},  // largest denormal
    {0x1p-1074,                       "4@94065645841247E-324"},  // smallest denormal
    {-0x1p-1074,                      "-4@94065645841247E-324"},
    {0x3p-1074,                       "1@48219693752374E-323"},
    {1e-320,                          "9@99988867182683E-321"},
};

TEST(FloatToText, TableOfValues)
{
  for (const auto& Row : FormatRows) {
    for (const auto& Sep : Separators) {
      const std::string Expected = Spell(Row.Text, Sep);
      EXPECT_EQ(FloatToText(Row.Value, Sep.Text), Expected) << "value " << ShowValue(Row.Value) << " with the " << Sep.Name;
    }
  }
}

// Nothing in the program passes these, but a caption must never crash.
TEST(FloatToText, NotANumberAndInfinities)
{
  const struct {
    double Value;
    const char* Text;
  } Rows[] = {
      {std::numeric_limits<double>::quiet_NaN(),      "NAN"},
      {-std::numeric_limits<double>::quiet_NaN(),     "NAN"},
      {std::numeric_limits<double>::signaling_NaN(),  "NAN"},
      {std::numeric_limits<double>::infinity(),       "INF"},
      {-std::numeric_limits<double>::infinity(),      "-INF"},
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(FloatToText(Row.Value, ","), Row.Text) << ShowValue(Row.Value);
}

// Every power of ten and its neighbours, the values where the number of
// digits and the notation change.
TEST(FloatToText, AroundEveryPowerOfTen)
{
  for (int Power = -323; Power <= 308; ++Power) {
    const std::string Text = "1e" + std::to_string(Power);
    const double Exact = std::strtod(Text.c_str(), nullptr);
    for (const double Value : {std::nextafter(Exact, 0.0), Exact, std::nextafter(Exact, HUGE_VAL)}) {
      if (Value == 0)
        continue;
      const std::string Written = FloatToText(Value, ",");
      const auto Read = Reference::ReadGeneralFormat(Written, ",");
      ASSERT_TRUE(Read.has_value()) << "value " << ShowValue(Value) << " written " << Quote(Written);
      bool Found = false;
      for (const auto& Candidate : Reference::FifteenDigitCandidates(Value))
        Found = Found || Candidate == *Read;
      EXPECT_TRUE(Found) << "value " << ShowValue(Value) << " written " << Quote(Written);
    }
  }
}

// Random doubles: the text is of the general format, its digits are the value
// rounded to 15 digits as worked out from the C library's exact digits, and
// TextToDouble reads it back as strtold does that 15-digit number (rounded
// to extended, then to double).
TEST(FloatToText, RoundTripsThroughFifteenDigits)
{
  std::mt19937_64 Random(42);
  int Failures = 0;
  for (int Case = 0; Case < 300000 && Failures < 20; ++Case) {
    double Value = 0;
    switch (Case % 3) {
      case 0: {  // any bit pattern
        const std::uint64_t Bits = Random();
        std::memcpy(&Value, &Bits, sizeof Value);
        if (!std::isfinite(Value))
          continue;
        break;
      }
      case 1:  // where the notation changes
        Value = static_cast<double>(Random() >> 11);
        Value = std::ldexp(Value, static_cast<int>(Random() % 120) - 120);
        break;
      default:  // costs as people type them: a few digits and a fraction
        Value = static_cast<double>(Random() % 100000000);
        Value /= std::pow(10.0, static_cast<double>(Random() % 9));
        break;
    }
    const auto& Sep = Separators[static_cast<std::size_t>(Case) % Separators.size()];
    const std::string Written = FloatToText(Value, Sep.Text);
    const auto Read = Reference::ReadGeneralFormat(Written, Sep.Text);
    const auto Candidates = Reference::FifteenDigitCandidates(Value);
    const Reference::TDecimal* Match = nullptr;
    if (Read)
      for (const auto& Candidate : Candidates)
        if (Candidate == *Read)
          Match = &Candidate;
    if (Match == nullptr) {
      ++Failures;
      ADD_FAILURE() << "value " << ShowValue(Value) << " with the " << Sep.Name << "\n  written  " << Quote(Written)
                    << "\n  expected " << Reference::Show(Candidates.front());
      continue;
    }
    const auto Digits = Reference::ExpectedExtended(Match->CText(), ".");
    if (!Digits.Known)
      continue;
    const double Expected = Reference::ExtendedToDoubleReference(*Digits.Value);
    if (std::isinf(Expected)) {  // rounded above the largest double: see ReadingBackTheLargestDoubleOverflows
      EXPECT_THROW(TextToDouble(Written, Sep.Text), EOverflow) << Quote(Written);
      continue;
    }
    const double Back = TextToDouble(Written, Sep.Text);
    if (!Same(Back, Expected)) {
      ++Failures;
      ADD_FAILURE() << "text " << Quote(Written) << "\n  expected " << ShowValue(Expected) << "\n  actual   "
                    << ShowValue(Back);
    }
  }
}

// Fifteen digits of the largest doubles round up past the largest double, so
// such a caption, typed back into an entry, is an overflow and not a number
// near it.
TEST(FloatToText, ReadingBackTheLargestDoubleOverflows)
{
  for (const double Value : {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0)}) {
    const std::string Written = FloatToText(Value, ",");
    EXPECT_THROW(TextToDouble(Written, ","), EOverflow) << Quote(Written);
  }
  // 1.79769313486231E308 is the largest caption that reads back.
  const double Largest = 1.79769313486231e308;
  EXPECT_EQ(FloatToText(Largest, ","), "1,79769313486231E308");
  EXPECT_TRUE(Same(TextToDouble(FloatToText(Largest, ","), ","), Largest));
}

} // namespace
