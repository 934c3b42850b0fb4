/*
 * Swaps the control word that the floating-point set-up loads and clears the stored choice of
 * arithmetic, so that the next ArithmeticInUse checks again and settles on the portable path. Both
 * are shared atomics, so a change holds for the whole process until RestoreX87Check.
 */
#include "tests/support/FailingX87Check.h"

#include "numbers/FloatingPoint.h"
#include "numbers/FloatingPointState.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Precision control 10: the significand a double-based unit keeps.
constexpr unsigned short DoublePrecisionControlWord = 0x027F;

} // namespace

void ForgetArithmeticChoice() { FloatingPointState::Chosen.store(FloatingPointState::NotChosen); }

void MakeX87CheckFail()
{
  // The word is stored before the choice is forgotten, so a check that runs in between cannot
  // settle on the old word.
  FloatingPointState::SetUpWord.store(DoublePrecisionControlWord);
  ForgetArithmeticChoice();
}

void RestoreX87Check()
{
  FloatingPointState::SetUpWord.store(ExtendedControlWord);
  ForgetArithmeticChoice();
}

bool TakeFailingX87CheckArgument(int& Count, char** Arguments)
{
  bool Found = false;
  int Kept = 0;
  for (int I = 0; I < Count; ++I) {
    // The program's name at index 0 is kept whatever it says. Kept never passes I, so the array
    // can be packed in place: "t", "--x87-check-fails", "-v" becomes "t", "-v" with a Count of 2.
    if (I > 0 && Arguments[I] && std::string_view(Arguments[I]) == FailingX87CheckArgument)
      Found = true;
    else
      Arguments[Kept++] = Arguments[I];
  }
  if (!Found)
    return false;
  // At least one argument was dropped, so Kept is below the old Count and this slot lies inside
  // the array.
  Arguments[Kept] = nullptr;
  Count = Kept;
  MakeX87CheckFail();
  if (X87UnitIsExact() || ArithmeticInUse() != TArithmetic::Portable) {
    std::fprintf(stderr, "%s: the x87 check still passes; this run would test nothing\n", FailingX87CheckArgument);
    std::exit(1);
  }
  std::fprintf(stderr, "The x87 check made to fail: the %s runs.\n", ArithmeticName(ArithmeticInUse()));
  return true;
}
