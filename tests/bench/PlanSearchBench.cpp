// The plan search beside the literal four nested loops it replaces, and alone
// up to the widest quantities. The report step keeps the cheapest plan (the
// later among equals), as the solve command does. On x86 also the search with
// the x87 totals beside the same search with the portable kernel's, for typed
// costs (12,5 or 0,35: fixed point) and for costs whose exponents lie far
// apart (every total from scratch).
//
// Each run prints the time per reported plan ("PerPlan"); the nested loops
// also the time per candidate. After the table, the speed-up of SearchPlans
// over the nested loops at each quantity both were run at, and the portable
// kernel's time per plan over the x87 unit's. And the start-up check of the
// x87 unit. Given --x87-check-fails (tests/support/FailingX87Check.h),
// SearchPlans takes the portable path, as where the unit fails the check.

#include "planning/PlanSearch.h"
#include "tests/bench/KeepCheapest.h"
#include "numbers/FloatingPoint.h"
#include "tests/support/FailingX87Check.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Costs whose totals fall as Amount11 grows, so that every plan replaces the
// kept one: the dearer path of the report step.
TTransportTask EveryQuantity(std::int32_t Quantity)
{
  return {Quantity, Quantity, Quantity, Quantity, 1.1, 2.3, 3.7, 0.9};
}

// The plain search: every candidate visited, 32-bit counters, balance sums
// in 64 bits, floating point only for accepted plans.
template <class TReportStep>
void NestedLoopSearch(const TTransportTask& Task, TReportStep&& ReportPlan)
{
  const std::int64_t Supply1 = Task.Supply1, Supply2 = Task.Supply2, Need1 = Task.Need1, Need2 = Task.Need2;
  const std::int32_t Bound12 = std::min(Task.Supply1, Task.Need2);
  const std::int32_t Bound21 = std::min(Task.Supply2, Task.Need1);
  for (std::int32_t A11 = 0; A11 <= Task.Supply1; ++A11)
    for (std::int32_t A12 = 0; A12 <= Bound12; ++A12)
      for (std::int32_t A21 = 0; A21 <= Bound21; ++A21)
        for (std::int32_t A22 = 0; A22 <= Task.Need2; ++A22)
          if (A11 + std::int64_t{A12} == Supply1 && A21 + std::int64_t{A22} == Supply2 &&
              A11 + std::int64_t{A21} == Need1 && A12 + std::int64_t{A22} == Need2) {
            const TExtended Total = static_cast<TExtended>(A11) * Task.Cost11 +
                                    static_cast<TExtended>(A12) * Task.Cost12 +
                                    static_cast<TExtended>(A21) * Task.Cost21 +
                                    static_cast<TExtended>(A22) * Task.Cost22;
            ReportPlan(TTransportPlan{A11, A12, A21, A22, ExtendedToDouble(Total)});
          }
}

void SetPlanCounters(benchmark::State& State, std::int64_t PlansPerSearch)
{
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()) * PlansPerSearch);
  State.counters["Plans"] = static_cast<double>(PlansPerSearch);
  State.counters["PerPlan"] = benchmark::Counter(static_cast<double>(PlansPerSearch),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void SearchPlansAtEveryQuantity(benchmark::State& State)
{
  const TTransportTask Task = EveryQuantity(static_cast<std::int32_t>(State.range(0)));
  std::int64_t Plans = 0;
  for (auto _ : State) {
    TKeepCheapest Keep;
    SearchPlans(Task, Keep);
    benchmark::DoNotOptimize(Keep.Best);
    Plans = Keep.Plans;
  }
  SetPlanCounters(State, Plans);
}

void NestedLoopsAtEveryQuantity(benchmark::State& State)
{
  const TTransportTask Task = EveryQuantity(static_cast<std::int32_t>(State.range(0)));
  std::int64_t Plans = 0;
  for (auto _ : State) {
    TKeepCheapest Keep;
    NestedLoopSearch(Task, Keep);
    benchmark::DoNotOptimize(Keep.Best);
    Plans = Keep.Plans;
  }
  SetPlanCounters(State, Plans);
  const double Side = static_cast<double>(State.range(0) + 1);
  State.counters["PerCandidate"] =
      benchmark::Counter(Side * Side * Side * Side, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Both ways of forming the totals, in the same search with the same report step.
template <class TTotals>
void TotalsAtEveryQuantity(benchmark::State& State, double Cost11, double Cost12, double Cost21, double Cost22)
{
  const auto Quantity = static_cast<std::int32_t>(State.range(0));
  const TTransportTask Task{Quantity, Quantity, Quantity, Quantity, Cost11, Cost12, Cost21, Cost22};
  std::int64_t Plans = 0;
  for (auto _ : State) {
    TKeepCheapest Keep;
    PlanSearchDetail::SearchPlansWith<TTotals>(Task, Keep);
    benchmark::DoNotOptimize(Keep.Best);
    Plans = Keep.Plans;
  }
  SetPlanCounters(State, Plans);
}

#if BREAD_X87_LONG_DOUBLE
void X87Totals(benchmark::State& State, double C11, double C12, double C21, double C22)
{
  TotalsAtEveryQuantity<PlanSearchDetail::TX87Totals>(State, C11, C12, C21, C22);
}
BENCHMARK_CAPTURE(X87Totals, typed, 12.5, 0.35, 7, 100.25)->Arg(1000)->Arg(1000000)->Arg(100000000);
BENCHMARK_CAPTURE(X87Totals, typed2, 1.1, 2.3, 3.7, 0.9)->Arg(1000)->Arg(1000000)->Arg(100000000);
BENCHMARK_CAPTURE(X87Totals, any, 1e30, 3e-30, -7.25, 0.1)->Arg(1000)->Arg(1000000)->Arg(100000000);
#endif
void PortableTotals(benchmark::State& State, double C11, double C12, double C21, double C22)
{
  TotalsAtEveryQuantity<PlanSearchDetail::TPortableBlockTotals>(State, C11, C12, C21, C22);
}
BENCHMARK_CAPTURE(PortableTotals, typed, 12.5, 0.35, 7, 100.25)->Arg(1000)->Arg(1000000)->Arg(100000000);
BENCHMARK_CAPTURE(PortableTotals, typed2, 1.1, 2.3, 3.7, 0.9)->Arg(1000)->Arg(1000000)->Arg(100000000);
BENCHMARK_CAPTURE(PortableTotals, any, 1e30, 3e-30, -7.25, 0.1)->Arg(1000)->Arg(1000000)->Arg(100000000);

// What every start pays for the check.
void X87Check(benchmark::State& State)
{
  for (auto _ : State)
    benchmark::DoNotOptimize(X87UnitIsExact());
}
BENCHMARK(X87Check)->Unit(benchmark::kMicrosecond);

BENCHMARK(SearchPlansAtEveryQuantity)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(NestedLoopsAtEveryQuantity)->Arg(50)->Arg(100);
BENCHMARK(NestedLoopsAtEveryQuantity)->Arg(200)->Iterations(1);  // 1.6e9 candidates
BENCHMARK(SearchPlansAtEveryQuantity)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchPlansAtEveryQuantity)->Arg(100000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPlansAtEveryQuantity)->Arg(std::numeric_limits<std::int32_t>::max())->Iterations(1)->Unit(benchmark::kMillisecond);

// The usual table (whatever --benchmark_format asks for), then each
// quantity's speed-up of SearchPlans over the nested loops from the same run.
class TSpeedUpReporter : public benchmark::BenchmarkReporter {
public:
  explicit TSpeedUpReporter(benchmark::BenchmarkReporter* Display) : Display(Display) {}

  bool ReportContext(const Context& RunContext) override { return Display->ReportContext(RunContext); }

  void ReportRuns(const std::vector<Run>& Reports) override
  {
    for (const Run& Report : Reports) {
      if (Report.error_occurred || Report.run_type != Run::RT_Iteration || Report.iterations == 0)
        continue;
      // "SearchPlansAtEveryQuantity/100", "NestedLoopsAtEveryQuantity/200/iterations:1"
      const std::string Name = Report.benchmark_name();
      const std::size_t Slash = Name.find('/');
      if (Slash == std::string::npos)
        continue;
      const double Seconds = Report.real_accumulated_time / static_cast<double>(Report.iterations);
      // "X87Totals/typed/1000000", "PortableTotals/any/1000"
      const bool X87 = Name.starts_with("X87Totals/");
      if (X87 || Name.starts_with("PortableTotals/")) {
        const std::size_t Second = Name.find('/', Slash + 1);
        KernelSeconds[{Name.substr(Slash + 1, Second - Slash - 1), std::stol(Name.substr(Second + 1))}][X87] = Seconds;
        continue;
      }
      const std::string Argument = Name.substr(Slash + 1, Name.find('/', Slash + 1) - Slash - 1);
      (Name.starts_with("SearchPlansAtEveryQuantity/") ? SearchSeconds : LoopSeconds)[std::stol(Argument)] = Seconds;
    }
    Display->ReportRuns(Reports);
  }

  void Finalize() override
  {
    Display->Finalize();
    std::ostream& Out = Display->GetOutputStream();
    for (const auto& [Quantity, Loops] : LoopSeconds)
      if (const auto Search = SearchSeconds.find(Quantity); Search != SearchSeconds.end())
        Out << "SearchPlans is " << Loops / Search->second << " times faster than the nested loops at every quantity "
            << Quantity << "\n";
    for (const auto& [Key, Times] : KernelSeconds)
      if (Times[0] > 0 && Times[1] > 0)
        Out << "The portable kernel takes " << Times[0] / Times[1] << " times the x87 unit's time, " << Key.first
            << " costs, every quantity " << Key.second << "\n";
    Out.flush();
  }

private:
  benchmark::BenchmarkReporter* Display;
  std::map<long, double> SearchSeconds;
  std::map<long, double> LoopSeconds;
  std::map<std::pair<std::string, long>, std::array<double, 2>> KernelSeconds;  // portable, x87
};

} // namespace

int main(int argc, char** argv)
{
  TakeFailingX87CheckArgument(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TSpeedUpReporter Reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}
