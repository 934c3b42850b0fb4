#include "planning/PlanSearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

TAmount11Range BalancedAmount11Range(const TTransportTask& Task)
{
  const std::int64_t Supply1 = Task.Supply1;
  const std::int64_t Supply2 = Task.Supply2;
  const std::int64_t Need1 = Task.Need1;
  const std::int64_t Need2 = Task.Need2;
  if (Supply1 + Supply2 != Need1 + Need2)
    return {};
  // With Amount12 = Supply1 - Amount11, Amount21 = Need1 - Amount11 and
  // Amount22 = Need2 - Amount12, each loop's bounds become bounds on Amount11:
  //   0 <= Amount11 <= Supply1
  //   0 <= Amount12 <= min(Supply1, Need2)  ->  Supply1 - Need2 <= Amount11 <= Supply1
  //   0 <= Amount21 <= min(Supply2, Need1)  ->  Need1 - Supply2 <= Amount11 <= Need1
  //   0 <= Amount22 <= Need2                ->  Supply1 - Need2 <= Amount11 <= Supply1
  // A negative loop bound leaves its interval empty, as a loop that makes no
  // pass rejects every candidate. The second balance follows from the other
  // three once the totals agree.
  TAmount11Range Range;
  Range.First = std::max({std::int64_t{0}, Supply1 - Need2, Need1 - Supply2});
  Range.Last = std::min(Supply1, Need1);
  return Range;
}

namespace PlanSearchDetail {

bool FiniteCosts(const TTransportTask& Task)
{
  return std::isfinite(Task.Cost11) && std::isfinite(Task.Cost12) && std::isfinite(Task.Cost21) &&
         std::isfinite(Task.Cost22);
}

namespace {

template <class TNumber>
double CheckedTotalIn(const TTransportTask& Task, const TTransportPlan& Plan)
{
  const TNumber Total = static_cast<TNumber>(Plan.Amount11) * Task.Cost11 +
                        static_cast<TNumber>(Plan.Amount12) * Task.Cost12 +
                        static_cast<TNumber>(Plan.Amount21) * Task.Cost21 +
                        static_cast<TNumber>(Plan.Amount22) * Task.Cost22;
  return ExtendedToDouble(Total);
}

} // namespace

double CheckedPortableTotal(const TTransportTask& Task, const TTransportPlan& Plan)
{
  return CheckedTotalIn<TPortableExtended>(Task, Plan);
}

#if BREAD_X87_LONG_DOUBLE
double CheckedX87Total(const TTransportTask& Task, const TTransportPlan& Plan)
{
  return CheckedTotalIn<long double>(Task, Plan);
}
#endif

} // namespace PlanSearchDetail
