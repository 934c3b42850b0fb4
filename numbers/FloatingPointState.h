#pragma once
// What the floating-point set-up keeps for the whole process. Apart from
// numbers/FloatingPoint.h so that only FloatingPoint.cpp and the tests' way of
// making the x87 check fail on purpose (tests/support/FailingX87Check.cpp)
// reach it; nothing in the program writes it but FloatingPoint.cpp.

#include <atomic>

namespace FloatingPointState {

// The x87 control word SetUpFloatingPoint loads: ExtendedControlWord, unless
// a test has put a double-like unit's 53-bit precision there.
extern std::atomic<unsigned short> SetUpWord;

// ArithmeticInUse's answer once the check has run (a TArithmetic), or
// NotChosen before.
inline constexpr int NotChosen = -1;
extern std::atomic<int> Chosen;

} // namespace FloatingPointState
