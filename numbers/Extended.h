#pragma once
// TExtended, the type that costs are read and summed in.
//
// Totals must come out exactly as the 80-bit extended format computes them
// (64-bit significand, rounding to nearest), bit for bit on every CPU. This
// header is the one place that chooses how:
//   - where long double is that format (x86 and x86-64 with GCC or Clang),
//     TExtended is long double and the x87 unit does the work, where it
//     passes the start-up check (numbers/FloatingPoint.h): where it does not,
//     the program's conversions and plan search take TPortableExtended at
//     run time instead (ArithmeticInUse), and TExtended serves only the tests;
//   - everywhere else (aarch64, where long double is 128 bits wide, or any
//     compiler whose long double is a double), and on x86 too when
//     BREAD_PORTABLE_EXTENDED is defined (the CMake option of that name),
//     TExtended is TPortableExtended: the same format in integer arithmetic.
// BREAD_HARDWARE_EXTENDED tells code and tests which one it is, and
// BREAD_X87_LONG_DOUBLE whether the x87 format is there at all (to test the
// portable type against it).
//
// What code may do with a TExtended, the same on both paths: make one from an
// int32 or a double (implicitly, exactly) or a uint64 (explicitly); + - * /,
// unary -, comparisons; static_cast<double> (unchecked: overflow gives
// infinity) or ExtendedToDouble (checked); NearestInteger; ExtendedFromBits
// and ExtendedBits for the raw fields.

#include "text/Errors.h"
#include "numbers/PortableExtended.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define BREAD_X87_LONG_DOUBLE 1
#else
#define BREAD_X87_LONG_DOUBLE 0
#endif

#if BREAD_X87_LONG_DOUBLE && !defined(BREAD_PORTABLE_EXTENDED)
#define BREAD_HARDWARE_EXTENDED 1
#else
#define BREAD_HARDWARE_EXTENDED 0
#endif

#if BREAD_X87_LONG_DOUBLE
// The x87 value with these fields (the integer bit taken from the exponent,
// as TPortableExtended::FromBits does), and the fields of an x87 value.
inline long double X87FromBits(const TExtendedBits& Bits)
{
  const std::uint64_t IntegerBit = std::uint64_t{1} << 63;
  const std::uint64_t Significand = Bits.Exponent == 0 ? Bits.Significand & ~IntegerBit : Bits.Significand | IntegerBit;
  const auto SignAndExponent = static_cast<std::uint16_t>((Bits.Negative ? 0x8000 : 0) | (Bits.Exponent & 0x7FFF));
  unsigned char Bytes[sizeof(long double)] = {};
  std::memcpy(Bytes, &Significand, sizeof Significand);
  std::memcpy(Bytes + sizeof Significand, &SignAndExponent, sizeof SignAndExponent);
  long double Value;
  std::memcpy(&Value, Bytes, sizeof Value);
  return Value;
}

inline TExtendedBits X87Bits(long double Value)
{
  unsigned char Bytes[sizeof(long double)];
  std::memcpy(Bytes, &Value, sizeof Value);
  std::uint64_t Significand;
  std::uint16_t SignAndExponent;
  std::memcpy(&Significand, Bytes, sizeof Significand);
  std::memcpy(&SignAndExponent, Bytes + sizeof Significand, sizeof SignAndExponent);
  return {(SignAndExponent & 0x8000) != 0, static_cast<std::uint16_t>(SignAndExponent & 0x7FFF), Significand};
}

// Value in [0, 2^64) rounded to the nearest integer, ties to even (the x87
// unit is set to round to nearest).
inline std::uint64_t NearestInteger(long double Value) { return static_cast<std::uint64_t>(std::nearbyint(Value)); }

// Rounds Value to the nearest double; raises EOverflow ("Floating point
// overflow") when the rounded value would exceed the largest double. NaN is
// EInvalidOp. Infinite input passes through unchanged (it is no new overflow).
// Inline: it is on the plan search's path, with the rare failure out of line.
inline double ExtendedToDouble(long double Value)
{
  const double Result = static_cast<double>(Value);
  if (Result - Result != 0.0) [[unlikely]] {  // inf or NaN
    if (Value != Value)
      RaiseInvalidOp();
    if (Value - Value == 0.0L)  // Value itself was finite: the rounding overflowed
      RaiseOverflow();
  }
  return Result;
}
#endif

// The portable type's checked rounding, with the same errors.
inline double ExtendedToDouble(const TPortableExtended& Value)
{
  const double Result = static_cast<double>(Value);
  if (Result - Result != 0.0) [[unlikely]] {  // inf or NaN
    if (Value.IsNaN())
      RaiseInvalidOp();
    if (!Value.IsInfinite())
      RaiseOverflow();
  }
  return Result;
}

// The choice.
#if BREAD_HARDWARE_EXTENDED
using TExtended = long double;
inline TExtended ExtendedFromBits(const TExtendedBits& Bits) { return X87FromBits(Bits); }
inline TExtendedBits ExtendedBits(TExtended Value) { return X87Bits(Value); }
#else
using TExtended = TPortableExtended;
inline TExtended ExtendedFromBits(const TExtendedBits& Bits) { return TPortableExtended::FromBits(Bits); }
inline TExtendedBits ExtendedBits(const TExtended& Value) { return Value.Bits(); }
#endif
