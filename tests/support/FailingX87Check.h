#pragma once
// The x87 check made to fail on purpose, for tests only: the program has no
// way to it (no option, no environment variable), only the tests and the
// test builds of the program that link bread_failing_x87_check.
//
// It fails as on a unit that carries the extended format as a double: the
// program's own set-up (SetUpFloatingPoint) loads 53-bit precision from then
// on, so that the check finds the significand short, and anything that still
// summed on the x87 unit after the choice would round as a double does and
// show in the answers.
//
//   MakeX87CheckFail         from now on, and the choice made again
//   RestoreX87Check          the program's own set-up back, and the choice made again
//   ForgetArithmeticChoice   the next ArithmeticInUse runs the check again
//   TakeFailingX87CheckArgument  a test program's "--x87-check-fails"

void MakeX87CheckFail();
void RestoreX87Check();
void ForgetArithmeticChoice();

// The argument a second run of a test program is given, so that the same
// cases run on the portable path.
inline constexpr const char* FailingX87CheckArgument = "--x87-check-fails";

// When Arguments hold FailingX87CheckArgument: removes it, makes the check
// fail and returns true. A run asked for this whose check still passes, or
// whose arithmetic is not then the portable one, proves nothing and ends
// with status 1 and a message.
bool TakeFailingX87CheckArgument(int& Count, char** Arguments);
