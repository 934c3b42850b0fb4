#include "numbers/PortableExtended.h"

#include "numbers/BitCast.h"
#include "numbers/ExtendedCore.h"

#include <bit>

using namespace ExtendedCore;

namespace {

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
constexpr std::uint16_t SpecialExponent = 0x7FFF;  // infinity and NaN
constexpr int Bias = 16383;

bool IsNaN(const TExtendedBits& Bits) { return Bits.Exponent == SpecialExponent && (Bits.Significand << 1) != 0; }
bool IsInfinite(const TExtendedBits& Bits) { return Bits.Exponent == SpecialExponent && (Bits.Significand << 1) == 0; }
bool IsZero(const TExtendedBits& Bits) { return Bits.Exponent == 0 && Bits.Significand == 0; }

TPortableExtended Infinity(bool Negative) { return TPortableExtended::FromBits({Negative, SpecialExponent, IntegerBit}); }
TPortableExtended Zero(bool Negative) { return TPortableExtended::FromBits({Negative, 0, 0}); }

// The "real indefinite" the x87 unit gives for an invalid operation.
TPortableExtended DefaultNaN() { return TPortableExtended::FromBits({true, SpecialExponent, IntegerBit | QuietBit}); }

TPortableExtended Quieted(TExtendedBits Bits)
{
  Bits.Significand |= QuietBit;
  return TPortableExtended::FromBits(Bits);
}

// The x87 rules for an operation with a NaN operand: a quiet NaN wins over a
// signalling one, between two of a kind the larger significand wins, and the
// result is always quiet.
TPortableExtended PropagatedNaN(const TExtendedBits& A, const TExtendedBits& B)
{
  if (IsNaN(A) && IsNaN(B)) {
    const bool QuietA = (A.Significand & QuietBit) != 0;
    const bool QuietB = (B.Significand & QuietBit) != 0;
    if (QuietA != QuietB)
      return TPortableExtended::FromBits(QuietA ? A : B);
    if (A.Significand != B.Significand)
      return Quieted(A.Significand > B.Significand ? A : B);
    // Equal significands: the positive one.
    return Quieted(A.Negative ? B : A);
  }
  return Quieted(IsNaN(A) ? A : B);
}

// A finite value unpacked; subnormals come out normalised.
TFinite Unpack(const TExtendedBits& Bits)
{
  if (Bits.Exponent != 0)
    return {Bits.Significand, Bits.Exponent - Bias - 63, Bits.Negative};
  if (Bits.Significand == 0)
    return {0, 0, Bits.Negative};
  const int Zeros = std::countl_zero(Bits.Significand);
  return {Bits.Significand << Zeros, ExtendedMinExponent - 63 - Zeros, Bits.Negative};
}

TPortableExtended Pack(const TWide& Value) { return TPortableExtended::FromBits(PackExtended(Value)); }

// A result of the 64-bit shortcuts, when it lies where they round as the
// format does: a normal number (with a place to spare at the bottom, where a
// value just below the smallest normal would be rounded as a subnormal).
bool RoundedAsTheFormat(const TFinite& Value)
{
  const int Lead = Value.Exponent + 63;
  return Value.Significand == 0 || (Lead > ExtendedMinExponent && Lead <= ExtendedMaxExponent);
}

TPortableExtended PackNormal(const TFinite& Value)
{
  return TPortableExtended::FromBits({Value.Negative, static_cast<std::uint16_t>(Value.Significand == 0 ? 0 : Value.Exponent + 63 + Bias), Value.Significand});
}

TPortableExtended FromMagnitude(bool Negative, std::uint64_t Magnitude)
{
  if (Magnitude == 0)
    return Zero(false);
  const int Zeros = std::countl_zero(Magnitude);
  return PackNormal({Magnitude << Zeros, -Zeros, Negative});  // exact: 64 bits always fit
}

} // namespace

TPortableExtended::TPortableExtended(std::int32_t Value)
{
  const std::uint64_t Magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
  *this = FromMagnitude(Value < 0, Magnitude);
}

TPortableExtended::TPortableExtended(std::uint64_t Value) { *this = FromMagnitude(false, Value); }

TPortableExtended::TPortableExtended(double Value)
{
  const auto Bits = BitCast<std::uint64_t>(Value);
  const bool Negative = (Bits >> 63) != 0;
  if (((Bits >> 52) & 0x7FF) == 0x7FF) {
    const std::uint64_t Fraction = Bits & ((std::uint64_t{1} << 52) - 1);
    *this = Fraction == 0 ? Infinity(Negative) : Quieted({Negative, SpecialExponent, IntegerBit | (Fraction << 11)});
    return;
  }
  // Exact: every double, its subnormals too, is a normal extended number.
  *this = PackNormal(FromDoubleBits(Bits));
}

TPortableExtended TPortableExtended::FromBits(const TExtendedBits& Bits)
{
  TPortableExtended Value;
  Value.Significand = Bits.Exponent == 0 ? Bits.Significand & ~IntegerBit : Bits.Significand | IntegerBit;
  Value.SignAndExponent = static_cast<std::uint16_t>((Bits.Negative ? 0x8000 : 0) | (Bits.Exponent & 0x7FFF));
  return Value;
}

TExtendedBits TPortableExtended::Bits() const
{
  return {(SignAndExponent & 0x8000) != 0, static_cast<std::uint16_t>(SignAndExponent & 0x7FFF), Significand};
}

bool TPortableExtended::IsNaN() const { return ::IsNaN(Bits()); }
bool TPortableExtended::IsInfinite() const { return ::IsInfinite(Bits()); }

TPortableExtended::operator double() const
{
  const TExtendedBits B = Bits();
  const std::uint64_t Sign = B.Negative ? std::uint64_t{1} << 63 : 0;
  if (B.Exponent == SpecialExponent) {
    // NaN keeps the top of its significand, made quiet.
    const std::uint64_t Fraction = ::IsNaN(B) ? ((B.Significand >> 11) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 51) : 0;
    return BitCast<double>(Sign | (std::uint64_t{0x7FF} << 52) | Fraction);
  }
  return BitCast<double>(ToDoubleBits(Unpack(B)));
}

TPortableExtended operator+(const TPortableExtended& A, const TPortableExtended& B)
{
  const TExtendedBits X = A.Bits(), Y = B.Bits();
  if (X.Exponent == SpecialExponent || Y.Exponent == SpecialExponent) {
    if (IsNaN(X) || IsNaN(Y))
      return PropagatedNaN(X, Y);
    if (IsInfinite(X) && IsInfinite(Y))
      return X.Negative == Y.Negative ? A : DefaultNaN();
    return IsInfinite(X) ? A : B;
  }
  const TFinite U = Unpack(X), V = Unpack(Y);
  if (const TFinite Sum = NormalSum(U, V); RoundedAsTheFormat(Sum))
    return PackNormal(Sum);
  return Pack(ExactSum(U, V));
}

TPortableExtended operator-(const TPortableExtended& A, const TPortableExtended& B)
{
  // A NaN comes through with its own sign, so it is handled before B is negated.
  if (A.IsNaN() || B.IsNaN())
    return PropagatedNaN(A.Bits(), B.Bits());
  return A + -B;
}

TPortableExtended operator-(const TPortableExtended& A)
{
  TPortableExtended Negated = A;
  Negated.SignAndExponent ^= 0x8000;
  return Negated;
}

TPortableExtended operator*(const TPortableExtended& A, const TPortableExtended& B)
{
  const TExtendedBits X = A.Bits(), Y = B.Bits();
  const bool Negative = X.Negative != Y.Negative;
  if (X.Exponent == SpecialExponent || Y.Exponent == SpecialExponent) {
    if (IsNaN(X) || IsNaN(Y))
      return PropagatedNaN(X, Y);
    if (IsZero(X) || IsZero(Y))
      return DefaultNaN();  // infinity times zero
    return Infinity(Negative);
  }
  const TFinite U = Unpack(X), V = Unpack(Y);
  if (const TFinite Product = NormalProduct(U, V); RoundedAsTheFormat(Product))
    return PackNormal(Product);
  return Pack(ExactProduct(U, V));
}

TPortableExtended operator/(const TPortableExtended& A, const TPortableExtended& B)
{
  const TExtendedBits X = A.Bits(), Y = B.Bits();
  const bool Negative = X.Negative != Y.Negative;
  if (IsNaN(X) || IsNaN(Y))
    return PropagatedNaN(X, Y);
  if (IsInfinite(X))
    return IsInfinite(Y) ? DefaultNaN() : Infinity(Negative);
  if (IsInfinite(Y))
    return Zero(Negative);
  if (IsZero(Y))
    return IsZero(X) ? DefaultNaN() : Infinity(Negative);  // x / 0 is infinite, 0 / 0 invalid
  if (IsZero(X))
    return Zero(Negative);
  return Pack(ExactQuotient(Unpack(X), Unpack(Y)));
}

bool operator==(const TPortableExtended& A, const TPortableExtended& B)
{
  return (A <=> B) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const TPortableExtended& A, const TPortableExtended& B)
{
  const TExtendedBits X = A.Bits(), Y = B.Bits();
  if (IsNaN(X) || IsNaN(Y))
    return std::partial_ordering::unordered;
  if (IsZero(X) && IsZero(Y))
    return std::partial_ordering::equivalent;
  // For the canonical encodings, exponent then significand orders magnitudes.
  const TUInt128 MagnitudeX = (TUInt128{X.Exponent} << 64) | X.Significand;
  const TUInt128 MagnitudeY = (TUInt128{Y.Exponent} << 64) | Y.Significand;
  if (X.Negative != Y.Negative)
    return X.Negative ? std::partial_ordering::less : std::partial_ordering::greater;
  if (MagnitudeX == MagnitudeY)
    return std::partial_ordering::equivalent;
  return (MagnitudeX < MagnitudeY) != X.Negative ? std::partial_ordering::less : std::partial_ordering::greater;
}

std::uint64_t NearestInteger(const TPortableExtended& Value)
{
  const TFinite Unpacked = Unpack(Value.Bits());
  if (Unpacked.Significand == 0)
    return 0;
  if (Unpacked.Exponent >= 0)  // from 2^63 up: below 2^64 that is the significand itself
    return Unpacked.Significand;
  return static_cast<std::uint64_t>(ShiftRightRounded(Unpacked.Significand, -Unpacked.Exponent));
}
