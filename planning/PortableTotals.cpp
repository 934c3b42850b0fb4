#include "planning/PortableTotals.h"

#include "numbers/BitCast.h"

#include <algorithm>
#include <bit>

// Why the fixed-point blocks give exactly the extended format's totals.
//
// Every nonzero cost is Odd x 2^Exponent. With Lowest the smallest of those
// exponents, every product Amount*Cost, every sum of products and everything
// they round to is an integer multiple of 2^Lowest, so the kernel works in
// integers counted in units of 2^Lowest (fixed point), in 128 bits. A product
// is Amount x Weight, Weight = Odd x 2^(Exponent - Lowest), and it is used
// only when it stays below 2^124, so four of them and their sums stay below
// 2^127 with room for rounding.
//
// Rounding such an integer X to 64 significant bits: when |X| < 2^64 it has
// at most 64 bits and stays as it is. Otherwise, with n the bit length of
// |X| and s = n - 64, the nearest multiple of 2^s with ties to even is
//   (X + 2^(s-1) - 1 + bit s of X) with the low s bits cleared,
// in two's complement for negative X too (the low bits of X are then its
// distance above the multiple below). A rounding position s thus depends
// only on which class X lies in: |X| < 2^64, or a binade [2^(n-1), 2^n) of
// one sign. The kernel fixes each rounding's class for a whole block and then
// runs it without a single test, so it must know that the class holds for
// every plan of the block:
//  - Products move by a fixed step from plan to plan, so over a block they lie
//    between their values at its two ends: the class holds if both ends are
//    in it (classes are intervals).
//  - A sum is not linear, but it stays near a linear value: X1 = R11 + R12
//    lies within U11/2 + U12/2 of P11 + P12, where R is a rounded product, P
//    the exact one and U the last place kept by the rounding (0 when it keeps
//    everything). Each further sum adds the error of the rounding before it
//    and of its new product. The kernel takes a whole last place per rounding
//    as its margin (more than enough), widens the linear value's range over
//    the block by that margin on each side, and asks that the widened range
//    lie in one class. The margin uses only last places of roundings already
//    fixed, so the order product, sum, sum, sum, total is well founded.
//  - The total's rounding to a double is fixed the same way, by the class of
//    the rounded total: a double subnormal (|T| below 2^-1022, exact, since
//    T is a multiple of 2^Lowest and Lowest >= -1074 for a double cost), a
//    binade of the normal doubles, or beyond 2^1024 (an infinity). A total
//    that rounds up to the next power of two carries into the double's
//    exponent field by itself: the significand is added to the exponent's
//    bits, so 2^53 there becomes the next binade, and past the largest, the
//    infinity.
//  - Zero: cancellation gives +0, and -0 only comes from -0 products alone.
//    That needs every route with a nonzero cost to carry nothing at the same
//    plan; a block where each such route reaches zero somewhere goes the
//    other way, so a zero from fixed point is rightly +0.
// A block that fails any of these (a rounding position changing inside it,
// or a margin touching a class's edge, or exponents too far apart for 128
// bits) is halved until its parts pass, down to a few plans, which compute
// each total from scratch: the same products and sums as TPortableExtended,
// rounded by the same code.

namespace PlanSearchDetail {

namespace {

using ExtendedCore::TFinite;
using ExtendedCore::TUInt128;
using ExtendedCore::TWide;
using TInt128 = __int128;

// How each route's amount changes from one plan to the next: 11, 12, 21, 22.
constexpr int Steps[4] = {1, -1, -1, 1};

// Products stay below 2^ProductBits.
constexpr int ProductBits = 124;

int BitLength(TUInt128 Value) { return ExtendedCore::BitLength(Value); }

// A rounding to 64 significant bits with its position fixed for a block.
struct TFixedRounding {
  TInt128 Bias = 0;   // half the last place kept, less one
  TInt128 Bit = 0;    // the last place kept (its bit decides ties), 0 when every place is kept
  TInt128 Keep = -1;  // clears the places below it
};

TFixedRounding RoundingAt(int Shift)
{
  TFixedRounding Rounding;
  if (Shift > 0) {
    Rounding.Bit = TInt128{1} << Shift;
    Rounding.Bias = (TInt128{1} << (Shift - 1)) - 1;
    Rounding.Keep = ~(Rounding.Bit - 1);
  }
  return Rounding;
}

// A 128-bit integer as two 64-bit words, and a rounding whose position lies
// in the low one (every one to 64 bits of a value below 2^127 does). The fast
// loop works on these: GCC keeps them in registers and chains the carries,
// where it moves 128-bit integers through memory.
struct TTwoWords {
  std::uint64_t Low;
  std::uint64_t High;
};

struct TLowRounding {
  std::uint64_t Bias;
  std::uint64_t Bit;
  std::uint64_t Keep;
};

TTwoWords Split(TInt128 Value)
{
  const auto Bits = static_cast<TUInt128>(Value);
  return {static_cast<std::uint64_t>(Bits), static_cast<std::uint64_t>(Bits >> 64)};
}

TLowRounding LowRoundingOf(const TFixedRounding& Rounding)
{
  return {static_cast<std::uint64_t>(Rounding.Bias), static_cast<std::uint64_t>(Rounding.Bit),
          static_cast<std::uint64_t>(Rounding.Keep)};
}

inline TTwoWords Add(TTwoWords A, TTwoWords B)
{
  TTwoWords Sum;
  const bool Carry = __builtin_add_overflow(A.Low, B.Low, &Sum.Low);
  Sum.High = A.High + B.High + Carry;
  return Sum;
}

inline TTwoWords RoundLow(TTwoWords Value, const TLowRounding& Rounding)
{
  const std::uint64_t Increment = Rounding.Bias + ((Value.Low & Rounding.Bit) != 0 ? 1 : 0);
  TTwoWords Rounded;
  const bool Carry = __builtin_add_overflow(Value.Low, Increment, &Rounded.Low);
  Rounded.Low &= Rounding.Keep;
  Rounded.High = Value.High + Carry;
  return Rounded;
}

// The one 64-bit rounding right for every integer in [Low, High], if there is one.
bool RoundingFor(TInt128 Low, TInt128 High, TFixedRounding& Rounding)
{
  const TInt128 Below64 = (TInt128{1} << 64) - 1;
  if (Low >= -Below64 && High <= Below64) {
    Rounding = TFixedRounding{};
    return true;
  }
  TUInt128 Smallest, Largest;  // magnitudes
  if (Low > 0) {
    Smallest = static_cast<TUInt128>(Low);
    Largest = static_cast<TUInt128>(High);
  } else if (High < 0) {
    Smallest = static_cast<TUInt128>(-High);
    Largest = static_cast<TUInt128>(-Low);
  } else {
    return false;
  }
  const int Length = BitLength(Largest);
  if (BitLength(Smallest) != Length)
    return false;
  Rounding = RoundingAt(Length - 64);
  return true;
}

// The rounding of a total to a double, fixed for a block: the total's
// magnitude (of the class's sign) rounded to 53 bits, moved to the double's
// significand field, and added to the sign and exponent bits.
struct TFinalRounding {
  TInt128 Negative = 0;  // -1 for a class of negative totals
  TFixedRounding Round53;
  int Right = 0;
  int Left = 0;
  std::uint64_t Base = 0;  // sign, and the exponent less one (the significand brings its leading bit)
  bool Overflows = false;  // every total is an infinity (Base)
};

bool FinalFor(TInt128 Low, TInt128 High, int Lowest, TFinalRounding& Rounding)
{
  const std::uint64_t Sign = std::uint64_t{1} << 63;
  Rounding = TFinalRounding{};
  // Below 2^SubnormalBits (in units of 2^Lowest) a total is a double
  // subnormal, exact; with none such above zero, only zero is in that class.
  const int SubnormalBits = -1022 - Lowest;
  const TInt128 SubnormalLimit = SubnormalBits > 0 ? TInt128{1} << SubnormalBits : 1;
  const int SubnormalLeft = SubnormalBits > 0 ? Lowest + 1074 : 0;
  if (Low >= 0 && High < SubnormalLimit) {
    Rounding.Left = SubnormalLeft;
    return true;
  }
  if (High < 0 && Low > -SubnormalLimit) {
    Rounding.Negative = -1;
    Rounding.Left = SubnormalLeft;
    Rounding.Base = Sign;
    return true;
  }
  const bool Negative = High < 0;
  if (!Negative && Low <= 0)
    return false;
  const auto Smallest = static_cast<TUInt128>(Negative ? -High : Low);
  const auto Largest = static_cast<TUInt128>(Negative ? -Low : High);
  Rounding.Negative = Negative ? -1 : 0;
  const std::uint64_t SignBit = Negative ? Sign : 0;
  // From 2^OverflowBits on, every total is beyond the largest double.
  const int OverflowBits = 1024 - Lowest;
  if (OverflowBits <= 126 && Smallest >= TUInt128{1} << OverflowBits) {
    Rounding.Overflows = true;
    Rounding.Base = SignBit | (std::uint64_t{0x7FF} << 52);
    return true;
  }
  const int Length = BitLength(Largest);
  if (BitLength(Smallest) != Length)
    return false;
  // One binade, of normal doubles (the subnormal and infinite ones are above).
  const int Shift = Length - 53;
  const int Biased = Length - 1 + Lowest + 1023;
  Rounding.Round53 = RoundingAt(Shift);
  Rounding.Right = std::max(Shift, 0);
  Rounding.Left = std::max(-Shift, 0);
  Rounding.Base = SignBit | (static_cast<std::uint64_t>(Biased - 1) << 52);
  return true;
}

// The rounding of the total's magnitude to 53 bits, at bit Right: in the low
// word (Right < 64: Bias and Bit there) or in the high one (Bias across both
// words, Bit in the high one).
struct TDoubleRounding {
  TTwoWords Bias;
  TTwoWords Bit;
  int Right;
  int Left;
  std::uint64_t Base;
};

// The block itself: no test anywhere, every rounding position fixed.
template <bool Negative, bool HighWord>
void RunBlock(double* Totals, int Count, const TTwoWords* Start, const TTwoWords* Steps2, const TLowRounding* Roundings,
              const TDoubleRounding& ToDouble)
{
  TTwoWords P11 = Start[0], P12 = Start[1], P21 = Start[2], P22 = Start[3];
  const TDoubleRounding Final = ToDouble;
  for (int I = 0; I < Count; ++I) {
    TTwoWords Sum = RoundLow(Add(RoundLow(P11, Roundings[0]), RoundLow(P12, Roundings[1])), Roundings[4]);
    Sum = RoundLow(Add(Sum, RoundLow(P21, Roundings[2])), Roundings[5]);
    Sum = RoundLow(Add(Sum, RoundLow(P22, Roundings[3])), Roundings[6]);
    if constexpr (Negative)
      Sum = Add({~Sum.Low, ~Sum.High}, {1, 0});
    // Rounded to 53 bits (the bits below Right need no clearing: the shift
    // drops them), then moved to the double's significand field.
    std::uint64_t Significand;
    if constexpr (HighWord) {
      const bool Odd = (Sum.High & Final.Bit.High) != 0;
      Sum = Add(Sum, Add(Final.Bias, {Odd ? 1u : 0u, 0}));
      Significand = Sum.High >> (Final.Right - 64);
    } else {
      const bool Odd = (Sum.Low & Final.Bit.Low) != 0;
      Sum = Add(Sum, {Final.Bias.Low + (Odd ? 1 : 0), 0});
      // (High << 1) << (63 - Right) is High << (64 - Right) for every Right in 0..63.
      Significand = ((Sum.Low >> Final.Right) | ((Sum.High << 1) << (63 - Final.Right))) << Final.Left;
    }
    Totals[I] = BitCast<double>(Final.Base + Significand);
    P11 = Add(P11, Steps2[0]);
    P12 = Add(P12, Steps2[1]);
    P21 = Add(P21, Steps2[2]);
    P22 = Add(P22, Steps2[3]);
  }
}

} // namespace

TPortableTotals::TPortableTotals(const TTransportTask& Task)
{
  const double Costs[4] = {Task.Cost11, Task.Cost12, Task.Cost21, Task.Cost22};
  bool AllNegative = true;
  for (int R = 0; R < 4; ++R) {
    TRoute& Route = Routes[R];
    Route.Cost = ExtendedCore::FromDoubleBits(BitCast<std::uint64_t>(Costs[R]));
    AllNegative = AllNegative && Route.Cost.Negative;
    Route.Zero = Route.Cost.Significand == 0;
    if (Route.Zero)
      continue;
    const int Trailing = std::countr_zero(Route.Cost.Significand);
    Route.Odd = Route.Cost.Significand >> Trailing;
    Route.Exponent = Route.Cost.Exponent + Trailing;
    Lowest = AnyNonZero ? std::min(Lowest, Route.Exponent) : Route.Exponent;
    AnyNonZero = true;
  }
  for (TRoute& Route : Routes) {
    if (Route.Zero)
      continue;
    Route.WeightBits = BitLength(Route.Odd) + (Route.Exponent - Lowest);
    if (Route.WeightBits <= ProductBits)
      Route.Weight = TUInt128{Route.Odd} << (Route.Exponent - Lowest);
  }
  // With every cost zero each product is a zero of its cost's sign, and the
  // sum is -0 only when they all are.
  ZeroTotal = AllNegative ? -0.0 : 0.0;
}

int TPortableTotals::Fill(double* Totals, std::int64_t Amount11, std::int64_t Amount12, std::int64_t Amount21,
                          std::int64_t Amount22, int Count) const noexcept
{
  if (!AnyNonZero) {
    std::fill(Totals, Totals + Count, ZeroTotal);
    return 0;
  }
  const std::int64_t Amounts[4] = {Amount11, Amount12, Amount21, Amount22};
  return FillRun(Totals, Amounts, Count);
}

// A block where some rounding position changes is halved until the halves
// run in fixed point; only the few plans around the change are left to the
// totals from scratch.
int TPortableTotals::FillRun(double* Totals, const std::int64_t* Amounts, int Count) const
{
  constexpr int ShortestRun = 8;
  const TFixedPoint Outcome = FillFixedPoint(Totals, Amounts, Count);
  if (Outcome == TFixedPoint::Ran)
    return Count;
  if (Outcome == TFixedPoint::TooWide || Count <= ShortestRun) {  // halves would be no narrower
    FillFromScratch(Totals, Amounts[0], Amounts[1], Amounts[2], Amounts[3], Count);
    return 0;
  }
  const int Half = Count / 2;
  const std::int64_t Rest[4] = {Amounts[0] + Half, Amounts[1] - Half, Amounts[2] - Half, Amounts[3] + Half};
  const int Fixed = FillRun(Totals, Amounts, Half);
  return Fixed + FillRun(Totals + Half, Rest, Count - Half);
}

TPortableTotals::TFixedPoint TPortableTotals::FillFixedPoint(double* Totals, const std::int64_t* Amounts, int Count) const
{
  // Each product at the block's first and last plan, and its step.
  TInt128 First[4], Last[4], Step[4];
  int Routed = 0, ReachingZero = 0;
  for (int R = 0; R < 4; ++R) {
    const TRoute& Route = Routes[R];
    First[R] = Last[R] = Step[R] = 0;
    if (Route.Zero)
      continue;
    const std::int64_t FirstAmount = Amounts[R];
    const std::int64_t LastAmount = FirstAmount + Steps[R] * std::int64_t{Count - 1};
    ++Routed;
    ReachingZero += std::min(FirstAmount, LastAmount) == 0;
    const auto Largest = static_cast<TUInt128>(std::max(FirstAmount, LastAmount));
    if (Route.WeightBits + BitLength(Largest) > ProductBits)
      return TFixedPoint::TooWide;  // the exponents lie too far apart for 128 bits
    const TInt128 Weight = Route.Cost.Negative ? -static_cast<TInt128>(Route.Weight) : static_cast<TInt128>(Route.Weight);
    First[R] = FirstAmount * Weight;
    Last[R] = LastAmount * Weight;
    Step[R] = Steps[R] * Weight;
  }
  if (ReachingZero == Routed)
    return TFixedPoint::PositionChanges;  // a -0 total may lie in this block

  TFixedRounding Products[4];
  for (int R = 0; R < 4; ++R)
    if (!RoundingFor(std::min(First[R], Last[R]), std::max(First[R], Last[R]), Products[R]))
      return TFixedPoint::PositionChanges;
  // The sums, each within Margin of the exact sum of its products.
  TFixedRounding Sums[3];
  TInt128 AtFirst = First[0], AtLast = Last[0], Margin = Products[0].Bit;
  for (int R = 1; R < 4; ++R) {
    AtFirst += First[R];
    AtLast += Last[R];
    Margin += Products[R].Bit;
    if (!RoundingFor(std::min(AtFirst, AtLast) - Margin, std::max(AtFirst, AtLast) + Margin, Sums[R - 1]))
      return TFixedPoint::PositionChanges;
    Margin += Sums[R - 1].Bit;
  }
  TFinalRounding ToDouble;
  if (!FinalFor(std::min(AtFirst, AtLast) - Margin, std::max(AtFirst, AtLast) + Margin, Lowest, ToDouble))
    return TFixedPoint::PositionChanges;

  if (ToDouble.Overflows) {
    std::fill(Totals, Totals + Count, BitCast<double>(ToDouble.Base));
    return TFixedPoint::Ran;
  }
  TLowRounding Roundings[7];
  for (int R = 0; R < 4; ++R)
    Roundings[R] = LowRoundingOf(Products[R]);
  for (int R = 0; R < 3; ++R)
    Roundings[4 + R] = LowRoundingOf(Sums[R]);
  const TTwoWords Start[4] = {Split(First[0]), Split(First[1]), Split(First[2]), Split(First[3])};
  const TTwoWords Steps2[4] = {Split(Step[0]), Split(Step[1]), Split(Step[2]), Split(Step[3])};
  const TDoubleRounding Final{Split(ToDouble.Round53.Bias), Split(ToDouble.Round53.Bit), ToDouble.Right, ToDouble.Left,
                              ToDouble.Base};
  const bool HighWord = ToDouble.Right >= 64;
  if (ToDouble.Negative != 0)
    (HighWord ? RunBlock<true, true> : RunBlock<true, false>)(Totals, Count, Start, Steps2, Roundings, Final);
  else
    (HighWord ? RunBlock<false, true> : RunBlock<false, false>)(Totals, Count, Start, Steps2, Roundings, Final);
  return TFixedPoint::Ran;
}

void TPortableTotals::FillFromScratch(double* Totals, std::int64_t Amount11, std::int64_t Amount12,
                                      std::int64_t Amount21, std::int64_t Amount22, int Count) const noexcept
{
  // Amount x Cost rounded once; a zero takes the cost's sign. Every product
  // and sum lies far inside the format's normal range (a nonzero one is a
  // multiple of 2^-1074 and below 2^1058), where the 64-bit shortcuts round
  // exactly as the format does.
  auto Product = [](const TRoute& Route, std::uint64_t Amount) {
    const int Zeros = std::countl_zero(Amount | 1);
    return Route.Zero ? TFinite{0, 0, Route.Cost.Negative}
                      : ExtendedCore::NormalProduct(TFinite{Amount << Zeros, -Zeros, false}, Route.Cost);
  };
  auto A11 = static_cast<std::uint64_t>(Amount11), A12 = static_cast<std::uint64_t>(Amount12);
  auto A21 = static_cast<std::uint64_t>(Amount21), A22 = static_cast<std::uint64_t>(Amount22);
  for (int I = 0; I < Count; ++I, ++A11, --A12, --A21, ++A22) {
    TFinite Total = Product(Routes[0], A11);
    Total = ExtendedCore::NormalSum(Total, Product(Routes[1], A12));
    Total = ExtendedCore::NormalSum(Total, Product(Routes[2], A21));
    Total = ExtendedCore::NormalSum(Total, Product(Routes[3], A22));
    Totals[I] = BitCast<double>(ExtendedCore::ToDoubleBits(Total));
  }
}

} // namespace PlanSearchDetail
