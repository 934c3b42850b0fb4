#include "numbers/FloatingPoint.h"
#include "numbers/Extended.h"
#include "numbers/FloatingPointState.h"

namespace FloatingPointState {

std::atomic<unsigned short> SetUpWord{ExtendedControlWord};
std::atomic<int> Chosen{NotChosen};

} // namespace FloatingPointState

void SetUpFloatingPoint() noexcept
{
  LoadFloatingPointControlWord(FloatingPointState::SetUpWord.load(std::memory_order_relaxed));
}

unsigned short FloatingPointControlWord() noexcept
{
#if BREAD_X87_LONG_DOUBLE
  unsigned short Word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(Word));
  return Word;
#else
  return 0;
#endif
}

void LoadFloatingPointControlWord([[maybe_unused]] unsigned short Word) noexcept
{
#if BREAD_X87_LONG_DOUBLE
  __asm__ volatile("fldcw %0" : : "m"(Word));
#endif
}

bool X87UnitIsExact() noexcept
{
#if BREAD_X87_LONG_DOUBLE
  const unsigned short Before = FloatingPointControlWord();
  SetUpFloatingPoint();
  const bool Exact = KeepsExtendedSignificand<long double>() && KeepsExtendedRange<long double>();
  LoadFloatingPointControlWord(Before);
  return Exact;
#else
  return false;
#endif
}

TArithmetic ArithmeticInUse() noexcept
{
#if BREAD_HARDWARE_EXTENDED
  // Two threads that ask at once may both run the check: it is cheap, and
  // they find the same.
  int Known = FloatingPointState::Chosen.load(std::memory_order_acquire);
  if (Known == FloatingPointState::NotChosen) {
    Known = static_cast<int>(X87UnitIsExact() ? TArithmetic::X87 : TArithmetic::Portable);
    FloatingPointState::Chosen.store(Known, std::memory_order_release);
  }
  return static_cast<TArithmetic>(Known);
#else
  return TArithmetic::Portable;
#endif
}

const char* ArithmeticName(TArithmetic Arithmetic) noexcept
{
  return Arithmetic == TArithmetic::X87 ? "x87" : "portable arithmetic";
}

namespace {

// The check at start-up, on the thread that starts the program, before any
// window or solve: what it finds holds for every thread.
[[maybe_unused]] const TArithmetic AtStartUp = ArithmeticInUse();

} // namespace
