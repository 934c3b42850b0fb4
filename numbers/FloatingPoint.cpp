#include "numbers/FloatingPoint.h"
#include "numbers/Extended.h"

void SetUpFloatingPoint() noexcept
{
#if BREAD_X87_LONG_DOUBLE
  const unsigned short Word = ExtendedControlWord;
  __asm__ volatile("fldcw %0" : : "m"(Word));
#endif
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
