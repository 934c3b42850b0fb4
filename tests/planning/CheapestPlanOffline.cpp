// The differential test of FindCheapestPlan at a scale CI cannot afford:
//
//   cheapest_plan_offline [--level] [tasks [seed [workers]]]    (defaults 10000000, 1, all cores)
//
// Each worker thread makes tasks/workers adversarial tasks from its own seed
// (seed + worker number) and compares FindCheapestPlan with keeping the
// cheapest of SearchPlans' reports. With --level the tasks are ones without
// slope (TLevelTasks), where only rounding tells the plans apart. Prints what
// it covered; stops at the first difference, printing the task, and exits 1.

#include "tests/planning/CheapestPlanCases.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace CheapestPlanCases;

namespace {

// Each worker counts in a tally of its own, without locking, and adds it to the total once, when
// it ends. A task that compared equal raises Tasks and its family's count; the other counters see
// balanced tasks only.
struct TTally {
  std::int64_t Tasks = 0, Balanced = 0, Long = 0, OverflowPartWay = 0, OverflowAtFirst = 0, InvalidOp = 0;
  std::int64_t EveryPlan = 0, SomePlans = 0, OnePlan = 0;  // of the balanced tasks with more than one plan
  std::map<std::string, std::int64_t> Families;

  void Add(const TTally& Other)
  {
    Tasks += Other.Tasks;
    Balanced += Other.Balanced;
    Long += Other.Long;
    OverflowPartWay += Other.OverflowPartWay;
    OverflowAtFirst += Other.OverflowAtFirst;
    InvalidOp += Other.InvalidOp;
    EveryPlan += Other.EveryPlan;
    SomePlans += Other.SomePlans;
    OnePlan += Other.OnePlan;
    for (const auto& [Family, Count] : Other.Families)
      Families[Family] += Count;
  }
};

} // namespace

// The two generators, seen alike.
class TTasks {
public:
  TTasks(bool Level, std::uint64_t Seed) : Level(Level), Adversarial(Seed, 2000), LevelTasks(Seed) {}
  // Next() and Family() must switch on the same flag, or a task would be counted and printed under
  // the other generator's family.
  TTransportTask Next() { return Level ? LevelTasks.Next() : Adversarial.Next(); }
  const char* Family() const { return Level ? LevelTasks.Family() : Adversarial.Family(); }

private:
  bool Level;
  TAdversarialTasks Adversarial;
  TLevelTasks LevelTasks;
};

int main(int ArgumentCount, char** Arguments)
{
  // The flag is recognised only in first place. Stepping past it leaves the numbers at their usual
  // positions: with --level 500 7, Arguments[1] becomes 500 and Arguments[2] becomes 7.
  const bool Level = ArgumentCount > 1 && std::string(Arguments[1]) == "--level";
  if (Level) {
    --ArgumentCount;
    ++Arguments;
  }
  const std::int64_t Tasks = ArgumentCount > 1 ? std::atoll(Arguments[1]) : 10000000;
  const std::uint64_t Seed = ArgumentCount > 2 ? std::strtoull(Arguments[2], nullptr, 10) : 1;
  // hardware_concurrency() may return 0 when the number of cores is not known, hence the floor of
  // one worker.
  const unsigned Workers =
      ArgumentCount > 3 ? static_cast<unsigned>(std::atoi(Arguments[3])) : std::max(1u, std::thread::hardware_concurrency());

  const auto Start = std::chrono::steady_clock::now();
  std::atomic<bool> Differed{false};
  // Guards Total, and keeps the printed lines of one difference together.
  std::mutex Lock;
  TTally Total;
  std::vector<std::thread> Threads;
  for (unsigned Worker = 0; Worker < Workers; ++Worker)
    Threads.emplace_back([&, Worker] {
      // The stream depends only on the seed and the worker number, not on how the threads are
      // scheduled. Neighbouring seeds share streams: seed 1 with 4 workers uses 1 to 4, so seed 2
      // would repeat three of them.
      TTasks Random(Level, Seed + Worker);
      TTally Tally;
      // The first Tasks % Workers workers take one task more, so the shares add up exactly: 10
      // tasks on 4 workers give 3, 3, 2 and 2.
      const std::int64_t Mine = Tasks / Workers + (Worker < Tasks % Workers ? 1 : 0);
      for (std::int64_t Round = 0; Round < Mine && !Differed; ++Round) {
        const TTransportTask Task = Random.Next();
        TCheapestPlanWork Work;
        bool Consistent = true;
        const TKept Actual = RunFindCheapestPlan(Task, &Work, &Consistent);
        const TKept Expected = KeepCheapestOfSearch(Task);
        // A result that contradicts what was stored counts as a difference even when the kept
        // plans agree.
        if (!(Actual == Expected) || !Consistent) {
          // This lock ends with the block, at the break; the one after the loop takes the same
          // mutex again and would deadlock if this were still held.
          const std::lock_guard Hold(Lock);
          std::printf("DIFFERENCE at worker %u task %lld (%s): %s\n  reference: %s\n  found:     %s%s\n", Worker,
                      static_cast<long long>(Round), Random.Family(), TaskText(Task).c_str(), KeptText(Expected).c_str(),
                      KeptText(Actual).c_str(), Consistent ? "" : " (result disagrees with what was stored)");
          // The other workers see this at their next round. One that is already comparing may
          // still print a difference of its own.
          Differed = true;
          break;
        }
        const TAmount11Range Range = BalancedAmount11Range(Task);
        ++Tally.Tasks;
        ++Tally.Families[Random.Family()];
        if (Range.Empty())
          continue;
        ++Tally.Balanced;
        Tally.Long += Range.Count() >= 1000000;
        // An overflow with a plan already kept came part-way; with none kept, it came at the first
        // plan.
        Tally.OverflowPartWay += Expected.Ending == TEnding::Overflow && Expected.Found;
        Tally.OverflowAtFirst += Expected.Ending == TEnding::Overflow && !Expected.Found;
        Tally.InvalidOp += Expected.Ending == TEnding::InvalidOp;
        if (Range.Count() > 1) {
          // The three cases exclude each other because there are at least two plans here. With 5
          // plans, 1 evaluated counts as one plan, 2 to 4 as some, and 5 or more as every plan.
          Tally.EveryPlan += Work.Evaluated >= Range.Count();
          Tally.OnePlan += Work.Evaluated == 1;
          Tally.SomePlans += Work.Evaluated > 1 && Work.Evaluated < Range.Count();
        }
      }
      const std::lock_guard Hold(Lock);
      Total.Add(Tally);
    });
  // After the joins no worker is left, so Total is read below without the lock.
  for (std::thread& Thread : Threads)
    Thread.join();

  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("%lld %stasks compared (seed %llu, %u workers, %.0f s): %lld balanced, %lld with 10^6 plans or more\n",
              static_cast<long long>(Total.Tasks), Level ? "level " : "", static_cast<unsigned long long>(Seed), Workers, Seconds,
              static_cast<long long>(Total.Balanced), static_cast<long long>(Total.Long));
  std::printf("  overflow part-way %lld, at the first plan %lld, invalid operation %lld\n",
              static_cast<long long>(Total.OverflowPartWay), static_cast<long long>(Total.OverflowAtFirst),
              static_cast<long long>(Total.InvalidOp));
  std::printf("  of those with more than one plan: one plan evaluated %lld, some %lld, every plan %lld\n",
              static_cast<long long>(Total.OnePlan), static_cast<long long>(Total.SomePlans),
              static_cast<long long>(Total.EveryPlan));
  for (const auto& [Family, Count] : Total.Families)
    std::printf("  %-22s %lld\n", Family.c_str(), static_cast<long long>(Count));
  std::printf("%s\n", Differed ? "DIFFERENCES FOUND" : "0 differences");
  return Differed ? 1 : 0;
}
