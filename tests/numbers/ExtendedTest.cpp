// The extended format's arithmetic: its edges as table rows with exact
// results, checked on the portable type and, where the CPU has it, on the x87
// unit (so the rows themselves are known to be right); then, on x86, the
// portable type against the x87 unit over a million random cases for every
// operation.

#include "text/Errors.h"
#include "numbers/BitCast.h"
#include "numbers/Extended.h"
#include "tests/numbers/ExtendedTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>

using ExtendedTest::BitsText;
using ExtendedTest::ParseBits;

namespace {

// The two kinds of extended value, behind one face for the tables.
template <class T>
struct TKind;

// The primary template is only declared, so a table function instantiated for a type without a
// specialisation fails to compile. Each specialisation gives the name for failure messages and the
// way to and from TExtendedBits.
template <>
struct TKind<TPortableExtended> {
  static constexpr const char* Name = "portable";
  static TPortableExtended FromBits(const TExtendedBits& Bits) { return TPortableExtended::FromBits(Bits); }
  static TExtendedBits Bits(const TPortableExtended& Value) { return Value.Bits(); }
};

#if BREAD_X87_LONG_DOUBLE
// Defined only where BREAD_X87_LONG_DOUBLE is set, because elsewhere long double need not have
// this format. It must offer the same three members as the portable specialisation, since the
// table functions are written once for both.
template <>
struct TKind<long double> {
  static constexpr const char* Name = "x87";
  static long double FromBits(const TExtendedBits& Bits) { return X87FromBits(Bits); }
  static TExtendedBits Bits(long double Value) { return X87Bits(Value); }
};
#endif

// Goes through ParseBits, which rounds nothing. A mistyped operand with too many bits throws
// std::invalid_argument and fails the test instead of quietly becoming a neighbouring value.
template <class T>
T Value(const char* Text)
{
  return TKind<T>::FromBits(ParseBits(Text));
}

// Results are compared as these spellings, not with the type's own ==. That keeps -0 apart from 0
// and lets a NaN match an expected NaN, sign and significand included.
template <class T>
std::string Show(const T& Value)
{
  return BitsText(TKind<T>::Bits(Value));
}

// Seventeen significant digits identify a double uniquely, and %a adds its exact bits. Each form
// takes at most 24 characters, so 64 bytes hold both with the punctuation.
std::string ShowDouble(double Value)
{
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.17g (%a)", Value, Value);
  return Buffer;
}

// ---------------------------------------------------------------------------
// Edges, as table rows.

enum class TOp { Add, Sub, Mul, Div };

// Being a template, this runs the same operator on either kind of value. The four cases cover TOp;
// the return after the switch only gives the function a value on a path that no enumerator takes.
template <class T>
T Apply(TOp Op, const T& A, const T& B)
{
  switch (Op) {
  case TOp::Add: return A + B;
  case TOp::Sub: return A - B;
  case TOp::Mul: return A * B;
  case TOp::Div: return A / B;
  }
  return A;
}

constexpr TOp Add = TOp::Add, Sub = TOp::Sub, Mul = TOp::Mul, Div = TOp::Div;

// One exact operation, A Op B, with the operand order kept as written: it matters for Sub and Div,
// and the NaN rows test both positions. Name appears only in the failure message.
struct TArithmeticRow {
  const char* Name;
  TOp Op;
  const char* A;
  const char* B;
  const char* Result;
};

// 2^-64 is half the last place of 1; the largest value is 0x1.fffffffffffffffep+16383,
// the smallest normal 0x1p-16382, the smallest subnormal 0x1p-16445.
// clang-format off
const TArithmeticRow ArithmeticRows[] = {
  // Name                                   Op   A                                  B                               Result
  {"TieRoundsDownToEven",                   Add, "0x1p+0",                          "0x1p-64",                      "0x1p+0"},
  {"TieRoundsUpToEven",                     Add, "0x1.0000000000000002p+0",         "0x1p-64",                      "0x1.0000000000000004p+0"},
  {"AboveTieRoundsUp",                      Add, "0x1p+0",                          "0x1.00000000000001p-64",       "0x1.0000000000000002p+0"},
  {"BelowTieRoundsDown",                    Sub, "0x1.0000000000000002p+0",         "0x1.00000000000001p-64",       "0x1p+0"},
  {"TieBelowOneRoundsToEven",               Sub, "0x1p+0",                          "0x1p-65",                      "0x1p+0"},
  {"StickyBitBreaksTheTie",                 Sub, "0x1p+0",                          "0x1.0000000000000002p-65",     "0x1.fffffffffffffffep-1"},
  {"FarBelowRoundsBack",                    Sub, "0x1p+0",                          "0x1p-1000",                    "0x1p+0"},
  {"CarryIntoNextPower",                    Add, "0x1.fffffffffffffffep+0",         "0x1p-63",                      "0x1p+1"},
  {"CancellationIsExact",                   Sub, "0x1.0000000000000002p+0",         "0x1p+0",                       "0x1p-63"},
  {"ProductTieRoundsUpToEven",              Mul, "0x1.0000000000000002p+0",         "0x1.8p+0",                     "0x1.8000000000000004p+0"},
  {"ProductTieRoundsDownToEven",            Mul, "0x1.0000000000000006p+0",         "0x1.8p+0",                     "0x1.8000000000000008p+0"},
  {"QuotientRounds",                        Div, "0x1p+0",                          "0x1.8p+1",                     "0x1.5555555555555556p-2"},
  {"QuotientExact",                         Div, "0x1.8p+3",                        "0x1p+2",                       "0x1.8p+1"},
  // Signs of zero: cancellation gives +0, -0 only from -0 + -0 and signed products.
  {"CancellationIsPositiveZero",            Sub, "0x1.8p+3",                        "0x1.8p+3",                     "0"},
  {"NegativeCancellationIsPositiveZero",    Add, "-0x1p+0",                         "0x1p+0",                       "0"},
  {"NegativeZeroPlusNegativeZero",          Add, "-0",                              "-0",                           "-0"},
  {"NegativeZeroPlusZero",                  Add, "-0",                              "0",                            "0"},
  {"NegativeZeroMinusZero",                 Sub, "-0",                              "0",                            "-0"},
  {"ZeroMinusNegativeZero",                 Sub, "0",                               "-0",                           "0"},
  {"ZeroTimesNegative",                     Mul, "0",                               "-0x1.8p+3",                    "-0"},
  {"NegativeZeroTimesNegativeZero",         Mul, "-0",                              "-0",                           "0"},
  {"ZeroDividedByNegative",                 Div, "0",                               "-0x1p+0",                      "-0"},
  // Overflow: to infinity once the rounded value is beyond the largest.
  {"ProductOverflows",                      Mul, "0x1.fffffffffffffffep+16383",     "0x1p+1",                       "inf"},
  {"SumAtHalfUlpAboveLargestOverflows",     Add, "0x1.fffffffffffffffep+16383",     "0x1p+16319",                   "inf"},
  {"SumBelowHalfUlpAboveLargestStays",      Add, "0x1.fffffffffffffffep+16383",     "0x1.fffffffffffffffep+16318",  "0x1.fffffffffffffffep+16383"},
  {"NegativeProductOverflows",              Mul, "-0x1p+16383",                     "0x1p+1",                       "-inf"},
  {"QuotientOverflows",                     Div, "0x1p+16383",                      "0x1p-1",                       "inf"},
  // Underflow: subnormals, rounded once, straight from the exact value.
  {"ProductBecomesSubnormal",               Mul, "0x1p-16382",                      "0x1.8p-1",                     "0x0.cp-16382"},
  {"ProductRoundsToSmallestSubnormal",      Mul, "0x1p-16445",                      "0x1.8p-1",                     "0x1p-16445"},
  {"HalfTheSmallestIsTieToZero",            Mul, "0x1p-16445",                      "0x1p-1",                       "0"},
  {"NegativeHalfTheSmallestIsNegativeZero", Mul, "-0x1p-16445",                     "0x1p-1",                       "-0"},
  {"ThreeHalvesOfSmallestTieToTwo",         Mul, "0x1p-16445",                      "0x1.8p+0",                     "0x1p-16444"},
  {"SubnormalRoundsUpToSmallestNormal",     Mul, "0x0.fffffffffffffffep-16382",     "0x1.0000000000000002p+0",      "0x1p-16382"},
  {"SubnormalSumReachesSmallestNormal",     Add, "0x0.fffffffffffffffep-16382",     "0x1p-16445",                   "0x1p-16382"},
  {"SubnormalDifferenceIsExact",            Sub, "0x1p-16382",                      "0x1p-16445",                   "0x0.fffffffffffffffep-16382"},
  {"SubnormalTimesLargeIsNormal",           Mul, "0x0.0000000000000006p-16382",     "0x1p+16000",                   "0x1.8p-444"},
  {"QuotientIntoSubnormals",                Div, "0x1p-16382",                      "0x1p+63",                      "0x1p-16445"},
  {"QuotientBelowHalfSmallestIsZero",       Div, "0x1p-16382",                      "0x1p+65",                      "0"},
  // Infinities and NaN.
  {"InfinityMinusInfinityIsDefaultNaN",     Sub, "inf",                             "inf",                          "-nan(0xc000000000000000)"},
  {"InfinityTimesZeroIsDefaultNaN",         Mul, "inf",                             "0",                            "-nan(0xc000000000000000)"},
  {"ZeroDividedByZeroIsDefaultNaN",         Div, "0",                               "-0",                           "-nan(0xc000000000000000)"},
  {"DivisionByZeroIsInfinite",              Div, "-0x1p+0",                         "0",                            "-inf"},
  {"InfinityPlusFiniteIsInfinity",          Add, "-inf",                            "0x1p+16383",                   "-inf"},
  {"FiniteOverInfinityIsZero",              Div, "0x1p+0",                          "-inf",                         "-0"},
  {"QuietNaNPassesThrough",                 Add, "0x1p+0",                          "nan(0xc000000000000123)",      "nan(0xc000000000000123)"},
  {"NaNKeepsItsSignThroughSubtraction",     Sub, "0x1p+0",                          "-nan(0xc000000000000123)",     "-nan(0xc000000000000123)"},
  {"SignallingNaNComesOutQuiet",            Mul, "nan(0x8000000000000123)",         "0x1p+0",                       "nan(0xc000000000000123)"},
  {"QuietNaNWinsOverSignalling",            Add, "nan(0x8000000000000fff)",         "-nan(0xc000000000000001)",     "-nan(0xc000000000000001)"},
  {"LargerSignificandWins",                 Div, "nan(0xc000000000000001)",         "-nan(0xc000000000000002)",     "-nan(0xc000000000000002)"},
  {"EqualSignificandsPositiveWins",         Add, "-nan(0xc000000000000005)",        "nan(0xc000000000000005)",      "nan(0xc000000000000005)"},
};
// clang-format on

template <class T>
void CheckArithmeticRows()
{
  for (const TArithmeticRow& Row : ArithmeticRows) {
    // The tie rows show the rounding rule. 1 + 2^-64 lies halfway between 1 and 1 + 2^-63 and goes
    // to 1, whose last bit is even. Starting from 1 + 2^-63, the same addend is again a tie, but
    // now the even neighbour is above, at 1 + 2^-62.
    const T Result = Apply(Row.Op, Value<T>(Row.A), Value<T>(Row.B));
    // The expected text is parsed and spelled again, so a row may use a readable form that
    // BitsText would not write. "0x1p-16445" has significand 1 and exponent field 0, and both
    // sides then read "0x0.0000000000000002p-16382".
    EXPECT_EQ(Show(Result), BitsText(ParseBits(Row.Result))) << TKind<T>::Name << ": " << Row.Name;
  }
}

// ---------------------------------------------------------------------------
// Into the format.

struct TFromDoubleRow {
  // Each double has an exact extended counterpart, so Result is the value of the double itself and
  // not of the decimal literal: the row for 0.1 expects 0x1.999999999999ap-4.
  double Value;
  const char* Result;
};

// A NaN's 52 fraction bits move up by 11 places, since the extended significand has 63 bits below
// its integer bit against the double's 52. The payload bit 1 therefore becomes 0x800, and the
// quiet bit lands at bit 62, giving 0xc000000000000800.
const TFromDoubleRow FromDoubleRows[] = {
    {0.0,                                       "0"},
    {-0.0,                                      "-0"},
    {1.5,                                       "0x1.8p+0"},
    {0.1,                                       "0x1.999999999999ap-4"},
    {DBL_MAX,                                   "0x1.fffffffffffffp+1023"},
    {DBL_MIN,                                   "0x1p-1022"},
    {0x1p-1074,                                 "0x1p-1074"},            // a double subnormal is an extended normal
    {-0x0.fffffffffffffp-1022,                  "-0x1.ffffffffffffep-1023"},
    {std::numeric_limits<double>::infinity(),   "inf"},
    {-std::numeric_limits<double>::infinity(),  "-inf"},
    {BitCast<double>(0x7FF8000000000001ull), "nan(0xc000000000000800)"},
    {BitCast<double>(0xFFF0000000000001ull), "-nan(0xc000000000000800)"},  // signalling, made quiet
};

struct TFromIntegerRow {
  std::int64_t Value;  // an int32, or a uint64 when above its range
  const char* Result;
};

// The two limits exercise the sign handling: 2^31 - 1 needs 31 significant bits, while the
// magnitude of the minimum, 2^31, does not fit an int32, so a conversion cannot simply negate the
// value in its own type.
const TFromIntegerRow FromIntegerRows[] = {
    {0,                                          "0"},
    {1,                                          "0x1p+0"},
    {-7,                                         "-0x1.cp+2"},
    {std::numeric_limits<std::int32_t>::max(),   "0x1.fffffffcp+30"},
    {std::numeric_limits<std::int32_t>::min(),   "-0x1p+31"},
};

template <class T>
void CheckConversionsIn()
{
  // The casts pick the conversion under test by source type: double here, int32 in the next loop,
  // and uint64 in the two checks after it.
  for (const auto& Row : FromDoubleRows)
    EXPECT_EQ(Show(static_cast<T>(Row.Value)), BitsText(ParseBits(Row.Result))) << TKind<T>::Name << ": " << ShowDouble(Row.Value);
  for (const auto& Row : FromIntegerRows)
    EXPECT_EQ(Show(static_cast<T>(static_cast<std::int32_t>(Row.Value))), BitsText(ParseBits(Row.Result)))
        << TKind<T>::Name << ": " << Row.Value;
  // All 64 bits are set, which exactly fills the significand; passing through a double would round
  // it to 2^64. The expected text is compared directly here, so it must be in the form BitsText
  // writes, without trailing zeros.
  EXPECT_EQ(Show(static_cast<T>(std::uint64_t{0xFFFFFFFFFFFFFFFF})), "0x1.fffffffffffffffep+63") << TKind<T>::Name;
  // 10^18 lies between 2^59 and 2^60. The braced std::uint64_t selects the unsigned 64-bit
  // conversion whatever type the literal has.
  EXPECT_EQ(Show(static_cast<T>(std::uint64_t{1000000000000000000})), "0x1.bc16d674ec8p+59") << TKind<T>::Name;
}

// ---------------------------------------------------------------------------
// Out of the format: into a double (checked and unchecked) and to an integer.

enum class TEnding { Rounds, Overflow, InvalidOp };
constexpr TEnding Rounds = TEnding::Rounds, Overflow = TEnding::Overflow, InvalidOp = TEnding::InvalidOp;

// One value for both ways out. Rows ending in Overflow or InvalidOp are judged by the error
// message and by the kind of value the cast gives; their Result is a filler that is not read.
struct TToDoubleRow {
  const char* Name;
  const char* Value;
  TEnding Ending;
  double Result;  // what ExtendedToDouble returns; static_cast gives it too, or an infinity on overflow
};

// The midpoint between DBL_MAX and 2^1024 is 0x1.fffffffffffff8p+1023.
// clang-format off
const TToDoubleRow ToDoubleRows[] = {
  // Name                               Value                                 Ending     Result
  {"LargestDouble",                     "0x1.fffffffffffffp+1023",            Rounds,    DBL_MAX},
  {"JustBelowTheMidpointAboveLargest",  "0x1.fffffffffffff7fep+1023",         Rounds,    DBL_MAX},
  {"MidpointAboveLargestOverflows",     "0x1.fffffffffffff8p+1023",           Overflow,  0},
  {"NegativeMidpointOverflows",         "-0x1.fffffffffffff8p+1023",          Overflow,  0},
  {"TwiceLargestOverflows",             "0x1p+1024",                          Overflow,  0},
  {"LargestExtendedOverflows",          "0x1.fffffffffffffffep+16383",        Overflow,  0},
  {"InfinityPassesThrough",             "inf",                                Rounds,    HUGE_VAL},
  {"NegativeInfinityPassesThrough",     "-inf",                               Rounds,    -HUGE_VAL},
  {"NaNIsInvalid",                      "-nan(0xc000000000000000)",           InvalidOp, 0},
  {"TieRoundsToEvenDown",               "0x1.00000000000008p+0",              Rounds,    1.0},
  {"TieRoundsToEvenUp",                 "0x1.00000000000018p+0",              Rounds,    0x1.0000000000002p+0},
  {"AboveTieRoundsUp",                  "0x1.0000000000000802p+0",            Rounds,    0x1.0000000000001p+0},
  {"NegativeZeroStays",                 "-0",                                 Rounds,    -0.0},
  {"SmallestSubnormalDouble",           "0x1p-1074",                          Rounds,    0x1p-1074},
  {"HalfSmallestSubnormalTiesToZero",   "0x1p-1075",                          Rounds,    0.0},
  {"NegativeHalfSmallestIsNegativeZero","-0x1p-1075",                         Rounds,    -0.0},
  {"AboveHalfSmallestRoundsUp",         "0x1.0000000000000002p-1075",         Rounds,    0x1p-1074},
  {"SubnormalTieRoundsToEven",          "0x1.8p-1074",                        Rounds,    0x1p-1073},
  {"SubnormalRoundsUpToSmallestNormal", "0x1.ffffffffffffffp-1023",           Rounds,    DBL_MIN},
  {"ExtendedSubnormalIsZero",           "-0x1p-16445",                        Rounds,    -0.0},
};
// clang-format on

// How the checked rounding ends: the double, or the error with its message.
template <class T>
std::pair<TEnding, std::string> CheckedEnding(const T& Value, double& Result)
{
  // Result is assigned only when ExtendedToDouble returns, so on an error it keeps what the caller
  // put there; callers set it to zero first. Any other exception type passes through and fails the
  // test.
  try {
    Result = ExtendedToDouble(Value);
    return {TEnding::Rounds, ""};
  } catch (const EOverflow& Error) {
    return {TEnding::Overflow, Error.Message()};
  } catch (const EInvalidOp& Error) {
    return {TEnding::InvalidOp, Error.Message()};
  }
}

template <class T>
void CheckToDouble()
{
  for (const TToDoubleRow& Row : ToDoubleRows) {
    SCOPED_TRACE(std::string(TKind<T>::Name) + ": " + Row.Name);
    // The leading :: is needed: the new variable Value is already in scope inside its own
    // initialiser and would hide the function template of the same name.
    const T Value = ::Value<T>(Row.Value);
    const double Unchecked = static_cast<double>(Value);
    double Checked = 0;
    const auto [Ending, Message] = CheckedEnding(Value, Checked);
    EXPECT_EQ(Ending, Row.Ending) << Message;
    switch (Row.Ending) {
    case TEnding::Rounds:
      // The bits are compared because == treats -0.0 and 0.0 as equal. The row for -0x1p-1075, a
      // tie that rounds to zero, must give minus zero.
      EXPECT_EQ(BitCast<std::uint64_t>(Checked), BitCast<std::uint64_t>(Row.Result)) << ShowDouble(Checked);
      EXPECT_EQ(BitCast<std::uint64_t>(Unchecked), BitCast<std::uint64_t>(Row.Result));
      break;
    case TEnding::Overflow:
      EXPECT_EQ(Message, "Floating point overflow");
      EXPECT_EQ(Unchecked, std::signbit(Unchecked) ? -HUGE_VAL : HUGE_VAL);
      break;
    case TEnding::InvalidOp:
      EXPECT_EQ(Message, "Invalid floating point operation");
      // Only being a NaN is checked here; the sign and payload that the cast produces are compared
      // in the random test against the x87 unit.
      EXPECT_TRUE(std::isnan(Unchecked));
      break;
    }
  }
}

// The inputs are non-negative because the result is unsigned, and they stay below 2^64 so that the
// rounded value fits.
struct TNearestRow {
  const char* Value;
  std::uint64_t Result;
};

// Ties go to the even integer: 1.5 and 2.5 both give 2, and 3.5 gives 4. The row
// 0x1.0000000000000002p-1 is 1/2 + 2^-64 and must give 1; a detour through double would drop the
// small part, leave a tie and give 0.
const TNearestRow NearestRows[] = {
    {"0",                         0},
    {"0x1p-1",                    0},  // ties to even
    {"0x1.8p+0",                  2},
    {"0x1.4p+1",                  2},
    {"0x1.cp+1",                  4},
    {"0x1.0000000000000002p-1",   1},
    {"0x1.bc16d674ec7ffffp+59",   1000000000000000000},  // 10^18 - 0.5: to even
    {"0x1.bc16d674ec7fffdp+59",   999999999999999998},   // 10^18 - 1.5: to even
    {"0x1.fffffffffffffffep+63",  0xFFFFFFFFFFFFFFFF},
};

template <class T>
void CheckNearestInteger()
{
  for (const auto& Row : NearestRows)
    EXPECT_EQ(NearestInteger(Value<T>(Row.Value)), Row.Result) << TKind<T>::Name << ": " << Row.Value;
}

struct TCompareRow {
  const char* A;
  const char* B;
  int Order;  // -1 A < B, 0 equal, 1 A > B, 2 unordered
};

// These pairs sit where comparing exponent and significand as plain numbers goes wrong: the zeros
// differ in bits but are equal, negative values order opposite to their magnitudes, and a NaN is
// unordered even against the same bits.
const TCompareRow CompareRows[] = {
    {"0",                       "-0",                    0},
    {"0x1p+0",                  "0x1.0000000000000002p+0", -1},
    {"-0x1p+0",                 "-0x1.0000000000000002p+0", 1},
    {"0x0.fffffffffffffffep-16382", "0x1p-16382",        -1},
    {"-0x1p-16445",             "0",                     -1},
    {"-inf",                    "-0x1.fffffffffffffffep+16383", -1},
    {"inf",                     "inf",                   0},
    {"nan(0xc000000000000000)", "nan(0xc000000000000000)", 2},
    {"0x1p+0",                  "-nan(0xc000000000000000)", 2},
};

template <class T>
void CheckComparisons()
{
  for (const auto& Row : CompareRows) {
    const T A = Value<T>(Row.A), B = Value<T>(Row.B);
    const std::string What = std::string(TKind<T>::Name) + ": " + Row.A + " vs " + Row.B;
    // All six operators are checked on their own, since none can be derived by negating another
    // when a NaN is involved. With Order 2 the first five must be false and only != true.
    EXPECT_EQ(A < B, Row.Order == -1) << What;
    EXPECT_EQ(A > B, Row.Order == 1) << What;
    EXPECT_EQ(A <= B, Row.Order == -1 || Row.Order == 0) << What;
    EXPECT_EQ(A >= B, Row.Order == 1 || Row.Order == 0) << What;
    EXPECT_EQ(A == B, Row.Order == 0) << What;
    EXPECT_EQ(A != B, Row.Order != 0) << What;
  }
}

// Every table on both kinds of value.
template <class T>
class ExtendedEdges : public testing::Test {};

#if BREAD_X87_LONG_DOUBLE
using TKinds = testing::Types<TPortableExtended, long double>;
#else
using TKinds = testing::Types<TPortableExtended>;
#endif
// Every TYPED_TEST below is instantiated once per type in TKinds, so a type added there needs a
// TKind specialisation and the operations and conversions that the tables use.
TYPED_TEST_SUITE(ExtendedEdges, TKinds);

TYPED_TEST(ExtendedEdges, Arithmetic) { CheckArithmeticRows<TypeParam>(); }
TYPED_TEST(ExtendedEdges, ConversionsIn) { CheckConversionsIn<TypeParam>(); }
TYPED_TEST(ExtendedEdges, ToDouble) { CheckToDouble<TypeParam>(); }
TYPED_TEST(ExtendedEdges, NearestInteger) { CheckNearestInteger<TypeParam>(); }
TYPED_TEST(ExtendedEdges, Comparisons) { CheckComparisons<TypeParam>(); }

// The tables rest on these two helpers, so they get a check of their own: a spelling must survive
// the way to bits and back, and one that is not exactly a value must be refused.
TEST(ExtendedBitsSpelling, RoundTripsAndRefusesInexactSpellings)
{
  // These texts are already in the form BitsText writes; another spelling of the same value, such
  // as 0x1p-16445 for the smallest subnormal, would parse but come back different.
  for (const char* Text : {"0", "-0", "0x1p+0", "-0x1.8p-3", "0x1.fffffffffffffffep+16383", "0x1p-16382",
                           "0x0.0000000000000002p-16382", "inf", "-nan(0xc000000000000001)"})
    EXPECT_EQ(BitsText(ParseBits(Text)), Text);
  // The refusals in order: more than 64 significant bits, beyond the largest exponent, half the
  // smallest subnormal, no 0x prefix, no digits after the p, and a NaN whose significand is that
  // of infinity.
  for (const char* Text : {"0x1.00000000000000001p+0", "0x1p+16384", "0x1p-16446", "1.5", "0x1p", "nan(0x8000000000000000)"})
    EXPECT_THROW(ParseBits(Text), std::invalid_argument) << Text;
}

// ---------------------------------------------------------------------------
// The portable type against the x87 unit.

#if BREAD_X87_LONG_DOUBLE

constexpr int CasesPerOperation = 1000000;

// Each test builds its generator from a fixed seed, and std::mt19937_64 yields the same sequence
// everywhere, so a failing case comes back on every run. Adding, removing or moving a draw changes
// all the cases after it.
class TRandomValues {
public:
  explicit TRandomValues(std::uint64_t Seed) : Random(Seed) {}

  std::uint64_t Next() { return Random(); }
  // Gives a value from 0 to N - 1, and N must not be zero. The remainder's bias is negligible for
  // the small ranges used here. It replaces the standard distributions, whose results differ
  // between library implementations.
  std::uint64_t Below(std::uint64_t N) { return Random() % N; }

  // Canonical encodings, weighted towards where rounding is interesting.
  TExtendedBits Extended()
  {
    // Kind has sixteen values: a quarter of the draws take any exponent, a quarter lie near one,
    // and the eight special kinds get a sixteenth each. Branches may leave the integer bit wrong,
    // because Canonical settles it at the end.
    TExtendedBits Bits;
    Bits.Negative = (Random() & 1) != 0;
    const std::uint64_t Kind = Below(16);
    if (Kind < 4) {  // anything
      Bits.Exponent = static_cast<std::uint16_t>(Below(0x8000));
      Bits.Significand = Random();
    } else if (Kind < 8) {  // near one
      // Exponents run from 2^-70 to 2^70, so two such values are often close enough for their
      // 64-bit significands to overlap in a sum, and sometimes just too far apart.
      Bits.Exponent = static_cast<std::uint16_t>(16383 - 70 + Below(141));
      Bits.Significand = Random();
    } else if (Kind < 9) {  // subnormal or just above
      // Two draws in three have exponent field 0, the rest a field from 0 to 69. The random right
      // shift varies the number of leading zeros, so subnormals of all sizes occur.
      Bits.Exponent = static_cast<std::uint16_t>(Below(3) == 0 ? Below(70) : 0);
      Bits.Significand = Random() >> Below(64);
    } else if (Kind < 10) {  // near the top
      Bits.Exponent = static_cast<std::uint16_t>(0x7FFE - Below(70));
      Bits.Significand = Random();
    } else if (Kind < 11) {  // a power of two, or just above one: where a difference loses a place
      Bits.Exponent = static_cast<std::uint16_t>(16383 - 70 + Below(141));
      // The shift of 40 to 63 leaves between 24 bits and 1 bit at the bottom, so the value is at
      // most slightly above the power of two. Subtracting a little from it crosses into the range
      // below, where the last place is half as large.
      Bits.Significand = (std::uint64_t{1} << 63) | (Below(2) == 0 ? 0 : Random() >> (40 + Below(24)));
    } else if (Kind < 12) {  // few bits: exact products, sums and ties
      Bits.Exponent = static_cast<std::uint16_t>(16383 - 40 + Below(81));
      // Twelve random bits are placed at a shift from 0 to 51: at 51 they sit directly under the
      // integer bit, at 0 they fill the lowest places.
      Bits.Significand = (std::uint64_t{1} << 63) | ((Random() & 0xFFF) << (51 - Below(52)));
    } else if (Kind < 13) {  // a double
      const TExtendedBits FromDouble = X87Bits(static_cast<long double>(Double()));
      return FromDouble;
    } else if (Kind < 14) {  // zero
      Bits.Exponent = 0;
      Bits.Significand = 0;
    } else if (Kind < 15) {  // infinity
      Bits.Exponent = 0x7FFF;
      Bits.Significand = std::uint64_t{1} << 63;
    } else {  // NaN, quiet or signalling
      Bits.Exponent = 0x7FFF;
      // A shift by one leaves bit 62, the quiet bit, random; a shift by two clears it, so
      // signalling NaNs are the more frequent.
      Bits.Significand = (std::uint64_t{1} << 63) | (Random() >> (1 + Below(2)));
      // With all bits below the integer bit clear, the encoding would be infinity, so the lowest
      // bit is set to keep it a NaN.
      if ((Bits.Significand << 1) == 0)
        Bits.Significand |= 1;
    }
    return Canonical(Bits);
  }

  // A second operand made to meet the first: close in size, the same size
  // with its sign turned (cancellation), or just half a last place (ties).
  TExtendedBits Partner(const TExtendedBits& First)
  {
    TExtendedBits Bits = Extended();
    // For an infinity or a NaN closeness means nothing, so the partner is independent; for finite
    // values this happens half the time. Otherwise only parts of the drawn value are replaced.
    if (First.Exponent == 0x7FFF || Below(2) == 0)
      return Bits;
    const int Delta = static_cast<int>(Below(140)) - 70;
    switch (Below(5)) {
    case 0:
      // Delta runs from -70 to 69. The clamp keeps the exponent finite, since 0x7FFF would turn
      // the partner into an infinity or a NaN and anything outside the field would wrap in the
      // 16-bit cast.
      Bits.Exponent = static_cast<std::uint16_t>(std::clamp(First.Exponent + Delta, 0, 0x7FFE));
      break;
    case 4:  // just below the last place, where only the round and sticky bits are left of it
      Bits.Exponent = static_cast<std::uint16_t>(std::clamp(First.Exponent - 62 - static_cast<int>(Below(8)), 0, 0x7FFE));
      if (Below(2) == 0)  // its top bit and a bit far below: a tie that only the sticky bit breaks
        Bits.Significand = (std::uint64_t{1} << 63) | (Random() & 3);
      break;
    case 1:
      Bits = First;
      Bits.Negative = !Bits.Negative;
      // Adds -2 to 2 in wrapping unsigned arithmetic, so a sum cancels exactly or leaves one or
      // two last places. At a power of two the step down borrows from the integer bit:
      // 0x8000000000000000 less 1 becomes 0xFFFFFFFFFFFFFFFF once Canonical sets that bit again.
      Bits.Significand += Below(5) - 2;
      break;
    case 2:
      // Away from the clamp, the partner is a power of two 64, 63 or 62 exponents below the first
      // operand: half of its last place, one whole place, or two.
      Bits.Exponent = static_cast<std::uint16_t>(std::clamp(First.Exponent - 64 + static_cast<int>(Below(3)), 0, 0x7FFE));
      Bits.Significand = std::uint64_t{1} << 63;
      break;
    default:  // 1.5 or 1.25 times a power of two: ties in products of odd significands
      Bits.Exponent = static_cast<std::uint16_t>(std::clamp(16383 + Delta, 1, 0x7FFE));
      // These significands are 1.5 and 1.25. For example, (1 + 2^-63) x 1.5 is 1.5 + 2^-63 +
      // 2^-64, halfway between two neighbours.
      Bits.Significand = Below(2) == 0 ? 0xC000000000000000 : 0xA000000000000000;
      break;
    }
    return Canonical(Bits);
  }

  // (Each draw in a statement of its own, so that every compiler draws in the
  // same order.)
  double Double()
  {
    // Four kinds have one chance in six each, and the default takes the remaining two. Raw random
    // bits also bring in infinities and NaNs.
    switch (Below(6)) {
    case 0: return BitCast<double>(Random());
    case 1: return BitCast<double>(Random() >> 12);  // subnormal
    case 2: {
      // A 53-bit integer converts to double exactly, so any rounding happens in ldexp. The power
      // runs from -1100 to 1099, which reaches the subnormals at one end and overflows to infinity
      // at the other.
      const auto Significand = static_cast<double>(Random() >> 11);
      return std::ldexp(Significand, static_cast<int>(Below(2200)) - 1100);
    }
    case 3: return static_cast<double>(static_cast<std::int64_t>(Below(2000001)) - 1000000) / 100;
    default: {
      // The mask keeps the sign and the 52 fraction bits and clears the exponent field, which is
      // then filled to give magnitudes from 2^-60 to just under 2^60.
      const std::uint64_t SignAndFraction = Random() & 0x800FFFFFFFFFFFFFull;
      return BitCast<double>(SignAndFraction | ((1023 - 60 + Below(120)) << 52));
    }
    }
  }

  // Values whose double rounding is hard: ties, the double's subnormals and its top.
  TExtendedBits NearDoubleEdges()
  {
    TExtendedBits Bits = Extended();
    if (Bits.Exponent == 0x7FFF || Below(3) == 0)
      return Bits;
    switch (Below(3)) {
    case 0:  // the bits below the double's last place are exactly half, or next to it
      // A double keeps 53 of the 64 bits, so 11 fall away. They are set to 0x3FF, 0x400 or 0x401:
      // just below the half, exactly half, and just above it.
      Bits.Significand = (Bits.Significand & ~std::uint64_t{0x7FF}) | (0x400 + Below(3) - 1);
      break;
    case 1:
      // Magnitudes run from the smallest normal double, 2^-1022, down to about 2^-1081. That
      // passes through all the subnormals and below 2^-1075, where the result is zero.
      Bits.Exponent = static_cast<std::uint16_t>(16383 - 1022 - Below(60));
      break;
    default:
      // At 2^1023 the value overflows only if rounding carries it past DBL_MAX; at 2^1024 it
      // always does.
      Bits.Exponent = static_cast<std::uint16_t>(16383 + 1023 + Below(2));
      break;
    }
    return Canonical(Bits);
  }

private:
  // The integer bit is explicit in this format and must be clear for exponent field 0 and set for
  // any other. The x87 unit treats a nonzero exponent without that bit as an invalid operand, so
  // such encodings would not test arithmetic.
  static TExtendedBits Canonical(TExtendedBits Bits)
  {
    if (Bits.Exponent == 0)
      Bits.Significand &= ~(std::uint64_t{1} << 63);
    else
      Bits.Significand |= std::uint64_t{1} << 63;
    return Bits;
  }

  std::mt19937_64 Random;
};

// Counts the cases compared and reports the first few that differ.
class TDifferential {
public:
  // Keeps the pointer, not a copy, so the name must outlive the object; the string literals passed
  // here do.
  explicit TDifferential(const char* Operation) : Operation(Operation) {}
  ~TDifferential()
  {
    // The verdict comes when the object goes out of scope, so it must be a local of the test. The
    // tests with several conversions give each a block of its own for this reason. EXPECT_EQ fits
    // in a destructor, unlike the ASSERT forms, which return.
    EXPECT_EQ(Differences, 0) << Operation;
    std::printf("%-24s %d cases compared, %d differences\n", Operation, Compared, Differences);
  }

  // Describe is a callable and runs only for a difference that is reported, so a million matching
  // cases build no strings.
  template <class TDescribe>
  void Compare(bool Same, TDescribe Describe)
  {
    ++Compared;
    // The count grows for every difference, but only the first ten are printed; the destructor
    // still gives the total.
    if (!Same && ++Differences <= 10)
      ADD_FAILURE() << Operation << ": " << Describe();
  }

private:
  const char* Operation;
  int Compared = 0;
  int Differences = 0;
};

std::string ShowPair(const TExtendedBits& A, const TExtendedBits& B)
{
  return BitsText(A) + ", " + BitsText(B);
}

TEST(ExtendedAgainstX87, Arithmetic)
{
  for (const TOp Op : {Add, Sub, Mul, Div}) {
    // Indexed by the value of TOp, so the names must stay in the order of its enumerators. That
    // value also goes into the seed, giving each operation its own repeatable sequence.
    static const char* const Names[] = {"addition", "subtraction", "multiplication", "division"};
    TDifferential Differential(Names[static_cast<int>(Op)]);
    TRandomValues Random(1000 + static_cast<std::uint64_t>(Op));
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      const TExtendedBits A = Random.Extended();
      const TExtendedBits B = Random.Partner(A);
      const TExtendedBits Expected = X87Bits(Apply(Op, X87FromBits(A), X87FromBits(B)));
      const TExtendedBits Actual = Apply(Op, TPortableExtended::FromBits(A), TPortableExtended::FromBits(B)).Bits();
      // Equality is on the encodings, so the sign of a zero and the sign and payload of a NaN must
      // agree as well.
      Differential.Compare(Expected == Actual, [&] {
        return ShowPair(A, B) + ": x87 " + BitsText(Expected) + ", portable " + BitsText(Actual);
      });
    }
  }
}

TEST(ExtendedAgainstX87, Comparisons)
{
  TDifferential Differential("comparison");
  TRandomValues Random(2000);
  for (int Case = 0; Case < CasesPerOperation; ++Case) {
    const TExtendedBits A = Random.Extended();
    // A quarter of the pairs are the same bits twice, which independent draws would hardly ever
    // give. This tests equality, and also that a NaN is unordered against itself.
    const TExtendedBits B = Random.Below(4) == 0 ? A : Random.Partner(A);
    const long double X = X87FromBits(A), Y = X87FromBits(B);
    const TPortableExtended P = TPortableExtended::FromBits(A), Q = TPortableExtended::FromBits(B);
    // Packs the six answers into one number, so a single comparison covers them all. Less gives 1
    // + 8 + 32 = 41, equal 2 + 8 + 16 = 26, greater 4 + 16 + 32 = 52, and unordered only the 32 of
    // !=.
    const int Expected = (X < Y) | (X == Y) << 1 | (X > Y) << 2 | (X <= Y) << 3 | (X >= Y) << 4 | (X != Y) << 5;
    const int Actual = (P < Q) | (P == Q) << 1 | (P > Q) << 2 | (P <= Q) << 3 | (P >= Q) << 4 | (P != Q) << 5;
    Differential.Compare(Expected == Actual, [&] { return ShowPair(A, B); });
  }
}

TEST(ExtendedAgainstX87, ConversionsIn)
{
  // The three blocks share one generator, so changing the number of draws in one shifts the cases
  // of those after it.
  TRandomValues Random(3000);
  {
    TDifferential Differential("from double");
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      const double Value = Random.Double();
      const TExtendedBits Expected = X87Bits(static_cast<long double>(Value));
      const TExtendedBits Actual = TPortableExtended(Value).Bits();
      Differential.Compare(Expected == Actual, [&] { return ShowDouble(Value); });
    }
  }
  {
    TDifferential Differential("from int32");
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      // The shift spreads the values over all sizes. The cast keeps the low 32 bits, so shifts up
      // to 32 can give negative numbers, while larger ones leave small non-negative values.
      const auto Value = static_cast<std::int32_t>(Random.Next() >> Random.Below(64));
      Differential.Compare(X87Bits(static_cast<long double>(Value)) == TPortableExtended(Value).Bits(),
                           [&] { return std::to_string(Value); });
    }
  }
  {
    TDifferential Differential("from uint64");
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      const std::uint64_t Value = Random.Next() >> Random.Below(64);
      Differential.Compare(X87Bits(static_cast<long double>(Value)) == TPortableExtended(Value).Bits(),
                           [&] { return std::to_string(Value); });
    }
  }
}

TEST(ExtendedAgainstX87, ConversionsOut)
{
  TRandomValues Random(4000);
  {
    TDifferential Differential("to double");
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      const TExtendedBits Value = Random.NearDoubleEdges();
      const long double X = X87FromBits(Value);
      const TPortableExtended P = TPortableExtended::FromBits(Value);
      const auto Expected = BitCast<std::uint64_t>(static_cast<double>(X));
      const auto Actual = BitCast<std::uint64_t>(static_cast<double>(P));
      // The checked rounding: the same value, or the same error.
      double CheckedX = 0, CheckedP = 0;
      // Comparing the pairs covers both the kind of ending and its message. && makes sure both
      // calls are finished before the doubles are read; after an error both are still zero and so
      // agree.
      const bool SameChecked = CheckedEnding(X, CheckedX) == CheckedEnding(P, CheckedP) &&
                               BitCast<std::uint64_t>(CheckedX) == BitCast<std::uint64_t>(CheckedP);
      Differential.Compare(Expected == Actual && SameChecked, [&] {
        return BitsText(Value) + ": x87 " + ShowDouble(BitCast<double>(Expected)) + ", portable " +
               ShowDouble(BitCast<double>(Actual));
      });
    }
  }
  {
    TDifferential Differential("to nearest integer");
    for (int Case = 0; Case < CasesPerOperation; ++Case) {
      // From 1/8 up to 2^64; a quarter of them exactly halfway between two integers.
      const int Power = static_cast<int>(Random.Below(67)) - 3;
      // Power runs from -3 to 63. At 63 the value is already an integer, at most 2^64 - 1, and
      // below that rounding up cannot pass 2^63, so the result always fits the uint64.
      TExtendedBits Value{false, static_cast<std::uint16_t>(16383 + Power), (std::uint64_t{1} << 63) | Random.Next()};
      // A value needs an integer part and at least one fraction bit to be put halfway. At Power 63
      // there are no fraction bits, and the shift by FractionBits - 1 would be negative.
      if (Random.Below(4) == 0 && Power >= 0 && Power < 63) {
        const int FractionBits = 63 - Power;
        // Clears the fraction and sets only its top bit. With Power 1 there are 62 fraction bits,
        // so the value becomes 2.5 or 3.5, which must round to 2 and 4.
        Value.Significand = ((Value.Significand >> FractionBits) << FractionBits) | (std::uint64_t{1} << (FractionBits - 1));
      }
      const std::uint64_t Expected = NearestInteger(X87FromBits(Value));
      const std::uint64_t Actual = NearestInteger(TPortableExtended::FromBits(Value));
      Differential.Compare(Expected == Actual, [&] { return BitsText(Value); });
    }
  }
}

#endif  // BREAD_X87_LONG_DOUBLE

} // namespace
