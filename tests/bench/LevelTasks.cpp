// The level tasks of bench_solve (SolveBench.cpp: Level/NearBoundary,
// Level/Random, Level/Hard) without GoogleTest's benchmark library, so that
// the page runs the same code as this machine: the cheapest-plan finder on
// tasks with no slope at all, where only rounding tells plans apart, each
// timed once, on the threads the finder takes (every core, or THREADS).
//
// Built for this machine (tests/bench) and for the page (tests/web/bench);
// the page's harness (tests/web/measure.py) compares them.
//   bench_level_tasks [--count N] [--threads N]    (N tasks a set: 3000)
// One line of JSON per set: its name, the tasks, the share done in under a
// millisecond, the median, 90th, 99th percentile and longest time, the
// plans evaluated, and digests of the tasks and of the answers: where the
// tasks are the same (Hard's are drawn in long double, which is wider on the
// page), so are the answers.

#include "planning/CheapestPlan.h"
#include "numbers/BitCast.h"
#include "tests/planning/CheapestPlanCases.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t Max32 = 2147483647;

struct TTimes {
  std::vector<double> Milliseconds;
  std::int64_t Evaluated = 0;
  unsigned Threads = 1;
  std::uint64_t Digest = 0;
  std::uint64_t Tasks = 0;  // of the tasks themselves: Hard's are drawn in long double, which differs

  static std::uint64_t Mix(std::uint64_t Into, std::uint64_t Value) { return (Into ^ Value) * 0x100000001B3u; }

  void Time(const TTransportTask& Task)
  {
    for (const std::int32_t Quantity : {Task.Supply1, Task.Supply2, Task.Need1, Task.Need2})
      Tasks = Mix(Tasks, static_cast<std::uint32_t>(Quantity));
    for (const double Cost : {Task.Cost11, Task.Cost12, Task.Cost21, Task.Cost22})
      Tasks = Mix(Tasks, BitCast<std::uint64_t>(Cost));
    TCheapestPlanWork Work;
    TTransportPlan Plan{-1, 0, 0, 0, 0};
    const auto Start = std::chrono::steady_clock::now();
    try {
      FindCheapestPlan(Task, Plan, &Work);
    } catch (...) {  // an overflow is an answer too
    }
    Milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    Evaluated += Work.Evaluated;
    Threads = std::max(Threads, Work.Threads);
    Digest = Mix(Mix(Digest, static_cast<std::uint64_t>(Plan.Amount11)), BitCast<std::uint64_t>(Plan.TotalCost));
  }

  void Print(const char* Name)
  {
    std::sort(Milliseconds.begin(), Milliseconds.end());
    const auto Count = Milliseconds.size();
    auto At = [&](double Share) { return Milliseconds[static_cast<std::size_t>(Share * static_cast<double>(Count - 1))]; };
    const auto Quick = std::lower_bound(Milliseconds.begin(), Milliseconds.end(), 1.0) - Milliseconds.begin();
    std::printf("{\"set\": \"%s\", \"tasks\": %zu, \"threads\": %u, \"under_1ms_percent\": %.2f, \"p50_ms\": %.4f, "
                "\"p90_ms\": %.4f, \"p99_ms\": %.3f, \"max_ms\": %.3f, \"plans\": %lld, \"digest\": \"%016llx\", "
                "\"tasks_digest\": \"%016llx\"}\n",
                Name, Count, Threads, 100.0 * static_cast<double>(Quick) / static_cast<double>(Count), At(0.5),
                At(0.9), At(0.99), Milliseconds.back(), static_cast<long long>(Evaluated),
                static_cast<unsigned long long>(Digest), static_cast<unsigned long long>(Tasks));
    std::fflush(stdout);
  }
};

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  std::size_t Count = 3000;
  for (int I = 1; I < ArgumentCount; ++I) {
    if (std::strcmp(Arguments[I], "--count") == 0 && I + 1 < ArgumentCount) {
      Count = static_cast<std::size_t>(std::max(1, std::atoi(Arguments[++I])));
    } else if (std::strcmp(Arguments[I], "--threads") == 0 && I + 1 < ArgumentCount) {
      SetCheapestPlanThreads(static_cast<unsigned>(std::max(1, std::atoi(Arguments[++I]))));
    } else {
      std::fprintf(stderr, "usage: %s [--count N] [--threads N]\n", Arguments[0]);
      return 2;
    }
  }
  // 124 of its 2^31 plans round low, anywhere: as slow a level task as any.
  TTimes Near;
  Near.Time({Max32, Max32, Max32, Max32, 0x1.0000078a432ebp+0, 0x1.0000078a432ebp+0, 0x1.00000075bcd15p+0,
             0x1.00000075bcd15p+0});
  Near.Print("NearBoundary");
  for (const bool Hard : {false, true}) {
    CheapestPlanCases::TLevelTasks Random(7, Max32, 50, Hard);
    TTimes Times;
    for (std::size_t I = 0; I < Count; ++I)
      Times.Time(Random.Next());
    Times.Print(Hard ? "Hard" : "Random");
  }
  return 0;
}
