// The program's own x87 set-up, from the state a Windows thread starts in
// (53-bit precision) and from a rounding mode some library left behind.

#include "numbers/Conversions.h"
#include "numbers/Extended.h"
#include "numbers/FloatingPoint.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

#if BREAD_X87_LONG_DOUBLE
void LoadControlWord(unsigned short Word) { __asm__ volatile("fldcw %0" : : "m"(Word)); }

// 1 + 2^-63 exists only at 64-bit precision; at 53 bits the sum is 1.
bool SumsAtFullPrecision()
{
  volatile long double One = 1.0L;
  volatile long double Tiny = 0x1p-63L;
  const long double Sum = One + Tiny;
  return Sum != One;
}
#endif

TEST(FloatingPointSetUp, SetsFullPrecisionAndNearestFromAThreadsStart)
{
#if !BREAD_X87_LONG_DOUBLE
  GTEST_SKIP() << "no x87 unit here";
#else
  struct TCase {
    const char* Name;
    unsigned short Before;
  };
  const TCase Cases[] = {
      {"a Windows thread's start: 53-bit precision", 0x027F},
      {"24-bit precision, rounding up", 0x087F},
      {"64-bit precision, rounding toward zero", 0x0F7F},
      {"already set up", ExtendedControlWord},
  };
  for (const TCase& Case : Cases) {
    // Its own thread, so the test's thread keeps its set-up whatever fails.
    std::thread([&] {
      LoadControlWord(Case.Before);
      SetUpFloatingPoint();
      EXPECT_EQ(FloatingPointControlWord(), ExtendedControlWord) << Case.Name;
      EXPECT_TRUE(SumsAtFullPrecision()) << Case.Name;
      // Rounding to nearest: 1 - 2^-65 rounds up to 1, not down.
      volatile long double One = 1.0L;
      volatile long double Half = 0x1p-65L;
      EXPECT_EQ(One - Half, 1.0L) << Case.Name;
    }).join();
  }
#endif
}

// The conversions that compute in extended precision set the unit up
// themselves, on whatever thread they run: no caller has to.
TEST(FloatingPointSetUp, MadeByTheConversionsThemselves)
{
#if !BREAD_X87_LONG_DOUBLE
  GTEST_SKIP() << "no x87 unit here";
#else
  const struct {
    const char* Name;
    void (*Convert)();
  } Cases[] = {
      {"TextToExtended", [] { (void)TextToExtended("0.1", "."); }},
      {"TextToDouble", [] { (void)TextToDouble("0.1", "."); }},
      {"FloatToText", [] { (void)FloatToText(1.0 / 3.0, "."); }},
  };
  for (const auto& Case : Cases)
    std::thread([&] {
      LoadControlWord(0x027F);  // as a Windows thread starts
      Case.Convert();
      EXPECT_EQ(FloatingPointControlWord(), ExtendedControlWord) << Case.Name;
    }).join();
#endif
}

} // namespace
