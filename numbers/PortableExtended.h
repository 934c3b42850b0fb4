#pragma once
// TPortableExtended holds exactly the values of the 80-bit extended format:
// a sign, a 15-bit exponent and a 64-bit significand with its integer bit,
// the subnormals below 2^-16382, the infinities and NaN. Its operations are
// rounded to nearest with ties to even exactly as the x87 unit rounds them in
// its default mode (64-bit precision, every exception masked): a result too
// large becomes infinity, one too small a subnormal or zero, an invalid
// operation gives the default NaN, and a NaN operand passes through as the
// x87 unit passes it. Everything is done in integers, so every CPU gives the
// same bits.
//
// It is what TExtended is where the CPU has no extended format of its own
// (see Extended.h), and on x86 it is built and checked against the hardware.

#include "numbers/ExtendedBits.h"

#include <compare>
#include <cstdint>

class TPortableExtended {
public:
  constexpr TPortableExtended() = default;  // +0
  TPortableExtended(std::int32_t Value);    // exact
  TPortableExtended(double Value);          // exact; a signalling NaN becomes quiet, as on loading it
  explicit TPortableExtended(std::uint64_t Value);  // exact

  // Bits.Significand's integer bit is taken from the exponent (set unless it
  // is 0), so any bits make a value the format can hold.
  static TPortableExtended FromBits(const TExtendedBits& Bits);
  TExtendedBits Bits() const;

  // The nearest double, unchecked: infinity when that overflows, NaN for NaN.
  // ExtendedToDouble is the checked rounding.
  explicit operator double() const;

  bool IsNaN() const;
  bool IsInfinite() const;

  friend TPortableExtended operator+(const TPortableExtended& A, const TPortableExtended& B);
  friend TPortableExtended operator-(const TPortableExtended& A, const TPortableExtended& B);
  friend TPortableExtended operator*(const TPortableExtended& A, const TPortableExtended& B);
  friend TPortableExtended operator/(const TPortableExtended& A, const TPortableExtended& B);
  friend TPortableExtended operator-(const TPortableExtended& A);

  // IEEE comparisons: NaN is unordered (so every comparison with it is false
  // but !=), and -0 equals +0.
  friend bool operator==(const TPortableExtended& A, const TPortableExtended& B);
  friend std::partial_ordering operator<=>(const TPortableExtended& A, const TPortableExtended& B);

  TPortableExtended& operator+=(const TPortableExtended& B) { return *this = *this + B; }
  TPortableExtended& operator-=(const TPortableExtended& B) { return *this = *this - B; }
  TPortableExtended& operator*=(const TPortableExtended& B) { return *this = *this * B; }
  TPortableExtended& operator/=(const TPortableExtended& B) { return *this = *this / B; }

private:
  std::uint64_t Significand = 0;
  std::uint16_t SignAndExponent = 0;
};

// A value in [0, 2^64) rounded to the nearest integer, ties to even.
std::uint64_t NearestInteger(const TPortableExtended& Value);
