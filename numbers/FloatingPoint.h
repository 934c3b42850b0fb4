#pragma once
// The floating-point set-up the totals are computed in: on the x87 unit,
// 64-bit precision and rounding to nearest, every exception masked (the
// core raises its own errors: text/Errors.h). The hardware path of
// numbers/Extended.h gives the classic bits only under it.
//
// A thread does not inherit the set-up from the one that made it, and systems
// start their threads differently: Linux at 64-bit precision, Windows at
// 53-bit (where a long double sum is rounded as a double's would be). So the
// code that computes in extended precision sets it itself, on every thread
// it runs on, rather than leaving it to whatever the C runtime, the system
// or a caller did: the conversions (numbers/Conversions.h), the search and
// the cheapest-plan finder with each of its helper threads (planning/).
//
// Where long double is not the x87 format there is nothing to set and
// SetUpFloatingPoint does nothing.

// The x87 control word SetUpFloatingPoint sets: precision control 11
// (64 bits), rounding control 00 (nearest), the six exception masks set.
inline constexpr unsigned short ExtendedControlWord = 0x037F;

void SetUpFloatingPoint() noexcept;

// The x87 control word of the calling thread; 0 where there is no x87 unit.
unsigned short FloatingPointControlWord() noexcept;
