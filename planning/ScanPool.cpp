#include "planning/ScanPool.h"
#include "numbers/FloatingPoint.h"

#include <algorithm>
#include <system_error>
#include <utility>

TScanPool::TScanPool(void (*SetUp)(), TStartThread StartThread)
    : SetUp(SetUp), StartThread(StartThread ? std::move(StartThread)
                                            : [](std::function<void()> Body) { return std::thread(std::move(Body)); })
{
}

TScanPool::~TScanPool()
{
  {
    const std::lock_guard<std::mutex> Hold(Lock);
    Ending = true;
  }
  Wake.notify_all();
  for (std::thread& Helper : Helpers)
    Helper.join();
}

unsigned TScanPool::Threads() const
{
  const std::lock_guard<std::mutex> Hold(Lock);
  return static_cast<unsigned>(Helpers.size());
}

bool TScanPool::RunUnderWay() const
{
  const std::lock_guard<std::mutex> Hold(Lock);
  return Running;
}

void TScanPool::Serve()
{
  if (SetUp)
    SetUp();
  std::unique_lock<std::mutex> Hold(Lock);
  std::uint64_t Joined = 0;  // the last job this helper took a place in
  for (;;) {
    Wake.wait(Hold, [&] { return Ending || (Places > 0 && Job != Joined); });
    if (Ending)
      return;
    Joined = Job;
    --Places;
    ++InWork;
    const std::function<void()>& Body = *Work;
    Hold.unlock();
    std::exception_ptr Thrown;
    try {
      Body();
    } catch (...) {
      Thrown = std::current_exception();
    }
    Hold.lock();
    if (Thrown && !Failure)
      Failure = std::move(Thrown);
    if (--InWork == 0)
      Idle.notify_all();
  }
}

unsigned TScanPool::Run(unsigned HelpersWanted, const std::function<void()>& Body)
{
  bool Ours = false;
  unsigned Offered = 0;
  if (HelpersWanted > 0) {
    const std::lock_guard<std::mutex> Hold(Lock);
    if (!Running) {
      Ours = Running = true;
      ++Job;
      Offered = Places = std::min(HelpersWanted, static_cast<unsigned>(Helpers.size()));
      Work = &Body;
      Failure = nullptr;
    }
  }
  if (!Ours) {
    Body();  // no helpers asked for, or another Run has them
    return 0;
  }
  if (Offered > 0)
    Wake.notify_all();

  std::exception_ptr Thrown;
  try {
    // The threads still missing, each given a place in this job as it
    // starts: it joins the job as the others do, or finds it over.
    Helpers.reserve(HelpersWanted);
    while (Helpers.size() < HelpersWanted) {
      std::thread Started;
      try {
        Started = StartThread([this] { Serve(); });
      } catch (const std::system_error&) {
        break;  // the scan goes on with the threads there are
      }
      const std::lock_guard<std::mutex> Hold(Lock);
      Helpers.push_back(std::move(Started));  // reserved: cannot throw
      ++Places;
      ++Offered;
    }
    Body();
  } catch (...) {
    Thrown = std::current_exception();
  }
  std::unique_lock<std::mutex> Hold(Lock);
  Places = 0;  // a helper that comes now finds nothing left to share
  Idle.wait(Hold, [&] { return InWork == 0; });
  Work = nullptr;
  Running = false;
  if (!Thrown)
    Thrown = Failure;
  Failure = nullptr;
  Hold.unlock();
  if (Thrown)
    std::rethrow_exception(Thrown);
  return Offered;
}

TScanPool& SplitScanPool()
{
  static TScanPool Pool(SetUpFloatingPoint);
  return Pool;
}
