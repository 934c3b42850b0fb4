// A whole solve as the button runs it, through a stand-in window: read the
// entries, find the plan, write the labels. Every quantity is the same, so at
// 2147483647 there are 2^31 balanced plans.
//
// The cost sets are typical of what a user types, and each takes another
// path: a clear slope (5 1 1 5; 0,1 0,7 0,3 0,2), every total equal exactly
// (1,5 on every route), and no slope, with totals that differ only by
// rounding (0,1 on every route, every total one double, found at once; 0,1
// 0,2 0,3 0,4, a slope lost in the rounding, which needs every plan looked
// at: the search's kernel, on the machine's cores).
//
// Times are wall-clock (the search may run on several threads); run pinned to
// a few cores with taskset to see how it scales. Given --x87-check-fails
// (tests/support/FailingX87Check.h) it times the portable path where the x87
// unit would run: what a machine whose unit fails the check gets.
//
// The finder alone, at the same quantities, on tasks with no slope at all
// (every exact total the same), where only rounding tells plans apart:
// Level/NearBoundary is one whose exact total lies next to a boundary between
// two doubles, so that 124 of its plans round low, anywhere; Level/Random
// times a few thousand such cost sets drawn at random (TLevelTasks) once each
// and reports the spread of the times; Level/Hard the same for the mix that
// the tests use, a third of it moved next to a boundary on purpose and a
// quarter with Y = -X, whose totals cancel.
//
// Family/<name> times the families that once waited on a scan of every run's
// period (TSlowFamilyTasks: the task each is known by, then relatives), each
// task once, with the spread of the times and how many plans were looked at.

#include "ui/SolveCommand.h"

#include "planning/CheapestPlan.h"
#include "numbers/DecimalSeparator.h"
#include "tests/planning/CheapestPlanCases.h"
#include "tests/support/FailingX87Check.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    {"0,1;0,2;0,3;0,4", {"0,1", "0,2", "0,3", "0,4"}},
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

constexpr std::int32_t Max32 = 2147483647;

void NearBoundary(benchmark::State& State)
{
  const TTransportTask Task{Max32, Max32, Max32, Max32, 0x1.0000078a432ebp+0, 0x1.0000078a432ebp+0,
                            0x1.00000075bcd15p+0, 0x1.00000075bcd15p+0};
  TCheapestPlanWork Work;
  TTransportPlan Plan;
  for (auto _ : State) {
    Work = {};
    FindCheapestPlan(Task, Plan, &Work);
    benchmark::DoNotOptimize(Plan);
  }
  char Total[32];
  std::snprintf(Total, sizeof Total, "%a", Plan.TotalCost);
  State.SetLabel("(" + std::to_string(Plan.Amount11) + ", " + std::to_string(Plan.Amount12) + ", " +
                 std::to_string(Plan.Amount21) + ", " + std::to_string(Plan.Amount22) + ") " + Total);
  State.counters["evaluated"] = static_cast<double>(Work.Evaluated);
  State.counters["threads"] = Work.Threads;
}

void LevelTasks(benchmark::State& State, bool Hard)
{
  const auto Count = static_cast<std::size_t>(State.range(0));
  std::vector<double> Milliseconds;
  std::int64_t Evaluated = 0, EveryPlan = 0;
  for (auto _ : State) {
    CheapestPlanCases::TLevelTasks Random(7, Max32, 50, Hard);
    Milliseconds.clear();
    for (std::size_t I = 0; I < Count; ++I) {
      const TTransportTask Task = Random.Next();
      TCheapestPlanWork Work;
      const auto Start = std::chrono::steady_clock::now();
      try {
        TTransportPlan Plan;
        FindCheapestPlan(Task, Plan, &Work);
        benchmark::DoNotOptimize(Plan);
      } catch (...) {  // an overflow is an answer too
      }
      Milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
      Evaluated += Work.Evaluated;
      EveryPlan += Work.Evaluated >= std::int64_t{Max32} + 1;
    }
  }
  std::sort(Milliseconds.begin(), Milliseconds.end());
  auto At = [&](double Share) { return Milliseconds[static_cast<std::size_t>(Share * static_cast<double>(Count - 1))]; };
  State.counters["under_1ms_%"] =
      100.0 * static_cast<double>(std::lower_bound(Milliseconds.begin(), Milliseconds.end(), 1.0) - Milliseconds.begin()) /
      static_cast<double>(Count);
  State.counters["p50_ms"] = At(0.5);
  State.counters["p90_ms"] = At(0.9);
  State.counters["p99_ms"] = At(0.99);
  State.counters["p99.9_ms"] = At(0.999);
  State.counters["max_ms"] = Milliseconds.back();
  State.counters["every_plan_%"] = 100.0 * static_cast<double>(EveryPlan) / (static_cast<double>(Count) * static_cast<double>(State.iterations()));
  State.counters["mean_plans"] = static_cast<double>(Evaluated) / (static_cast<double>(Count) * static_cast<double>(State.iterations()));
}

void SlowFamily(benchmark::State& State, CheapestPlanCases::TSlowFamily Family)
{
  const auto Count = static_cast<std::size_t>(State.range(0));
  std::vector<double> Milliseconds;
  std::vector<double> Plans;
  for (auto _ : State) {
    CheapestPlanCases::TSlowFamilyTasks Tasks(Family, 11);
    Milliseconds.clear();
    Plans.clear();
    for (std::size_t I = 0; I < Count; ++I) {
      const TTransportTask Task = Tasks.Next();
      TCheapestPlanWork Work;
      const auto Start = std::chrono::steady_clock::now();
      try {
        TTransportPlan Plan;
        FindCheapestPlan(Task, Plan, &Work);
        benchmark::DoNotOptimize(Plan);
      } catch (...) {  // an overflow is an answer too
      }
      const double Taken = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
      Milliseconds.push_back(Taken);
      Plans.push_back(static_cast<double>(Work.Evaluated));
      if (I == 0) {
        State.counters["first_ms"] = Taken;
        State.counters["first_plans"] = static_cast<double>(Work.Evaluated);
      }
    }
  }
  double PlansInAll = 0;
  for (const double Looked : Plans)
    PlansInAll += Looked;
  std::sort(Milliseconds.begin(), Milliseconds.end());
  std::sort(Plans.begin(), Plans.end());
  auto At = [&](const std::vector<double>& Sorted, double Share) {
    return Sorted[static_cast<std::size_t>(Share * static_cast<double>(Count - 1))];
  };
  State.counters["p50_ms"] = At(Milliseconds, 0.5);
  State.counters["p99_ms"] = At(Milliseconds, 0.99);
  State.counters["max_ms"] = Milliseconds.back();
  State.counters["p50_plans"] = At(Plans, 0.5);
  State.counters["max_plans"] = Plans.back();
  State.counters["mean_plans"] = PlansInAll / static_cast<double>(Count);
}

const int Registered = [] {
  for (const TCostSet& Set : CostSets) {
    auto* Bench = benchmark::RegisterBenchmark((std::string("WholeSolve/") + Set.Name).c_str(), WholeSolve, Set);
    Bench->Arg(Max32)->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  // How the plan-by-plan case grows with the quantities.
  auto* Growth = benchmark::RegisterBenchmark("WholeSolve/0,1x4/growth", WholeSolve, CostSets[3]);
  Growth->Arg(1000)->Arg(1000000)->Arg(100000000)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Level/NearBoundary", NearBoundary)->UseRealTime()->Unit(benchmark::kMillisecond);
  for (const bool Hard : {false, true})
    benchmark::RegisterBenchmark(Hard ? "Level/Hard" : "Level/Random", LevelTasks, Hard)
        ->Arg(3000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  using CheapestPlanCases::TSlowFamily;
  for (const TSlowFamily Family : {TSlowFamily::ExactTotalZero, TSlowFamily::CoarseThenFine, TSlowFamily::FarApart,
                                   TSlowFamily::PowerOfTwoSum, TSlowFamily::SlowCrossing, TSlowFamily::Midpoint,
                                   TSlowFamily::SlopeBelowRounding})
    benchmark::RegisterBenchmark((std::string("Family/") + CheapestPlanCases::SlowFamilyName(Family)).c_str(), SlowFamily,
                                 Family)
        ->Arg(20)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  TakeFailingX87CheckArgument(ArgumentCount, Arguments);
  benchmark::Initialize(&ArgumentCount, Arguments);
  if (benchmark::ReportUnrecognizedArguments(ArgumentCount, Arguments))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
