// A whole solve as the button runs it, through a stand-in window, with every
// quantity the same: at 2147483647 that is 2^31 balanced plans.

#include "ui/SolveCommand.h"

#include "platform/DecimalSeparator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class TBenchControls : public TSolveControls {
public:
  std::string Quantity;
  TAnswer Shown;
  TTaskTexts EntryTexts() const override { return {Quantity, Quantity, Quantity, Quantity, "1,5", "1,5", "1,5", "1,5"}; }
  void ShowAnswer(const TAnswer& Answer) override { Shown = Answer; }
};

void BM_WholeSolve(benchmark::State& State)
{
  SetDecimalSeparator(",");
  TBenchControls Window;
  Window.Quantity = std::to_string(State.range(0));
  for (auto _ : State) {
    SolveTask(Window);
    benchmark::DoNotOptimize(Window.Shown);
  }
  State.counters["plans"] = static_cast<double>(State.range(0)) + 1;
  State.counters["time/plan"] = benchmark::Counter(static_cast<double>(State.range(0)) + 1,
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_WholeSolve)->Arg(1000)->Arg(1000000)->Arg(100000000)->Arg(2147483647)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
