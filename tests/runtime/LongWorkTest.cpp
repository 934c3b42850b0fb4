// The processors long work spreads over: those the process may run on, not
// every processor of the machine.

#include "runtime/LongWork.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef __linux__
#include <sched.h>

namespace {

// On a thread of its own, pinned to Pinned of the processors it may run on.
unsigned ProcessorsWhenPinnedTo(int Pinned)
{
  unsigned Seen = 0;
  std::thread Pinning([&] {
    cpu_set_t Allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
    cpu_set_t Chosen;
    CPU_ZERO(&Chosen);
    for (int Cpu = 0, Taken = 0; Cpu < CPU_SETSIZE && Taken < Pinned; ++Cpu)
      if (CPU_ISSET(Cpu, &Allowed)) {
        CPU_SET(Cpu, &Chosen);
        ++Taken;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof Chosen, &Chosen), 0);
    Seen = LongWorkProcessors();
  });
  Pinning.join();
  return Seen;
}

} // namespace

TEST(LongWorkProcessors, AreThoseTheProcessMayRunOn)
{
  cpu_set_t Allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
  const auto Count = static_cast<unsigned>(CPU_COUNT(&Allowed));
  EXPECT_EQ(LongWorkProcessors(), Count);
  // As under taskset -c 0: the machine's other processors do not count.
  EXPECT_EQ(ProcessorsWhenPinnedTo(1), 1u);
  if (Count >= 2) {
    EXPECT_EQ(ProcessorsWhenPinnedTo(2), 2u);
  }
}
#endif

TEST(LongWorkProcessors, AtLeastOne) { EXPECT_GE(LongWorkProcessors(), 1u); }
