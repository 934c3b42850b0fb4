#pragma once
// The plan search: every shipping plan in whole kilograms that sends out
// exactly each warehouse's supply and brings in exactly each school's need.
//
// What callers rely on:
//  - The plans and their order are those of four nested loops counting
//    Amount11 in 0..Supply1, Amount12 in 0..min(Supply1, Need2), Amount21 in
//    0..min(Supply2, Need1) and Amount22 in 0..Need2 (a loop with a negative
//    bound makes no pass), accepting a candidate when all four balances hold.
//    A balanced plan is fixed by its Amount11, so the plans come in strictly
//    increasing Amount11, one per value, and the last one has the largest.
//  - Nothing is reported when Supply1 + Supply2 != Need1 + Need2 or when no
//    plan fits the bounds; that is no error. Sums are formed in 64 bits, so
//    any int32 quantities are safe.
//  - TotalCost = Amount11*Cost11 + Amount12*Cost12 + Amount21*Cost21 +
//    Amount22*Cost22, left to right in TExtended, rounded once to double
//    (ExtendedToDouble). When that rounding overflows, EOverflow is raised:
//    the plan is not reported, the earlier ones stay reported.
//  - ReportPlan(const TTransportPlan&) runs synchronously, once per plan and
//    in order; an exception from it ends the search and propagates. The plan
//    it gets lives only for the call. The task is read once, at the start.
//  - Time grows with the number of balanced plans (at most 2^31), not with
//    the number of candidates: a few ns per plan on the x87 unit, about
//    three times that on the portable path for typed costs and ten times for
//    costs of wildly different sizes; plus the report step.
//
// How: totals are computed a block ahead of the reports, and a block's
// overflow is detected by testing its rounded totals for infinity (with
// finite costs nothing else can fail) before any of them is reported; the
// plan that overflowed then goes through ExtendedToDouble itself. Where the
// x87 unit is in use (ArithmeticInUse, numbers/FloatingPoint.h) the totals
// are the formula itself, in the hardware; on the portable path they come
// from TPortableTotals, integer arithmetic that rounds exactly alike
// (PortableTotals.h). A build with the x87 unit carries both searches and
// picks one per search, by the start-up check's answer: never per plan.

#include "planning/PortableTotals.h"
#include "planning/TransportTask.h"
#include "numbers/Extended.h"
#include "numbers/FloatingPoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

// The Amount11 values of the balanced plans: First..Last, empty when
// Last < First. Both fit in int32 whenever the range is not empty.
struct TAmount11Range {
  std::int64_t First = 0;
  std::int64_t Last = -1;

  bool Empty() const { return Last < First; }
  std::int64_t Count() const { return Empty() ? 0 : Last - First + 1; }
};

TAmount11Range BalancedAmount11Range(const TTransportTask& Task);

namespace PlanSearchDetail {

// No total in Totals[0..Count) is infinite or NaN (|x| <= DBL_MAX fails for
// both).
inline bool AllFinite(const double* Totals, int Count)
{
  bool Finite = true;
  for (int I = 0; I < Count; ++I)
    Finite &= std::fabs(Totals[I]) <= DBL_MAX;
  return Finite;
}

// All four costs are finite. Then every extended total is finite too (even
// 4 * 2^31 * DBL_MAX is far inside its range), and the one failure left is
// the rounding to double, which gives an infinite double.
bool FiniteCosts(const TTransportTask& Task);

// The total of Plan's amounts by the literal formula, through
// ExtendedToDouble with its errors: in the portable arithmetic, and on the
// x87 unit.
double CheckedPortableTotal(const TTransportTask& Task, const TTransportPlan& Plan);
#if BREAD_X87_LONG_DOUBLE
double CheckedX87Total(const TTransportTask& Task, const TTransportPlan& Plan);
#endif

// Totals are formed a block of plans at a time, one block ahead of the
// reports, and an overflow is found with one test per block instead of one
// per plan. Two ways to form them, TX87Totals where the CPU has the x87 unit
// and TPortableBlockTotals everywhere; SearchPlans takes the one in use,
// SearchPlansWith either (the benchmark runs both on x86).
//   Start(Totals, first plan's amounts, Count)  at the start of a block
//   Step(Totals, I)                              before plan I of the block before it is reported
//   CheckedTotal(Task, Plan)                     one plan's total, with its errors, in the same arithmetic

#if BREAD_X87_LONG_DOUBLE
// The literal formula on the x87 unit, each total computed just before the
// report a block earlier, so that the x87 work overlaps the report step.
class TX87Totals {
public:
  static constexpr int BlockSize = 32;

  explicit TX87Totals(const TTransportTask& Task) : Task(Task) {}

  static double CheckedTotal(const TTransportTask& Task, const TTransportPlan& Plan)
  {
    return CheckedX87Total(Task, Plan);
  }

  void Start(double*, std::int64_t Amount11, std::int64_t Amount12, std::int64_t Amount21, std::int64_t Amount22, int)
  {
    const double Start11 = static_cast<double>(Amount11), Start12 = static_cast<double>(Amount12);
    const double Start21 = static_cast<double>(Amount21), Start22 = static_cast<double>(Amount22);
    for (int I = 0; I < BlockSize; ++I) {  // those past the last plan are never read
      const double Step = I;
      Amounts11[I] = Start11 + Step;
      Amounts12[I] = Start12 - Step;
      Amounts21[I] = Start21 - Step;
      Amounts22[I] = Start22 + Step;
    }
  }

  // The rounding left unchecked (AllFinite checks a whole block afterwards).
  // Amount and cost are both exact doubles, so each product formed in
  // extended is the literal one.
  void Step(double* Totals, int I) const
  {
    Totals[I] = static_cast<double>(static_cast<long double>(Amounts11[I]) * Task.Cost11 +
                                    static_cast<long double>(Amounts12[I]) * Task.Cost12 +
                                    static_cast<long double>(Amounts21[I]) * Task.Cost21 +
                                    static_cast<long double>(Amounts22[I]) * Task.Cost22);
  }

private:
  const TTransportTask& Task;
  // The amounts as doubles (exact: they are below 2^31), so that the x87
  // unit loads them directly instead of converting integers.
  alignas(64) double Amounts11[BlockSize];
  alignas(64) double Amounts12[BlockSize];
  alignas(64) double Amounts21[BlockSize];
  alignas(64) double Amounts22[BlockSize];
};
#endif

// The portable kernel (PortableTotals.h): a whole block at its start. It sets
// up each block's rounding positions once, so its blocks are longer.
class TPortableBlockTotals {
public:
  static constexpr int BlockSize = 256;

  explicit TPortableBlockTotals(const TTransportTask& Task) : Kernel(Task) {}

  static double CheckedTotal(const TTransportTask& Task, const TTransportPlan& Plan)
  {
    return CheckedPortableTotal(Task, Plan);
  }

  void Start(double* Totals, std::int64_t Amount11, std::int64_t Amount12, std::int64_t Amount21,
             std::int64_t Amount22, int Count)
  {
    Kernel.Fill(Totals, Amount11, Amount12, Amount21, Amount22, Count);
  }
  void Step(double*, int) const {}

private:
  TPortableTotals Kernel;
};

// The block of the search a build takes where its CPU's unit passes the
// check (the tests step over its edges).
#if BREAD_HARDWARE_EXTENDED
inline constexpr int BlockSize = TX87Totals::BlockSize;
#else
inline constexpr int BlockSize = TPortableBlockTotals::BlockSize;
#endif

// The amounts of the plan about to be reported. Unsigned, so that stepping
// past the last plan (Amount11 = INT32_MAX, Amount12 = 0) wraps harmlessly.
struct TPlanCursor {
  std::uint32_t Amount11, Amount12, Amount21, Amount22;

  TTransportPlan Plan(double TotalCost) const
  {
    return {static_cast<std::int32_t>(Amount11), static_cast<std::int32_t>(Amount12),
            static_cast<std::int32_t>(Amount21), static_cast<std::int32_t>(Amount22), TotalCost};
  }
  void Next()
  {
    ++Amount11;
    --Amount12;
    --Amount21;
    ++Amount22;
  }
};

// The search over the plans with Amount11 in Range (a part of
// BalancedAmount11Range(Task)), with the totals formed by TTotals: the same
// plans, totals, order and errors as the whole search makes in that part.
template <class TTotals, class TReportStep>
void SearchPlansWith(const TTransportTask& TaskToSearch, TAmount11Range Range, TReportStep&& ReportPlan)
{
  constexpr int BlockSize = TTotals::BlockSize;
  // Read once: a copy that the report step cannot reach, so its costs can
  // stay in registers across the step.
  const TTransportTask Task = TaskToSearch;
  if (Range.Empty())
    return;
  std::int64_t Block11 = Range.First;  // the first plan of the block filled next
  std::int64_t Block12 = Task.Supply1 - Block11;
  std::int64_t Block21 = Task.Need1 - Block11;
  std::int64_t Block22 = Task.Need2 - Block12;
  TPlanCursor Cursor{static_cast<std::uint32_t>(Block11), static_cast<std::uint32_t>(Block12),
                     static_cast<std::uint32_t>(Block21), static_cast<std::uint32_t>(Block22)};
  std::int64_t Left = Range.Count();

  if (!FiniteCosts(Task)) [[unlikely]] {
    // Infinite totals are reported as such and NaN raises EInvalidOp: rare
    // enough for the plain path.
    for (; Left > 0; --Left, Cursor.Next()) {
      TTransportPlan Plan = Cursor.Plan(0);
      Plan.TotalCost = TTotals::CheckedTotal(Task, Plan);
      ReportPlan(std::as_const(Plan));
    }
    return;
  }

  TTotals BlockTotals(Task);
  alignas(64) double Totals[2][BlockSize];
  auto TakeBlock = [&](double* Ahead) {
    const int Count = static_cast<int>(std::min<std::int64_t>(Left, BlockSize));
    Left -= Count;
    if (Count > 0)
      BlockTotals.Start(Ahead, Block11, Block12, Block21, Block22, Count);
    Block11 += Count;
    Block12 -= Count;
    Block21 -= Count;
    Block22 += Count;
    return Count;
  };

  int Count = TakeBlock(Totals[0]);
  for (int I = 0; I < Count; ++I)
    BlockTotals.Step(Totals[0], I);
  for (int Current = 0;; Current ^= 1) {
    const double* const Reported = Totals[Current];
    double* const Ahead = Totals[Current ^ 1];
    // Every block but the last is full, so the next one is never longer.
    const int NextCount = TakeBlock(Ahead);
    int I = 0;
    if (AllFinite(Reported, Count)) [[likely]] {
      for (; I < NextCount; ++I, Cursor.Next()) {
        BlockTotals.Step(Ahead, I);
        ReportPlan(Cursor.Plan(Reported[I]));
      }
      for (; I < Count; ++I, Cursor.Next())
        ReportPlan(Cursor.Plan(Reported[I]));
    } else {
      // The rounding overflowed somewhere in this block: CheckedTotal raises
      // EOverflow at that plan, after the ones before it are reported.
      for (; I < Count; ++I, Cursor.Next()) {
        TTransportPlan Plan = Cursor.Plan(Reported[I]);
        if (!std::isfinite(Plan.TotalCost))
          Plan.TotalCost = TTotals::CheckedTotal(Task, Plan);
        ReportPlan(std::as_const(Plan));
      }
      for (I = 0; I < NextCount; ++I)
        BlockTotals.Step(Ahead, I);
    }
    if (NextCount == 0)
      return;
    Count = NextCount;
  }
}

template <class TTotals, class TReportStep>
void SearchPlansWith(const TTransportTask& Task, TReportStep&& ReportPlan)
{
  SearchPlansWith<TTotals>(Task, BalancedAmount11Range(Task), ReportPlan);
}

} // namespace PlanSearchDetail

// The part of the search that SearchPlans makes over the plans with Amount11
// in Range, a part of BalancedAmount11Range(Task): the same plans, totals,
// order and errors. Searches split into parts run each part through this.
template <class TReportStep>
void SearchPlanRange(const TTransportTask& Task, TAmount11Range Range, TReportStep&& ReportPlan)
{
  // The totals are exact only under the program's x87 set-up, whatever the
  // thread's start or a library left there: each search makes it itself.
  SetUpFloatingPoint();
#if BREAD_HARDWARE_EXTENDED
  if (ArithmeticInUse() == TArithmetic::X87) [[likely]] {
    PlanSearchDetail::SearchPlansWith<PlanSearchDetail::TX87Totals>(Task, Range, ReportPlan);
    return;
  }
#endif
  PlanSearchDetail::SearchPlansWith<PlanSearchDetail::TPortableBlockTotals>(Task, Range, ReportPlan);
}

template <class TReportStep>
void SearchPlans(const TTransportTask& Task, TReportStep&& ReportPlan)
{
  SearchPlanRange(Task, BalancedAmount11Range(Task), ReportPlan);
}
