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
//    Amount22*Cost22, left to right in TExtended, rounded once to double.
//    When that rounding overflows, EOverflow is raised: the plan is not
//    reported, the earlier ones stay reported.
//  - ReportPlan(const TTransportPlan&) runs synchronously for each plan before
//    the next is formed; an exception from it ends the search and propagates.
//  - Time grows with the number of balanced plans (at most 2^31), not with
//    the number of candidates; no other state is kept.

#include "planning/TransportTask.h"
#include "platform/Extended.h"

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

template <class TReportStep>
void SearchPlans(const TTransportTask& Task, TReportStep&& ReportPlan)
{
  const TAmount11Range Range = BalancedAmount11Range(Task);
  if (Range.Empty())
    return;

  // The amounts are kept twice: as int32 for the report and as exact
  // extended counters, so that no integer is converted inside the loop.
  // Stepping an integer-valued long double by 1 stays exact far beyond 2^31.
  std::int32_t Amount11 = static_cast<std::int32_t>(Range.First);
  std::int32_t Amount12 = static_cast<std::int32_t>(Task.Supply1 - Range.First);
  std::int32_t Amount21 = static_cast<std::int32_t>(Task.Need1 - Range.First);
  std::int32_t Amount22 = static_cast<std::int32_t>(Task.Need2 - static_cast<std::int64_t>(Amount12));
  TExtended Extended11 = Amount11;
  TExtended Extended12 = Amount12;
  TExtended Extended21 = Amount21;
  TExtended Extended22 = Amount22;
  const double Cost11 = Task.Cost11;
  const double Cost12 = Task.Cost12;
  const double Cost21 = Task.Cost21;
  const double Cost22 = Task.Cost22;

  for (std::int64_t Left = Range.Last - Range.First;; --Left) {
    const TExtended Total = Extended11 * Cost11 + Extended12 * Cost12 + Extended21 * Cost21 + Extended22 * Cost22;
    // A fresh const plan per step: the report step cannot change it, so the
    // counters stay in registers across the call.
    const TTransportPlan Plan{Amount11, Amount12, Amount21, Amount22, ExtendedToDouble(Total)};
    ReportPlan(std::as_const(Plan));
    if (Left == 0)
      break;
    ++Amount11;
    --Amount12;
    --Amount21;
    ++Amount22;
    Extended11 += 1;
    Extended12 -= 1;
    Extended21 -= 1;
    Extended22 += 1;
  }
}
