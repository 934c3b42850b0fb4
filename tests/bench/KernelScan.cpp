// The totals of every plan of a task, on any number of threads: the plans
// split into as many equal parts of the Amount11 range, each searched by its
// own thread with SearchPlanRange and its report step keeping the cheapest
// plan (the later among equals), as bench_plan_search's report step does.
// The tasks are bench_plan_search's: every quantity 10^8 with its three cost
// sets of PortableTotals (typed, typed2, any), and with --full every quantity
// 2^31 - 1 with the costs of SearchPlansAtEveryQuantity (2^31 plans). On one
// thread each is the search that benchmark times.
//
// Built for this machine (tests/bench) and for the page (tests/web/bench), so
// that both are timed by the same code; the page's harness compares them.
//   bench_kernel_scan [--full] [THREADS...]    (default: 1 and every core)
// One line of JSON per task and thread count: the task, plans, threads,
// seconds (wall clock), ns per plan, the kernel, and the cheapest plan with
// its total's bits (the same on every machine).

#include "planning/PlanSearch.h"
#include "tests/bench/KeepCheapest.h"
#include "numbers/BitCast.h"
#include "numbers/FloatingPoint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

struct TKernelTask {
  const char* Name;
  TTransportTask Task;
};

constexpr std::int32_t Hundred = 100000000;
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

const TKernelTask QuickTasks[] = {
    {"typed", {Hundred, Hundred, Hundred, Hundred, 12.5, 0.35, 7, 100.25}},
    {"typed2", {Hundred, Hundred, Hundred, Hundred, 1.1, 2.3, 3.7, 0.9}},
    {"any", {Hundred, Hundred, Hundred, Hundred, 1e30, 3e-30, -7.25, 0.1}},
};
const TKernelTask FullTask = {"full", {Max32, Max32, Max32, Max32, 1.1, 2.3, 3.7, 0.9}};

void Scan(const TKernelTask& Kernel, unsigned Threads)
{
  const TAmount11Range Range = BalancedAmount11Range(Kernel.Task);
  const std::int64_t PerPart = (Range.Count() + Threads - 1) / Threads;
  std::vector<TKeepCheapest> Kept(Threads);
  const auto Start = std::chrono::steady_clock::now();
  {
    std::vector<std::thread> Helpers;
    for (unsigned Part = 0; Part < Threads; ++Part) {
      const TAmount11Range PartRange{Range.First + Part * PerPart,
                                     std::min(Range.Last, Range.First + (Part + 1) * PerPart - 1)};
      Helpers.emplace_back([&Kernel, &Kept, Part, PartRange] {
        SetUpFloatingPoint();
        SearchPlanRange(Kernel.Task, PartRange, Kept[Part]);
      });
    }
    for (std::thread& Helper : Helpers)
      Helper.join();
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  TKeepCheapest All;
  for (const TKeepCheapest& Part : Kept) {
    All.Plans += Part.Plans;
    if (Part.Plans > 0 && Part.Best.TotalCost <= All.Best.TotalCost)
      All.Best = Part.Best;
  }
  std::printf("{\"task\": \"%s\", \"plans\": %lld, \"threads\": %u, \"seconds\": %.4f, \"ns_per_plan\": %.3f, "
              "\"kernel\": \"%s\", \"cheapest\": [%d, %d, %d, %d], \"total_bits\": \"%016llx\"}\n",
              Kernel.Name, static_cast<long long>(All.Plans), Threads, Seconds,
              Seconds * 1e9 / static_cast<double>(All.Plans), BREAD_HARDWARE_EXTENDED ? "x87" : "portable",
              All.Best.Amount11, All.Best.Amount12, All.Best.Amount21, All.Best.Amount22,
              static_cast<unsigned long long>(BitCast<std::uint64_t>(All.Best.TotalCost)));
  std::fflush(stdout);
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  bool Full = false;
  std::vector<unsigned> ThreadCounts;
  for (int I = 1; I < ArgumentCount; ++I) {
    if (std::strcmp(Arguments[I], "--full") == 0) {
      Full = true;
    } else if (const int Count = std::atoi(Arguments[I]); Count > 0) {
      ThreadCounts.push_back(static_cast<unsigned>(Count));
    } else {
      std::fprintf(stderr, "usage: %s [--full] [THREADS...]\n", Arguments[0]);
      return 2;
    }
  }
  if (ThreadCounts.empty()) {
    ThreadCounts.push_back(1);
    if (const unsigned Cores = std::thread::hardware_concurrency(); Cores > 1)
      ThreadCounts.push_back(Cores);
  }
  for (const TKernelTask& Kernel : QuickTasks)
    for (const unsigned Threads : ThreadCounts)
      Scan(Kernel, Threads);
  if (Full)
    for (const unsigned Threads : ThreadCounts)
      Scan(FullTask, Threads);
  return 0;
}
