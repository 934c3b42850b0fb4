// The program's own x87 set-up, from the state a Windows thread starts in
// (53-bit precision) and from a rounding mode some library left behind; the
// start-up check of the unit, probe by probe, on the unit at each precision
// and on the arithmetics it stands for; and which arithmetic a thread gets.

#include "numbers/Conversions.h"
#include "numbers/Extended.h"
#include "numbers/FloatingPoint.h"
#include "tests/support/FailingX87Check.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

#if BREAD_X87_LONG_DOUBLE
void LoadControlWord(unsigned short Word) { __asm__ volatile("fldcw %0" : : "m"(Word)); }

// The unit's own default, and the one every Windows thread starts with.
constexpr unsigned short LinuxDefault = 0x037F;
constexpr unsigned short WindowsDefault = 0x027F;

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

namespace {

struct TProbes {
  bool Significand;
  bool Range;
};

template <class TNumber>
TProbes ProbesOf()
{
  return {KeepsExtendedSignificand<TNumber>(), KeepsExtendedRange<TNumber>()};
}

} // namespace

// Each probe on each arithmetic it must tell apart: the x87 unit at each
// precision and rounding (on a thread of its own, at that control word),
// plain doubles (what a unit gives whose format is a double's, exponent
// clamped and all), and the portable arithmetic, which the check must find
// as exact as a true unit.
TEST(X87Check, ProbesTellATrueUnitFromADoubleBasedOne)
{
  struct TCase {
    const char* Name;
    unsigned short ControlWord;  // 0: not the x87 unit
    TProbes (*Probes)();
    TProbes Expected;
  };
  const std::vector<TCase> Cases = {
#if BREAD_X87_LONG_DOUBLE
      {"the x87 unit, the program's set-up", ExtendedControlWord, ProbesOf<long double>, {true, true}},
      // Its exponent still reaches 2^16000, but a subnormal keeps no more
      // places than a normal number: 2^-16440 is below the last, 2^-16434.
      {"the x87 unit at 53-bit precision", WindowsDefault, ProbesOf<long double>, {false, false}},
      {"the x87 unit at 24-bit precision", 0x007F, ProbesOf<long double>, {false, false}},
      {"the x87 unit rounding toward zero", 0x0F7F, ProbesOf<long double>, {false, true}},
      {"the x87 unit rounding up", 0x0B7F, ProbesOf<long double>, {false, true}},
#endif
      {"plain doubles", 0, ProbesOf<double>, {false, false}},
      {"the portable arithmetic", 0, ProbesOf<TPortableExtended>, {true, true}},
  };
  for (const TCase& Case : Cases) {
    TProbes Seen{};
    std::thread([&] {
      if (Case.ControlWord != 0)
        LoadFloatingPointControlWord(Case.ControlWord);
      Seen = Case.Probes();
    }).join();
    EXPECT_EQ(Seen.Significand, Case.Expected.Significand) << Case.Name;
    EXPECT_EQ(Seen.Range, Case.Expected.Range) << Case.Name;
  }
}

#if BREAD_X87_LONG_DOUBLE
// The check itself sets the unit up before it probes, and puts back what the
// caller had: from any control word a thread may start with, a true unit
// passes and the caller's word is left as it was.
TEST(X87Check, PassesOnATrueUnitFromAnyStartAndLeavesTheThreadAsItWas)
{
  for (const unsigned short Start : {LinuxDefault, WindowsDefault, static_cast<unsigned short>(0x0F7F)}) {
    bool Exact = false;
    unsigned short After = 0;
    std::thread([&] {
      LoadControlWord(Start);
      Exact = X87UnitIsExact();
      After = FloatingPointControlWord();
    }).join();
    EXPECT_TRUE(Exact) << std::hex << Start;
    EXPECT_EQ(After, Start) << std::hex << Start;
  }
}

#endif

// Which arithmetic a worker thread gets when it is the first to ask: one that
// starts as Windows starts its threads (53-bit precision) still gets the x87
// unit where it is true, and the portable arithmetic where the check fails;
// the choice is the process's, the same on the thread that asks next.
TEST(X87Check, AWorkerFromTheSystemsDefaultGetsTheRightArithmetic)
{
  struct TCase {
    const char* Name;
    bool CheckFails;
    TArithmetic Expected;
  };
  const TCase Cases[] = {
#if BREAD_HARDWARE_EXTENDED
      {"a true unit", false, TArithmetic::X87},
#else
      {"no x87 unit in use", false, TArithmetic::Portable},
#endif
      {"the check failing", true, TArithmetic::Portable},
  };
  for (const TCase& Case : Cases) {
    if (Case.CheckFails)
      MakeX87CheckFail();
    ForgetArithmeticChoice();
    TArithmetic OnWorker = TArithmetic::X87;
    std::thread([&] {
#if BREAD_X87_LONG_DOUBLE
      LoadControlWord(WindowsDefault);
#endif
      OnWorker = ArithmeticInUse();
    }).join();
    const TArithmetic OnThisThread = ArithmeticInUse();
    RestoreX87Check();
    EXPECT_EQ(OnWorker, Case.Expected) << Case.Name;
    EXPECT_EQ(OnThisThread, Case.Expected) << Case.Name;
  }
  EXPECT_STREQ(ArithmeticName(TArithmetic::X87), "x87");
  EXPECT_STREQ(ArithmeticName(TArithmetic::Portable), "portable arithmetic");
}
