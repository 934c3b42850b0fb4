// A whole solve as the button runs it, through a stand-in window: read the
// entries, find the plan, write the labels. Every quantity is the same, so at
// 2147483647 there are 2^31 balanced plans.
//
// The cost sets are typical of what a user types, and each takes another
// path: a clear slope (5 1 1 5; 0,1 0,7 0,3 0,2), every total equal exactly
// (1,5 on every route), and no slope, with totals that differ only by
// rounding (0,1 on every route), which needs every plan looked at.
//
// Times are wall-clock (the search may run on several threads); run pinned to
// a few cores with taskset to see how it scales.

#include "ui/SolveCommand.h"

#include "platform/DecimalSeparator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

class TBenchControls : public TSolveControls {
public:
  std::string Quantity;
  std::array<std::string, 4> Costs;  // Cost11 .. Cost22
  TAnswer Shown;
  TTaskTexts EntryTexts() const override
  {
    return {Quantity, Quantity, Quantity, Quantity, Costs[0], Costs[1], Costs[2], Costs[3]};
  }
  void ShowAnswer(const TAnswer& Answer) override { Shown = Answer; }
};

struct TCostSet {
  const char* Name;
  std::array<std::string, 4> Costs;
};

const TCostSet CostSets[] = {
    {"5;1;1;5", {"5", "1", "1", "5"}},
    {"0,1;0,7;0,3;0,2", {"0,1", "0,7", "0,3", "0,2"}},
    {"1,5x4", {"1,5", "1,5", "1,5", "1,5"}},
    {"0,1x4", {"0,1", "0,1", "0,1", "0,1"}},
};

void WholeSolve(benchmark::State& State, const TCostSet& Set)
{
  SetDecimalSeparator(",");
  TBenchControls Window;
  Window.Quantity = std::to_string(State.range(0));
  Window.Costs = Set.Costs;
  for (auto _ : State) {
    SolveTask(Window);
    benchmark::DoNotOptimize(Window.Shown);
  }
  State.SetLabel(Window.Shown ? Window.Shown->TotalCost : "no plan");
  State.counters["plans"] = static_cast<double>(State.range(0)) + 1;
}

const int Registered = [] {
  constexpr std::int64_t Max32 = 2147483647;
  for (const TCostSet& Set : CostSets) {
    auto* Bench = benchmark::RegisterBenchmark((std::string("WholeSolve/") + Set.Name).c_str(), WholeSolve, Set);
    Bench->Arg(Max32)->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  // How the plan-by-plan case grows with the quantities.
  auto* Growth = benchmark::RegisterBenchmark("WholeSolve/0,1x4/growth", WholeSolve, CostSets[3]);
  Growth->Arg(1000)->Arg(1000000)->Arg(100000000)->UseRealTime()->Unit(benchmark::kMillisecond);
  return 0;
}();

} // namespace

BENCHMARK_MAIN();
