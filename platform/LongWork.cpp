/*
 * Hands work to an installed runner, or calls it in place when none is set. A separate
 * process-wide flag lets another thread ask that work to stop; the work has to poll it.
 */
#include "platform/LongWork.h"

#include <atomic>
#include <utility>

namespace {
TLongWorkRunner& CurrentRunner()
{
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

// Relaxed order is enough: the flag publishes no other data.
bool LongWorkStopRequested() noexcept { return StopRequested.load(std::memory_order_relaxed); }
void RequestLongWorkStop() noexcept { StopRequested.store(true, std::memory_order_relaxed); }
void ClearLongWorkStop() noexcept { StopRequested.store(false, std::memory_order_relaxed); }
