#pragma once
// The floating-point set-up the totals are computed in, and the check that
// the x87 unit really is one.
//
//   SetUpFloatingPoint        the x87 set-up, made by the code that computes
//                             in extended precision, on every thread it runs on
//   KeepsExtendedSignificand  the probes of the check, each on any arithmetic
//   KeepsExtendedRange
//   X87UnitIsExact            the check: both probes on the x87 unit, under
//                             the program's own set-up
//   ArithmeticInUse           the arithmetic the check chose for this process:
//                             the x87 unit, or the portable one where it falls
//                             short; made once, at start-up, for every thread
//
// The set-up: on the x87 unit, 64-bit precision and rounding to nearest,
// every exception masked (the core raises its own errors: text/Errors.h).
// The hardware path of numbers/Extended.h gives the classic bits only under
// it. A thread does not inherit the set-up from the one that made it, and
// systems start their threads differently: Linux at 64-bit precision,
// Windows at 53-bit (where a long double sum is rounded as a double's would
// be). So the code that computes in extended precision sets it itself, on
// every thread it runs on, rather than leaving it to whatever the C runtime,
// the system or a caller did: the conversions (numbers/Conversions.h), the
// search and the cheapest-plan finder with each of its helper threads
// (planning/). Where long double is not the x87 format there
// is nothing to set and SetUpFloatingPoint does nothing.
//
// The check: an x86 emulator (the x64 emulation of Windows on ARM, by
// default; translation layers for Linux on ARM) may carry the x87 unit's
// 80-bit format as a 64-bit double, for speed. Every total would then be
// rounded as a double's, with nothing to show it. A true unit keeps 1 + 2^-63
// apart from 1 and multiplies 2^32 + 1 by 2^32 - 1 exactly, and its exponent
// reaches 2^16000 and 2^-16440; a double-based one does none of it. Where the
// check fails, the conversions and the totals take the portable arithmetic
// (numbers/PortableExtended.h), which gives the same bits in integers.

// The x87 control word SetUpFloatingPoint sets: precision control 11
// (64 bits), rounding control 00 (nearest), the six exception masks set.
inline constexpr unsigned short ExtendedControlWord = 0x037F;

void SetUpFloatingPoint() noexcept;

// The x87 control word of the calling thread; 0 where there is no x87 unit.
unsigned short FloatingPointControlWord() noexcept;

// Loads Word into the calling thread's x87 control word (nothing where there
// is no x87 unit): for putting back what a caller had.
void LoadFloatingPointControlWord(unsigned short Word) noexcept;

namespace FloatingPointDetail {

// Value, which the compiler can no longer see through: the arithmetic on it
// is done by the program as it runs, not worked out while building.
template <class TNumber>
TNumber Opaque(TNumber Value)
{
  __asm__ volatile("" : "+m"(Value));
  return Value;
}

} // namespace FloatingPointDetail

// The probes, in the arithmetic TNumber (long double, double or
// TPortableExtended): the first true exactly where TNumber rounds sums and
// products to a 64-bit significand, to nearest, and on to a double once; the
// second where its exponent reaches the extended format's, with the
// subnormals that a 64-bit significand gives (at 53 bits the x87 unit's stop
// at 2^-16434, so it fails there too).
template <class TNumber>
bool KeepsExtendedSignificand()
{
  using FloatingPointDetail::Opaque;
  const TNumber One = Opaque(TNumber(1.0));
  // A 64-bit significand keeps the last bit, 53 bits lose it.
  const bool SumKept = One + Opaque(TNumber(0x1p-63)) != One;
  // 2^64 - 1 needs all 64 bits; a double rounds it up to 2^64.
  const bool ProductKept = Opaque(TNumber(4294967297.0)) * Opaque(TNumber(4294967295.0)) - TNumber(0x1p64) ==
                           TNumber(-1.0);
  // Rounding to nearest: 1 - 2^-65 lies nearer 1 than 1 - 2^-64, and
  // 1 + 2^-65 nearer 1 than 1 + 2^-63.
  const TNumber Quarter = Opaque(TNumber(0x1p-65));
  const bool Nearest = One - Quarter == One && One + Quarter == One;
  // Rounded once: 1 + 2^-53 + 2^-63 is above the midpoint, the double above 1;
  // rounded twice, the midpoint 1 + 2^-53 ties to the even 1.
  const TNumber AboveMidpoint = One + Opaque(TNumber(0x1p-53)) + Opaque(TNumber(0x1p-63));
  const bool RoundedOnce = static_cast<double>(AboveMidpoint) == 1.0 + 0x1p-52;
  return SumKept && ProductKept && Nearest && RoundedOnce;
}

template <class TNumber>
bool KeepsExtendedRange()
{
  using FloatingPointDetail::Opaque;
  TNumber Huge = Opaque(TNumber(0x1p1000));
  TNumber Small = Opaque(TNumber(0x1p-1000));
  for (int Squarings = 0; Squarings < 4; ++Squarings) {  // to 2^16000 and 2^-16000
    Huge = Opaque(Huge * Huge);
    Small = Opaque(Small * Small);
  }
  // A subnormal of the extended format, five places above its smallest.
  const TNumber Tiny = Opaque(Small * Opaque(TNumber(0x1p-440)));
  const TNumber One(1.0);
  // Each exact: an infinity or a zero where the range stops short gives a
  // NaN or 0 instead of 1.
  return Huge * Small == One && Tiny != TNumber(0.0) && (Tiny * TNumber(0x1p440)) * Huge == One;
}

// Both probes on the x87 unit under the program's own set-up (the calling
// thread's control word put back after): false where there is no x87 unit.
// Takes a few microseconds; any thread may call it, whatever its control
// word.
bool X87UnitIsExact() noexcept;

enum class TArithmetic { X87, Portable };

// The arithmetic of the conversions and the totals in this process: X87 when
// TExtended is long double and the check passed, Portable otherwise. The
// check runs once, at start-up (or at the first call before it), whichever
// thread asks.
TArithmetic ArithmeticInUse() noexcept;

// "x87" or "portable arithmetic", for --version.
const char* ArithmeticName(TArithmetic Arithmetic) noexcept;
