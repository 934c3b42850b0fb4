#pragma once
// The extended-precision type that costs are read and summed in.
//
// Totals must come out exactly as a 64-bit-significand computation rounds
// them, so a platform whose long double is anything else (plain double on
// ARM, binary128 on some others) is refused at compile time rather than
// silently giving other totals.

#include <limits>

using TExtended = long double;

static_assert(std::numeric_limits<TExtended>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand); "
              "build on x86 or x86-64");
static_assert(std::numeric_limits<TExtended>::radix == 2);

// Rounds Value to the nearest double; raises EOverflow ("Floating point
// overflow") when the rounded value would exceed the largest double. NaN is
// EInvalidOp. Infinite input passes through unchanged (it is no new overflow).
double ExtendedToDouble(TExtended Value);

[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidOp();

// The hot path of the plan search: inline, with the rare failure out of line.
inline double ExtendedToDouble(TExtended Value)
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
