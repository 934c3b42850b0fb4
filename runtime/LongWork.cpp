/*
 * Runs long work through a replaceable runner or directly, carries the stop request between
 * threads in one atomic flag, and tells how many processors the work may use. The flag stays set
 * until it is cleared.
 */
#include "runtime/LongWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace {
TLongWorkRunner& CurrentRunner()
{
  // Built on first use, so it is ready even for a caller that runs during static initialization.
  static TLongWorkRunner Runner;
  return Runner;
}
std::atomic<bool> StopRequested{false};
} // namespace

void RunLongWork(const TLongWork& Work)
{
  if (const TLongWorkRunner& Runner = CurrentRunner())
    Runner(Work);
  else
    Work();
}

TLongWorkRunner SetLongWorkRunner(TLongWorkRunner Runner)
{
  return std::exchange(CurrentRunner(), std::move(Runner));
}

bool LongWorkStopRequested() noexcept { return StopRequested.load(std::memory_order_relaxed); }
void RequestLongWorkStop() noexcept { StopRequested.store(true, std::memory_order_relaxed); }
void ClearLongWorkStop() noexcept { StopRequested.store(false, std::memory_order_relaxed); }

unsigned LongWorkProcessors() noexcept
{
#ifdef __linux__
  // std::thread::hardware_concurrency counts the whole machine: under taskset
  // -c 0,1 it would put one thread per core of the machine onto two.
  cpu_set_t Allowed;
  // On failure the machine-wide count below is used instead.
  if (sched_getaffinity(0, sizeof Allowed, &Allowed) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&Allowed)));
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}
