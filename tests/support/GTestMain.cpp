// The main of a GoogleTest program whose cases are run twice: as they are,
// and on the portable path with the x87 check made to fail
// (FailingX87CheckArgument, tests/support/FailingX87Check.h). Linked instead
// of gtest_main's, whose main the linker then leaves in its library.

#include "tests/support/FailingX87Check.h"

#include <gtest/gtest.h>

int main(int ArgumentCount, char** Arguments)
{
  TakeFailingX87CheckArgument(ArgumentCount, Arguments);
  ::testing::InitGoogleTest(&ArgumentCount, Arguments);
  return RUN_ALL_TESTS();
}
