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
//    the number of candidates: a few ns per plan, plus the report step.
//
// How: totals are computed a block ahead of the reports, and a block's
// overflow is detected by testing its rounded totals for infinity (with
// finite costs nothing else can fail) before any of them is reported; the
// plan that overflowed then goes through ExtendedToDouble itself.

#include "planning/TransportTask.h"
#include "platform/Extended.h"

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

// Totals are formed a block of plans at a time, one block ahead of the
// reports: the x87 work of the next block then overlaps the report step of
// this one, and an overflow is found with one test per block instead of one
// per plan.
inline constexpr int BlockSize = 32;

// The amounts of one block, as doubles (exact: they are below 2^31), so that
// the x87 unit loads them directly instead of converting integers.
struct TBlockAmounts {
  alignas(64) double Amount11[BlockSize];
  alignas(64) double Amount12[BlockSize];
  alignas(64) double Amount21[BlockSize];
  alignas(64) double Amount22[BlockSize];
};

// The amounts of the BlockSize plans from the given one on (those past the
// last plan are never read).
inline void FillAmounts(TBlockAmounts& Amounts, std::int64_t Amount11, std::int64_t Amount12,
                        std::int64_t Amount21, std::int64_t Amount22)
{
  const double Start11 = static_cast<double>(Amount11), Start12 = static_cast<double>(Amount12);
  const double Start21 = static_cast<double>(Amount21), Start22 = static_cast<double>(Amount22);
  for (int I = 0; I < BlockSize; ++I) {
    const double Step = I;
    Amounts.Amount11[I] = Start11 + Step;
    Amounts.Amount12[I] = Start12 - Step;
    Amounts.Amount21[I] = Start21 - Step;
    Amounts.Amount22[I] = Start22 + Step;
  }
}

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
// ExtendedToDouble with its errors.
double CheckedTotal(const TTransportTask& Task, const TTransportPlan& Plan);

// The literal formula with the rounding left unchecked (AllFinite checks a
// whole block afterwards). Amount and cost are both exact doubles, so each
// product formed in extended is the literal one.
inline double BlockTotal(const TBlockAmounts& Amounts, int I, const TTransportTask& Task)
{
  return static_cast<double>(static_cast<TExtended>(Amounts.Amount11[I]) * Task.Cost11 +
                             static_cast<TExtended>(Amounts.Amount12[I]) * Task.Cost12 +
                             static_cast<TExtended>(Amounts.Amount21[I]) * Task.Cost21 +
                             static_cast<TExtended>(Amounts.Amount22[I]) * Task.Cost22);
}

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

} // namespace PlanSearchDetail

// The part of the search that SearchPlans makes over the plans with Amount11
// in Range, a part of BalancedAmount11Range(Task): the same plans, totals,
// order and errors. Searches split into parts run each part through this.
template <class TReportStep>
void SearchPlanRange(const TTransportTask& TaskToSearch, TAmount11Range Range, TReportStep&& ReportPlan)
{
  using namespace PlanSearchDetail;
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
      Plan.TotalCost = CheckedTotal(Task, Plan);
      ReportPlan(std::as_const(Plan));
    }
    return;
  }

  TBlockAmounts Amounts;
  alignas(64) double Totals[2][BlockSize];
  auto TakeBlock = [&] {
    const int Count = static_cast<int>(std::min<std::int64_t>(Left, BlockSize));
    Left -= Count;
    if (Count > 0)
      FillAmounts(Amounts, Block11, Block12, Block21, Block22);
    Block11 += Count;
    Block12 -= Count;
    Block21 -= Count;
    Block22 += Count;
    return Count;
  };

  int Count = TakeBlock();
  for (int I = 0; I < Count; ++I)
    Totals[0][I] = BlockTotal(Amounts, I, Task);
  for (int Current = 0;; Current ^= 1) {
    const double* const Reported = Totals[Current];
    double* const Ahead = Totals[Current ^ 1];
    // Every block but the last is full, so the next one is never longer.
    const int NextCount = TakeBlock();
    int I = 0;
    if (AllFinite(Reported, Count)) [[likely]] {
      for (; I < NextCount; ++I, Cursor.Next()) {
        Ahead[I] = BlockTotal(Amounts, I, Task);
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
          Plan.TotalCost = CheckedTotal(Task, Plan);
        ReportPlan(std::as_const(Plan));
      }
      for (I = 0; I < NextCount; ++I)
        Ahead[I] = BlockTotal(Amounts, I, Task);
    }
    if (NextCount == 0)
      return;
    Count = NextCount;
  }
}

template <class TReportStep>
void SearchPlans(const TTransportTask& Task, TReportStep&& ReportPlan)
{
  SearchPlanRange(Task, BalancedAmount11Range(Task), ReportPlan);
}
