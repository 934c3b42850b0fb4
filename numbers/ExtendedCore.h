#pragma once
// The integer arithmetic under TPortableExtended, shared with the plan
// search's kernel so that both round exactly alike. Values are finite and
// unpacked; the exact result of an operation is formed in 128 bits (TWide)
// and rounded once into the extended format, with its subnormals and
// overflow (PackExtended), or into a double (PackDouble).
//
//   TFinite --ExactProduct / ExactSum / ExactQuotient--> TWide
//   TWide --PackExtended / PackDouble--> bits
//
// and, for the common case, shortcuts that work in 64-bit words throughout
// (NormalProduct, NormalSum: right whenever the result is a normal number;
// ToDoubleBits: any finite value), always inlined: the plan search's kernel
// calls them a dozen times per plan. TPortableExtended takes them whenever the
// result lands in the normal range and the exact way otherwise; the plan
// search's kernel, whose results always do, takes them alone.
//
// Sticky bits: when an exact result does not fit, the bits that drop off are
// jammed into bit 0 (set when any of them is set). That only ever happens to
// results of at least 66 bits, so bit 0 lies at least two places below every
// rounding position and the jammed value rounds as the exact one would.

#include "numbers/ExtendedBits.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#ifndef __SIZEOF_INT128__
#error "the portable extended arithmetic needs 128-bit integers (a 64-bit target, GCC or Clang)"
#endif

namespace ExtendedCore {

using TUInt128 = unsigned __int128;

// Significand x 2^Exponent; Significand is 0 (a zero, signed) or has bit 63 set.
struct TFinite {
  std::uint64_t Significand = 0;
  std::int32_t Exponent = 0;
  bool Negative = false;
};

// An exact (or jammed) result: Significand x 2^Exponent, any number of bits.
struct TWide {
  TUInt128 Significand = 0;
  std::int32_t Exponent = 0;
  bool Negative = false;
};

// Exponents of the leading bit of the normal numbers of the two formats.
inline constexpr int ExtendedMinExponent = -16382;
inline constexpr int ExtendedMaxExponent = 16383;
inline constexpr int DoubleMinExponent = -1022;
inline constexpr int DoubleMaxExponent = 1023;

inline int BitLength(TUInt128 Value)
{
  const auto High = static_cast<std::uint64_t>(Value >> 64);
  return High != 0 ? 128 - std::countl_zero(High) : 64 - std::countl_zero(static_cast<std::uint64_t>(Value));
}

// Value / 2^Shift rounded to nearest, ties to even; Shift >= 1, of any size.
inline TUInt128 ShiftRightRounded(TUInt128 Value, int Shift)
{
  if (Shift > 128)  // Value < 2^128, so the quotient is below one half
    return 0;
  if (Shift == 128)  // exactly one half rounds to even, zero
    return Value > (TUInt128{1} << 127) ? 1 : 0;
  const TUInt128 Kept = Value >> Shift;
  const TUInt128 Rest = Value & ((TUInt128{1} << Shift) - 1);
  const TUInt128 Half = TUInt128{1} << (Shift - 1);
  return Kept + ((Rest > Half || (Rest == Half && (Kept & 1) != 0)) ? 1 : 0);
}

// A value rounded to Precision bits: Significand x 2^(Exponent - Precision + 1).
// Significand < 2^Precision; below 2^(Precision - 1) it is a subnormal (or zero)
// and Exponent is MinExponent. Exponent above the format's largest means overflow.
struct TRounded {
  std::int32_t Exponent;
  std::uint64_t Significand;
};

// Rounds Significand x 2^Exponent (Significand not 0) to the nearest number of
// a binary format with Precision bits whose normal numbers lead at exponents
// MinExponent and above, and whose subnormals step by 2^(MinExponent - Precision + 1).
template <int Precision, int MinExponent>
TRounded RoundToPrecision(TUInt128 Significand, int Exponent)
{
  static_assert(Precision >= 2 && Precision <= 64);
  const int Lead = Exponent + BitLength(Significand) - 1;
  int Lowest = std::max(Lead, MinExponent) - (Precision - 1);  // the weight of the last bit kept
  const int Shift = Lowest - Exponent;
  // Shift <= 0 only when every bit is kept, and then the bits fit in Precision.
  TUInt128 Kept = Shift <= 0 ? Significand << -Shift : ShiftRightRounded(Significand, Shift);
  if ((Kept >> Precision) != 0) {  // rounded up to the next power of two: nothing is lost
    Kept >>= 1;
    ++Lowest;
  }
  return {Lowest + Precision - 1, static_cast<std::uint64_t>(Kept)};
}

inline TWide ExactProduct(const TFinite& A, const TFinite& B)
{
  return {TUInt128{A.Significand} * B.Significand, A.Exponent + B.Exponent, A.Negative != B.Negative};
}

// The sum as the format adds: a zero from cancellation is +0, and -0 only comes
// from -0 + -0. Exponents may lie any distance apart.
inline TWide ExactSum(TFinite A, TFinite B)
{
  if (A.Significand == 0 || B.Significand == 0) {
    if (A.Significand != 0)
      return {A.Significand, A.Exponent, A.Negative};
    if (B.Significand != 0)
      return {B.Significand, B.Exponent, B.Negative};
    return {0, 0, A.Negative && B.Negative};
  }
  if (A.Exponent < B.Exponent || (A.Exponent == B.Exponent && A.Significand < B.Significand))
    std::swap(A, B);
  // Both significands moved up by 62 bits: room for the carry above, and for
  // the guard bits of a cancellation below.
  const TUInt128 Larger = TUInt128{A.Significand} << 62;
  TUInt128 Smaller = TUInt128{B.Significand} << 62;
  const std::int64_t Gap = std::int64_t{A.Exponent} - B.Exponent;
  if (Gap >= 126) {
    Smaller = 1;  // all of it below the last bit: sticky
  } else if (Gap > 0) {
    const bool Sticky = (Smaller & ((TUInt128{1} << Gap) - 1)) != 0;
    Smaller = (Smaller >> Gap) | (Sticky ? 1 : 0);
  }
  const TUInt128 Sum = A.Negative == B.Negative ? Larger + Smaller : Larger - Smaller;
  if (Sum == 0)
    return {0, 0, false};
  return {Sum, A.Exponent - 62, A.Negative};
}

// A / B for nonzero A and B: 66 or 67 bits of quotient, the remainder jammed.
inline TWide ExactQuotient(const TFinite& A, const TFinite& B)
{
  const TUInt128 Dividend = TUInt128{A.Significand} << 64;
  const TUInt128 Quotient = Dividend / B.Significand;
  const TUInt128 Remainder = (Dividend % B.Significand) << 2;
  const TUInt128 More = (Quotient << 2) | (Remainder / B.Significand);
  const bool Sticky = Remainder % B.Significand != 0;
  return {More | (Sticky ? 1 : 0), A.Exponent - B.Exponent - 66, A.Negative != B.Negative};
}

// The exact value rounded into the extended format, with its subnormals; an
// infinity when the rounded value is beyond the largest.
inline TExtendedBits PackExtended(const TWide& Value)
{
  if (Value.Significand == 0)
    return {Value.Negative, 0, 0};
  const TRounded Rounded = RoundToPrecision<64, ExtendedMinExponent>(Value.Significand, Value.Exponent);
  if (Rounded.Exponent > ExtendedMaxExponent)
    return {Value.Negative, 0x7FFF, std::uint64_t{1} << 63};
  const bool Normal = (Rounded.Significand >> 63) != 0;
  return {Value.Negative, static_cast<std::uint16_t>(Normal ? Rounded.Exponent + 16383 : 0), Rounded.Significand};
}

// Hi + Lo / 2^64 (Hi with bit 63 set, Lo the bits below it, jammed) rounded
// to 64 bits: Significand x 2^Exponent.
[[gnu::always_inline]] inline TFinite RoundTwoWords(std::uint64_t Hi, std::uint64_t Lo, std::int32_t Exponent, bool Negative)
{
  const std::uint64_t Half = std::uint64_t{1} << 63;
  Hi += (Lo > Half || (Lo == Half && (Hi & 1) != 0)) ? 1 : 0;
  if (Hi == 0) {  // carried past 2^64
    Hi = Half;
    ++Exponent;
  }
  return {Hi, Exponent, Negative};
}

// A x B rounded to 64 bits, where the result is a normal number.
[[gnu::always_inline]] inline TFinite NormalProduct(const TFinite& A, const TFinite& B)
{
  if (A.Significand == 0 || B.Significand == 0)
    return {0, 0, A.Negative != B.Negative};
  const TUInt128 Product = TUInt128{A.Significand} * B.Significand;  // from 2^126 up
  auto Hi = static_cast<std::uint64_t>(Product >> 64);
  auto Lo = static_cast<std::uint64_t>(Product);
  std::int32_t Exponent = A.Exponent + B.Exponent + 64;
  if ((Hi >> 63) == 0) {
    Hi = (Hi << 1) | (Lo >> 63);
    Lo <<= 1;
    --Exponent;
  }
  return RoundTwoWords(Hi, Lo, Exponent, A.Negative != B.Negative);
}

// A + B rounded to 64 bits, where the result is a normal number (or zero):
// ExactSum(A, B) rounded to 64 bits, in 64-bit words.
[[gnu::always_inline]] inline TFinite NormalSum(TFinite A, TFinite B)
{
  if (A.Significand == 0 || B.Significand == 0) {
    if (A.Significand != 0)
      return A;
    if (B.Significand != 0)
      return B;
    return {0, 0, A.Negative && B.Negative};
  }
  if (A.Exponent < B.Exponent || (A.Exponent == B.Exponent && A.Significand < B.Significand))
    std::swap(A, B);
  // B moved to A's scale as two words, the bits below them jammed into bit 0.
  const std::int64_t Gap = std::int64_t{A.Exponent} - B.Exponent;
  std::uint64_t SmallHi = 0, SmallLo = 0;
  if (Gap == 0) {
    SmallHi = B.Significand;
  } else if (Gap < 64) {
    SmallHi = B.Significand >> Gap;
    SmallLo = B.Significand << (64 - Gap);
  } else if (Gap == 64) {
    SmallLo = B.Significand;
  } else if (Gap < 128) {
    SmallLo = (B.Significand >> (Gap - 64)) | ((B.Significand << (128 - Gap)) != 0 ? 1 : 0);
  } else {
    SmallLo = 1;
  }
  std::uint64_t Hi, Lo;
  std::int32_t Exponent = A.Exponent;
  if (A.Negative == B.Negative) {
    Lo = SmallLo;
    const bool Carry = __builtin_add_overflow(A.Significand, SmallHi, &Hi);
    if (Carry) {  // 2^64 and above: one place down (a carry needs a gap below 64, so Lo's bit 0 is clear)
      Lo = (Lo >> 1) | (Hi << 63);
      Hi = (Hi >> 1) | (std::uint64_t{1} << 63);
      ++Exponent;
    }
  } else {
    const bool Borrow = SmallLo != 0;
    Lo = 0 - SmallLo;
    Hi = A.Significand - SmallHi - (Borrow ? 1 : 0);
    if (Hi == 0 && Lo == 0)
      return {0, 0, false};
    // Only a gap of 0 or 1 cancels more than one place, and then nothing was
    // lost, so the shift is exact.
    const int Zeros = Hi != 0 ? std::countl_zero(Hi) : 64 + std::countl_zero(Lo);
    if (Zeros >= 64) {
      Hi = Lo << (Zeros - 64);
      Lo = 0;
    } else if (Zeros > 0) {
      Hi = (Hi << Zeros) | (Lo >> (64 - Zeros));
      Lo <<= Zeros;
    }
    Exponent -= Zeros;
  }
  return RoundTwoWords(Hi, Lo, Exponent, A.Negative);
}

// The unpacked value of a double's bits (finite ones only).
inline TFinite FromDoubleBits(std::uint64_t Bits)
{
  const bool Negative = (Bits >> 63) != 0;
  const auto Biased = static_cast<int>((Bits >> 52) & 0x7FF);
  std::uint64_t Fraction = Bits & ((std::uint64_t{1} << 52) - 1);
  if (Biased == 0) {
    if (Fraction == 0)
      return {0, 0, Negative};
    const int Zeros = std::countl_zero(Fraction);
    return {Fraction << Zeros, -1074 - Zeros, Negative};
  }
  Fraction |= std::uint64_t{1} << 52;
  return {Fraction << 11, Biased - 1075 - 11, Negative};
}

// The double nearest to Value, as bits: subnormals where the double has them,
// infinity when the rounded value is beyond the largest double.
inline std::uint64_t PackDouble(const TWide& Value)
{
  const std::uint64_t Sign = Value.Negative ? std::uint64_t{1} << 63 : 0;
  if (Value.Significand == 0)
    return Sign;
  const TRounded Rounded = RoundToPrecision<53, DoubleMinExponent>(Value.Significand, Value.Exponent);
  if (Rounded.Exponent > DoubleMaxExponent)
    return Sign | (std::uint64_t{0x7FF} << 52);
  const bool Normal = (Rounded.Significand >> 52) != 0;
  const auto Biased = static_cast<std::uint64_t>(Normal ? Rounded.Exponent + 1023 : 0);
  return Sign | (Biased << 52) | (Rounded.Significand & ((std::uint64_t{1} << 52) - 1));
}

// The double nearest to a finite value, as bits; straight from its 64 bits
// where it is a normal double (ties to even at the 11 bits dropped).
[[gnu::always_inline]] inline std::uint64_t ToDoubleBits(const TFinite& Value)
{
  const int Lead = Value.Exponent + 63;
  if (Value.Significand == 0 || Lead < DoubleMinExponent || Lead > DoubleMaxExponent)
    return PackDouble({Value.Significand, Value.Exponent, Value.Negative});
  std::uint64_t Kept = Value.Significand >> 11;
  const std::uint64_t Rest = Value.Significand & 0x7FF;
  Kept += (Rest > 0x400 || (Rest == 0x400 && (Kept & 1) != 0)) ? 1 : 0;
  // A carry into 2^53 lands in the exponent field by itself, and past the
  // largest double makes the infinity.
  const std::uint64_t Sign = Value.Negative ? std::uint64_t{1} << 63 : 0;
  return Sign | ((static_cast<std::uint64_t>(Lead + 1023 - 1) << 52) + Kept);
}

} // namespace ExtendedCore
