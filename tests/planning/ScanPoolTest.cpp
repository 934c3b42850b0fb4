// The helper threads kept for split scans (planning/ScanPool.h): the work
// shared out and all of it done, the helpers kept and reused, their set-up,
// threads that cannot be started, errors, a second Run at the same time; and
// the finder's own pool stopped in the middle of a scan and used again.

#include "planning/ScanPool.h"
#include "planning/CheapestPlan.h"
#include "runtime/JoiningThread.h"
#include "text/Errors.h"
#include "runtime/LongWork.h"
#include "tests/planning/CheapestPlanCases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

using namespace CheapestPlanCases;

namespace CheapestPlanCases {
void PrintTo(const TKept& Kept, std::ostream* Out) { *Out << KeptText(Kept); }
} // namespace CheapestPlanCases

namespace {

// Work shared out as the finder's split scans share their parts: items taken
// from a counter until none is left, each marked by the thread that did it.
class TSharedWork {
public:
  explicit TSharedWork(int Items) : Done(static_cast<std::size_t>(Items)) {}

  void operator()()
  {
    {
      const std::lock_guard<std::mutex> Hold(Lock);
      ++Calls[std::this_thread::get_id()];
    }
    for (;;) {
      const int Item = Next.fetch_add(1);
      if (Item >= static_cast<int>(Done.size()))
        return;
      ++Done[static_cast<std::size_t>(Item)];
    }
  }

  bool EveryItemOnce() const
  {
    for (const std::atomic<int>& Count : Done)
      if (Count != 1)
        return false;
    return true;
  }

  // The threads that called it, and whether any called it twice.
  std::set<std::thread::id> Threads() const
  {
    std::set<std::thread::id> Result;
    for (const auto& [Thread, Count] : Calls)
      Result.insert(Thread);
    return Result;
  }
  bool NoneTwice() const
  {
    for (const auto& [Thread, Count] : Calls)
      if (Count != 1)
        return false;
    return true;
  }

private:
  std::atomic<int> Next{0};
  std::vector<std::atomic<int>> Done;
  std::mutex Lock;
  std::map<std::thread::id, int> Calls;
};

// Starts threads as std::thread does, counting them, and refusing once
// Allowed have been started (as a browser's fixed pool of workers does).
struct TCountedStarts {
  int Allowed = std::numeric_limits<int>::max();
  std::atomic<int> Started{0}, Refused{0};

  TScanPool::TStartThread Starter()
  {
    return [this](std::function<void()> Body) {
      if (Started >= Allowed) {
        ++Refused;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      ++Started;
      return std::thread(std::move(Body));
    };
  }
};

TEST(ScanPool, SharesTheWorkAndKeepsItsHelpersForTheNextRun)
{
  TCountedStarts Starts;
  TScanPool Pool(nullptr, Starts.Starter());
  std::set<std::thread::id> Helpers;  // those that took part in any round
  for (int Round = 0; Round < 4; ++Round) {
    TSharedWork Work(20000);
    EXPECT_EQ(3u, Pool.Run(3, [&] { Work(); })) << "round " << Round;
    EXPECT_TRUE(Work.EveryItemOnce()) << "round " << Round;
    EXPECT_TRUE(Work.NoneTwice()) << "round " << Round;
    std::set<std::thread::id> Ran = Work.Threads();
    EXPECT_EQ(1u, Ran.count(std::this_thread::get_id())) << "the caller takes its share";
    Ran.erase(std::this_thread::get_id());
    Helpers.insert(Ran.begin(), Ran.end());
  }
  EXPECT_LE(Helpers.size(), 3u) << "threads that are not the pool's";
  EXPECT_EQ(3, Starts.Started) << "threads are started once";
  EXPECT_EQ(3u, Pool.Threads());

  // Fewer asked for than the pool has: only that many join; more: the
  // missing ones are started.
  TSharedWork Fewer(20000);
  EXPECT_EQ(1u, Pool.Run(1, [&] { Fewer(); }));
  EXPECT_LE(Fewer.Threads().size(), 2u);
  EXPECT_TRUE(Fewer.EveryItemOnce());
  TSharedWork More(20000);
  EXPECT_EQ(5u, Pool.Run(5, [&] { More(); }));
  EXPECT_TRUE(More.EveryItemOnce());
  EXPECT_EQ(5, Starts.Started);
  TSharedWork Alone(100);
  EXPECT_EQ(0u, Pool.Run(0, [&] { Alone(); }));
  EXPECT_EQ(std::set{std::this_thread::get_id()}, Alone.Threads());
}

// The caller's call returns at once, before its helpers have woken: the Run
// must not leave the job open to them (its Work is gone with the Run).
TEST(ScanPool, AHelperThatComesAfterTheRunIsNotGivenItsWork)
{
  std::atomic<bool> Returned{false};
  std::atomic<int> Late{0}, Calls{0};
  {
    TScanPool Pool;
    for (int Round = 0; Round < 300; ++Round) {
      Returned = false;
      Pool.Run(3, [&] {
        ++Calls;
        Late += Returned ? 1 : 0;
      });
      Returned = true;
    }
  }
  EXPECT_EQ(0, Late);
  EXPECT_GE(Calls, 300);
}

thread_local bool MadeSetUp = false;
std::atomic<int> SetUps{0};

TEST(ScanPool, EachHelperMakesItsSetUpOnceBeforeAnyWork)
{
  SetUps = 0;
  {
    TScanPool Pool([] {
      MadeSetUp = true;
      ++SetUps;
    });
    const std::thread::id Caller = std::this_thread::get_id();
    for (int Round = 0; Round < 3; ++Round) {
      std::atomic<int> WithoutSetUp{0};
      Pool.Run(4, [&] {
        if (std::this_thread::get_id() != Caller && !MadeSetUp)
          ++WithoutSetUp;
      });
      EXPECT_EQ(0, WithoutSetUp) << "round " << Round;
    }
    EXPECT_FALSE(MadeSetUp) << "the caller's thread is left alone";
  }
  EXPECT_EQ(4, SetUps) << "once a helper";
}

// The browser's pool of workers spent, or the system out of threads: the
// work is done by the threads there are, down to the caller alone, and a
// later Run tries again.
TEST(ScanPool, ThreadsThatCannotStartLeaveTheWorkToTheOthers)
{
  struct TRow {
    int Allowed;
    unsigned Offered;
  };
  for (const TRow& Row : {TRow{0, 0}, TRow{2, 2}}) {
    TCountedStarts Starts;
    Starts.Allowed = Row.Allowed;
    TScanPool Pool(nullptr, Starts.Starter());
    for (int Round = 0; Round < 2; ++Round) {
      TSharedWork Work(20000);
      EXPECT_EQ(Row.Offered, Pool.Run(4, [&] { Work(); })) << Row.Allowed << " allowed, round " << Round;
      EXPECT_TRUE(Work.EveryItemOnce()) << Row.Allowed << " allowed, round " << Round;
      EXPECT_LE(Work.Threads().size(), Row.Offered + 1);
    }
    EXPECT_EQ(Row.Allowed, Starts.Started);
    EXPECT_EQ(2, Starts.Refused) << "one refusal a Run: each Run tries again";
    EXPECT_EQ(Row.Offered, Pool.Threads());
  }
}

// An error on a helper or on the caller is raised once every call has
// returned, and the pool serves the next Run as before.
TEST(ScanPool, ErrorsAreRaisedAfterEveryCallHasReturned)
{
  TScanPool Pool;
  for (const bool OnCaller : {false, true}) {
    const std::thread::id Caller = std::this_thread::get_id();
    std::atomic<int> Inside{0};
    int Entered = 0;
    bool Thrown = false;
    std::mutex Lock;
    std::condition_variable Changed;
    auto Work = [&] {
      std::unique_lock<std::mutex> Hold(Lock);
      ++Inside;
      // The three threads in Work at once; the others leave only after the
      // error is raised, so that a Run that did not wait for them would
      // find one still inside.
      ++Entered;
      Changed.notify_all();
      Changed.wait(Hold, [&] { return Entered == 3; });
      if (OnCaller == (std::this_thread::get_id() == Caller)) {
        Thrown = true;
        Changed.notify_all();
        --Inside;
        throw std::runtime_error("part failed");
      }
      Changed.wait(Hold, [&] { return Thrown; });
      Hold.unlock();
      for (int Turn = 0; Turn < 2000; ++Turn)  // long enough to be caught by a Run that did not wait
        std::this_thread::yield();
      --Inside;
    };
    // The helpers started before the Run, so that both are there to join.
    Pool.Run(2, [] {});
    try {
      Pool.Run(2, Work);
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& Error) {
      EXPECT_STREQ("part failed", Error.what());
      EXPECT_EQ(0, Inside) << "raised while a call was still inside";
    }
    TSharedWork After(20000);
    EXPECT_EQ(2u, Pool.Run(2, [&] { After(); }));
    EXPECT_TRUE(After.EveryItemOnce());
  }
}

// A search on another thread while one has the helpers: it runs on its own
// thread, and both are done.
TEST(ScanPool, ASecondRunAtTheSameTimeRunsOnItsOwnThread)
{
  TScanPool Pool;
  std::mutex Lock;
  std::condition_variable Changed;
  bool FirstInside = false, SecondDone = false;
  TSharedWork Second(20000);
  unsigned SecondOffered = 99;
  std::set<std::thread::id> SecondThreads;
  TJoiningThread Other([&] {
    {
      std::unique_lock<std::mutex> Hold(Lock);
      Changed.wait(Hold, [&] { return FirstInside; });
    }
    SecondOffered = Pool.Run(3, [&] { Second(); });
    const std::lock_guard<std::mutex> Hold(Lock);
    SecondDone = true;
    Changed.notify_all();
  });
  const std::thread::id Caller = std::this_thread::get_id();
  Pool.Run(3, [&] {
    if (std::this_thread::get_id() != Caller)
      return;
    std::unique_lock<std::mutex> Hold(Lock);
    FirstInside = true;
    Changed.notify_all();
    Changed.wait(Hold, [&] { return SecondDone; });
  });
  EXPECT_EQ(0u, SecondOffered);
  EXPECT_TRUE(Second.EveryItemOnce());
  EXPECT_EQ(1u, Second.Threads().size());
  EXPECT_EQ(0u, Second.Threads().count(Caller));
}

// ---------------------------------------------------------------------------
// The finder's pool.

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();

class SplitScan : public ::testing::Test {
protected:
  void TearDown() override
  {
    SetCheapestPlanThreads(0);
    ClearLongWorkStop();
  }
};

// A stop request while the helpers are scanning: the search raises EAbort
// and leaves the plan as it was; the next search on the same helpers (none
// started anew) gives the right answer on as many threads.
TEST_F(SplitScan, StopInTheMiddleRaisesAbortAndTheHelpersServeTheNextScan)
{
  constexpr unsigned Threads = 4;
  SetCheapestPlanThreads(Threads);
  // Every total infinite: the plain way, every one of its 2^31 plans
  // scanned, for seconds; and a shorter one split the same way.
  const TTransportTask Long{Max32, Max32, Max32, Max32, 0.1, 0.1, Inf, 0.1};
  const TTransportTask Short{3000000, 3000000, 3000000, 3000000, 0.1, 0.1, Inf, 0.1};
  const TKept Expected = KeepCheapestOfSearch(Short);
  for (int Round = 0; Round < 2; ++Round) {
    const TTransportPlan Untouched{-7, -7, -7, -7, -7};
    TTransportPlan Cheapest = Untouched;
    std::atomic<bool> Ended{false};
    bool Aborted = false;
    {
      TJoiningThread Search([&] {
        try {
          FindCheapestPlan(Long, Cheapest);
        } catch (const EAbort&) {
          Aborted = true;
        }
        Ended = true;
      });
      // The scan under way on the pool, then the stop.
      while (!SplitScanPool().RunUnderWay() && !Ended)
        std::this_thread::yield();
      ASSERT_FALSE(Ended) << "the scan ended before it was seen";
      RequestLongWorkStop();
    }
    EXPECT_TRUE(Aborted) << "round " << Round;
    EXPECT_EQ(Untouched, Cheapest);
    EXPECT_FALSE(SplitScanPool().RunUnderWay());
    ClearLongWorkStop();

    const unsigned Helpers = SplitScanPool().Threads();
    EXPECT_GE(Helpers, Threads - 1);
    TCheapestPlanWork Work;
    EXPECT_EQ(Expected, RunFindCheapestPlan(Short, &Work)) << "round " << Round;
    EXPECT_EQ(Threads, Work.Threads);
    EXPECT_EQ(Helpers, SplitScanPool().Threads()) << "threads started anew";
  }
}

} // namespace
