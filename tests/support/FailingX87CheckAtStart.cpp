// Linked into a test build of the program: its x87 check fails from the
// start (tests/support/FailingX87Check.h), before main and before anything
// else of the program asks which arithmetic runs.

#include "tests/support/FailingX87Check.h"

namespace {

[[maybe_unused]] const bool Failing = (MakeX87CheckFail(), true);

} // namespace
