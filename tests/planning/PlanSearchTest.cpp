/*
 * Runs SearchPlans on many transport tasks and checks which plans it reports, in which order, with
 * which total to the last bit, and how it ends. RunSearch gathers the reported plans and turns the
 * exception, if one comes, into an ending. The outcome is then compared with hand-written tables,
 * with ReferenceSearch for small quantities, or with ReferenceByAmount11 for long searches. Both
 * references take their totals from LiteralTotal, so the search is measured against the plain
 * formula. Tests that stop the search early or look at the exception itself call SearchPlans
 * directly. The widest quantities are checked mostly through BalancedAmount11Range, as listing all
 * their plans would take far too long.
 */
#include "planning/PlanSearch.h"
#include "text/Errors.h"
#include "numbers/BitCast.h"
#include "tests/planning/PlanTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using PlanTest::CostText;
using PlanTest::LiteralTotal;
using PlanTest::RandomCost;

namespace {

// An int32 sum such as Max32 + 1 would overflow, so rows that need that value widen to int64
// first.
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// A reported plan compared bit for bit: -0 differs from 0, as a user of the
// raw total could tell them apart.
struct TReported {
  std::int32_t Amount11 = 0;
  std::int32_t Amount12 = 0;
  std::int32_t Amount21 = 0;
  std::int32_t Amount22 = 0;
  double TotalCost = 0;

  TReported() = default;
  // Takes 64-bit amounts so that the reference loops can pass their counters as they are. The
  // casts do not check the range: an amount must already fit 32 bits.
  TReported(std::int64_t A11, std::int64_t A12, std::int64_t A21, std::int64_t A22, double Cost)
      : Amount11(static_cast<std::int32_t>(A11)), Amount12(static_cast<std::int32_t>(A12)),
        Amount21(static_cast<std::int32_t>(A21)), Amount22(static_cast<std::int32_t>(A22)), TotalCost(Cost)
  {
  }
  // Copies the plan's values, so a stored entry does not depend on the plan object after the
  // report step returns.
  explicit TReported(const TTransportPlan& Plan)
      : TReported(Plan.Amount11, Plan.Amount12, Plan.Amount21, Plan.Amount22, Plan.TotalCost)
  {
  }

  // Comparing two vectors of plans uses this for each pair, after their lengths. Because the cost
  // is compared by its bits, two NaNs with the same bits are equal here, unlike with the double's
  // own ==.
  friend bool operator==(const TReported& A, const TReported& B)
  {
    return A.Amount11 == B.Amount11 && A.Amount12 == B.Amount12 && A.Amount21 == B.Amount21 &&
           A.Amount22 == B.Amount22 &&
           BitCast<std::uint64_t>(A.TotalCost) == BitCast<std::uint64_t>(B.TotalCost);
  }
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. CostText adds the hexadecimal form, which shows a difference in the last bit.
void PrintTo(const TReported& Plan, std::ostream* Out)
{
  *Out << "(" << Plan.Amount11 << ", " << Plan.Amount12 << ", " << Plan.Amount21 << ", " << Plan.Amount22
       << ") " << CostText(Plan.TotalCost);
}

// Gives the quantities in the order of the task's fields, then the costs, so that a failing random
// task can be copied into a table row.
std::string TaskText(const TTransportTask& Task)
{
  return "task (" + std::to_string(Task.Supply1) + ", " + std::to_string(Task.Supply2) + ", " +
         std::to_string(Task.Need1) + ", " + std::to_string(Task.Need2) + ") costs " + PlanTest::CostsText(Task);
}

// InvalidOp comes only from RunSearch and the table: the references know just the other two
// endings, so they are for finite costs.
enum class TEnding { Completes, Overflow, InvalidOp };

void PrintTo(TEnding Ending, std::ostream* Out)
{
  *Out << (Ending == TEnding::Completes ? "completes" : Ending == TEnding::Overflow ? "EOverflow" : "EInvalidOp");
}

// Plans holds what was reported before the ending, so an outcome that ends in Overflow can still
// have plans.
struct TOutcome {
  std::vector<TReported> Plans;
  TEnding Ending = TEnding::Completes;
};

// The search the slow, obvious way: four nested loops over every candidate,
// the balance test in 64-bit sums, the cost formula in TExtended.
TOutcome ReferenceSearch(const TTransportTask& Task)
{
  TOutcome Outcome;
  // Widened before any arithmetic: the sum of two int32 values always fits in 64 bits, so the
  // balance test below cannot wrap.
  const std::int64_t Supply1 = Task.Supply1, Supply2 = Task.Supply2, Need1 = Task.Need1, Need2 = Task.Need2;
  // A negative Supply1 skips the loops altogether. Once A11 is chosen, the equations leave one
  // value for each other amount, so there is at most one plan per A11 and the plans come out in
  // rising A11. For (3, 2, 4, 1) they are (2, 1, 2, 0) and (3, 0, 1, 1).
  for (std::int64_t A11 = 0; A11 <= Supply1; ++A11)
    for (std::int64_t A12 = 0; A12 <= std::min(Supply1, Need2); ++A12)
      for (std::int64_t A21 = 0; A21 <= std::min(Supply2, Need1); ++A21)
        for (std::int64_t A22 = 0; A22 <= Need2; ++A22)
          if (A11 + A12 == Supply1 && A21 + A22 == Supply2 && A11 + A21 == Need1 && A12 + A22 == Need2) {
            // Runs only for balanced candidates, so an overflow that an unbalanced combination
            // would give does not end the search.
            const std::optional<double> Total = LiteralTotal(Task, A11, A12, A21, A22);
            if (!Total) {
              // The overflowing plan itself is not added, and later ones are not tried, even if
              // their totals would fit.
              Outcome.Ending = TEnding::Overflow;
              return Outcome;
            }
            Outcome.Plans.emplace_back(A11, A12, A21, A22, *Total);
          }
  return Outcome;
}

// The plans are collected outside the try block, so those reported before an exception survive it.
// An exception of another type passes through and fails the test.
TOutcome RunSearch(const TTransportTask& Task)
{
  TOutcome Outcome;
  try {
    SearchPlans(Task, [&](const TTransportPlan& Plan) { Outcome.Plans.emplace_back(Plan); });
  } catch (const EOverflow&) {
    Outcome.Ending = TEnding::Overflow;
  } catch (const EInvalidOp&) {
    Outcome.Ending = TEnding::InvalidOp;
  }
  return Outcome;
}

// ---------------------------------------------------------------------------
// Worked cases: the exact plans, in order, and how the search ends.

struct TSearchCase {
  // Also becomes part of the test's name, so it must be unique in its table and made of letters
  // and digits.
  const char* Name;
  TTransportTask Task;
  // In reporting order, which is rising Amount11. For TwoPlansLastIsDearer, plan (2, 1, 2, 0)
  // costs 2*5 + 1*1 + 2*1 + 0*5 = 13 and (3, 0, 1, 1) costs 15 + 0 + 1 + 5 = 21.
  std::vector<TReported> Expected;
  TEnding Ending;
};

// Without this GoogleTest would show the parameter as raw bytes.
void PrintTo(const TSearchCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Short forms that keep the table's rows narrow.
constexpr TEnding Completes = TEnding::Completes, Overflow = TEnding::Overflow, InvalidOp = TEnding::InvalidOp;
constexpr double Inf = std::numeric_limits<double>::infinity();

// clang-format off
const TSearchCase SearchCases[] = {
  // Name                               Supply1 Supply2 Need1  Need2   Cost11   Cost12   Cost21    Cost22
  {"TwoPlansLastIsDearer",              {3,     2,      4,     1,      5,       1,       1,        5},
   {{2, 1, 2, 0, 13}, {3, 0, 1, 1, 21}}, Completes},
  {"AllZeroQuantities",                 {0,     0,      0,     0,      7.25,    -3,      1e300,    2},
   {{0, 0, 0, 0, 0.0}}, Completes},
  {"AllZeroQuantitiesNegativeCosts",    {0,     0,      0,     0,      -1,      -2,      -3,       -4},
   {{0, 0, 0, 0, -0.0}}, Completes},
  {"NeedsExceedSuppliesByOne",          {5,     5,      5,     6,      1,       1,       1,        1},
   {}, Completes},
  {"NegativeSupply1",                   {-1,    3,      1,     1,      1,       1,       1,        1},
   {}, Completes},
  {"NegativeSupply2",                   {3,     -1,     1,     1,      1,       1,       1,        1},
   {}, Completes},
  {"NegativeNeed2",                     {2,     0,      3,     -1,     1,       1,       1,        1},
   {}, Completes},
  {"FractionalCosts",                   {1,     1,      1,     1,      1.5,     1.5,     1.5,      1.5},
   {{0, 1, 1, 0, 3}, {1, 0, 0, 1, 3}}, Completes},
  {"Supply1AboveSupply2PlusNeed1",      {5,     0,      1,     4,      1,       2,       3,        4},
   {{1, 4, 0, 0, 9}}, Completes},
  {"Need1AboveTwiceSupply1",            {1,     5,      3,     3,      1,       2,       3,        4},
   {{0, 1, 3, 2, 19}, {1, 0, 2, 3, 19}}, Completes},
  // 2^64 + 1 rounds back to 2^64 before -2^64 is added: left to right gives
  // 0 where adding the two large products first would give 1.
  {"AdditionsLeftToRight",              {2,     2,      2,     2,      0x1p64,  1,       -0x1p64,  0},
   {{0, 2, 2, 0, -0x1p65}, {1, 1, 1, 1, 0.0}, {2, 0, 0, 2, 0x1p65}}, Completes},
  // 1 + 2^-53 + 2^-53: extended keeps both halves of an ulp, where doubles
  // would lose each (1 + 2^-53 rounds to 1) and give 1.
  {"SumRoundedOnceFromExtended",        {3,     3,      3,     3,      1,       0x1p-54, 0x1p-54,  0},
   {{0, 3, 3, 0, 0x1.8p-52}, {1, 2, 2, 1, 0x1.0000000000001p+0}, {2, 1, 1, 2, 2}, {3, 0, 0, 3, 3}}, Completes},
  {"OverflowOnSecondPlan",              {1,     1,      1,     1,      DBL_MAX, 1,       1,        DBL_MAX},
   {{0, 1, 1, 0, 2}}, Overflow},
  {"TotalJustBelowHalfUlpRoundsToMax",  {1,     1,      1,     1,      DBL_MAX, 0,       0,        0x1p969},
   {{0, 1, 1, 0, 0.0}, {1, 0, 0, 1, DBL_MAX}}, Completes},
  {"TotalAtHalfUlpAboveMaxOverflows",   {1,     1,      1,     1,      DBL_MAX, 0,       0,        0x1p970},
   {{0, 1, 1, 0, 0.0}}, Overflow},
  // Balanced in 32 bits (MAX + MIN == 0 + -1), but Supply1 - Need2 and
  // Need1 - Supply2 are 2^31: a range worked out in int32 would wrap to 0.
  {"Int32WrapWouldFakeRange",           {Max32, Min32,  0,     -1,     1,       1,       1,        1},
   {}, Completes},
  // MAX + 1 wraps to MIN in 32 bits, which MIN + 0 equals.
  {"Int32WrapWouldFakeBalance",         {Max32, 1,      Min32, 0,      1,       1,       1,        1},
   {}, Completes},
  {"LargestSingleRoute",                {Max32, 0,      0,     Max32,  1,       0.5,     0.25,     2},
   {{0, Max32, 0, 0, 1073741823.5}}, Completes},
  {"EndsAtInt32Max",                    {Max32, 2,      Max32, 2,      1,       2,       3,        5},
   {{Max32 - 2, 2, 2, 0, 2147483655.0}, {Max32 - 1, 1, 1, 1, 2147483656.0}, {Max32, 0, 0, 2, 2147483657.0}}, Completes},
  // Costs the entries cannot produce, but the search takes any double: an
  // infinite total is no overflow; 0 * inf is an invalid operation.
  {"InfiniteCostOnUsedRoute",           {1,     0,      1,     0,      Inf,     1,       1,        1},
   {{1, 0, 0, 0, Inf}}, Completes},
  {"InfiniteCostOnEmptyRoute",          {1,     1,      1,     1,      1,       1,       1,        Inf},
   {}, InvalidOp},
};
// clang-format on

class PlanSearchCases : public testing::TestWithParam<TSearchCase> {};

TEST_P(PlanSearchCases, ReportsExactlyThesePlansInOrder)
{
  const TSearchCase& Case = GetParam();
  const TOutcome Outcome = RunSearch(Case.Task);
  // EXPECT rather than ASSERT, so that a wrong plan list does not hide a wrong ending.
  EXPECT_EQ(Case.Expected, Outcome.Plans) << TaskText(Case.Task);
  EXPECT_EQ(Case.Ending, Outcome.Ending) << TaskText(Case.Task);
}

INSTANTIATE_TEST_SUITE_P(Table, PlanSearchCases, testing::ValuesIn(SearchCases),
                         [](const testing::TestParamInfo<TSearchCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Against the literal loops.

const double CostSets[][4] = {
  {5, 1, 1, 5},
  {1.5, 1.5, 1.5, 1.5},
  {0.1, -2.7, 3.3333333333333335, 1e-3},
  {-0.0, 0x1.fffffffffffffp-1, -0x1.0000000000001p+0, 0x1p-60},
  {1e308, -1e308, 0.3, 7},  // large enough that some totals overflow
};

// Nine values for each quantity give 6561 tasks per cost set, most of them unbalanced or with a
// negative quantity, where both sides must report no plans. With the 1e308 costs, task (2, 2, 2,
// 2) overflows at its very first plan, as -2e308 is out of range: an empty list with the ending
// Overflow.
TEST(PlanSearchDifferential, EverySmallTaskMatchesTheLiteralLoops)
{
  for (const auto& Costs : CostSets)
    for (std::int32_t Supply1 = -2; Supply1 <= 6; ++Supply1)
      for (std::int32_t Supply2 = -2; Supply2 <= 6; ++Supply2)
        for (std::int32_t Need1 = -2; Need1 <= 6; ++Need1)
          for (std::int32_t Need2 = -2; Need2 <= 6; ++Need2) {
            const TTransportTask Task{Supply1, Supply2, Need1, Need2, Costs[0], Costs[1], Costs[2], Costs[3]};
            const TOutcome Expected = ReferenceSearch(Task);
            const TOutcome Actual = RunSearch(Task);
            // ASSERT stops at the first task that differs; thousands of others would probably fail
            // for the same reason.
            ASSERT_EQ(Expected.Plans, Actual.Plans) << TaskText(Task);
            ASSERT_EQ(Expected.Ending, Actual.Ending) << TaskText(Task);
          }
}

// A random task with Supply1, Supply2 and Need1 from Quantity() and random
// costs. Need2 balances the others; with SometimesUnbalanced, now and then it
// is one off or anything at all.
template <class TQuantity>
TTransportTask RandomTask(std::mt19937_64& Random, TQuantity&& Quantity, bool SometimesUnbalanced)
{
  TTransportTask Task;
  // One statement per draw fixes the order of the draws, so a seed gives the same tasks with every
  // compiler.
  Task.Supply1 = Quantity();
  Task.Supply2 = Quantity();
  Task.Need1 = Quantity();
  // Without SometimesUnbalanced the constant 2 goes straight to the default case and draws nothing
  // from Random. With it, cases 0 and 1 each come up about once in six.
  switch (SometimesUnbalanced ? Random() % 6 : 2) {
  case 0:
    Task.Need2 = Quantity();
    break;
  case 1:
    // One off in either direction, the nearest miss the balance test has to reject. The sums are
    // in int32, so Quantity() must stay well below the type's limits.
    Task.Need2 = Task.Supply1 + Task.Supply2 - Task.Need1 + (Random() % 2 ? 1 : -1);
    break;
  default:
    // Negative when Need1 exceeds both supplies together, for example 1 + 2 - 5 = -2. Such a task
    // balances but has no plans.
    Task.Need2 = Task.Supply1 + Task.Supply2 - Task.Need1;
  }
  Task.Cost11 = RandomCost(Random);
  Task.Cost12 = RandomCost(Random);
  Task.Cost21 = RandomCost(Random);
  Task.Cost22 = RandomCost(Random);
  return Task;
}

TEST(PlanSearchDifferential, RandomLargerTasksMatchTheLiteralLoops)
{
  // The fixed seed makes a failure repeatable, and the standard defines this generator's output
  // exactly.
  std::mt19937_64 Random(20240611);
  // The remainder is cast to a signed type before 3 is subtracted, as 0 - 3 would wrap in the
  // generator's unsigned type. Quantities stay small because the work of the four nested loops
  // grows with their product.
  auto Quantity = [&] { return static_cast<std::int32_t>(Random() % 44) - 3; };  // -3..40
  const int Rounds = 200;
  int Balanced = 0;
  for (int Round = 0; Round < Rounds; ++Round) {
    const TTransportTask Task = RandomTask(Random, Quantity, true);
    const TOutcome Expected = ReferenceSearch(Task);
    const TOutcome Actual = RunSearch(Task);
    ASSERT_EQ(Expected.Plans, Actual.Plans) << TaskText(Task);
    ASSERT_EQ(Expected.Ending, Actual.Ending) << TaskText(Task);
    // Counts the tasks with at least one expected plan. A balanced task whose first total
    // overflows is not counted.
    Balanced += !Expected.Plans.empty();
  }
  // Two empty lists match trivially, so the test would prove little if nearly all tasks had no
  // plans. More than 50 of the 200 must have some.
  EXPECT_GT(Balanced, Rounds / 4) << "the generator should make many tasks that have plans";
}

// The same plans found the way the search's own property states them: one
// candidate per Amount11, the other amounts derived and checked against the
// loop bounds. Linear in Supply1, so it reaches searches of thousands of
// plans, many blocks long.
TOutcome ReferenceByAmount11(const TTransportTask& Task)
{
  TOutcome Outcome;
  const std::int64_t Supply1 = Task.Supply1, Supply2 = Task.Supply2, Need1 = Task.Need1, Need2 = Task.Need2;
  for (std::int64_t A11 = 0; A11 <= Supply1; ++A11) {
    // Solves three of the four equations for the given A11. For (3, 2, 4, 1) and A11 = 2 this
    // gives A12 = 1, A21 = 2 and A22 = 0; A11 = 0 gives A12 = 3, above Need2, and is skipped
    // below.
    const std::int64_t A12 = Supply1 - A11, A21 = Need1 - A11, A22 = Need2 - A12;
    // The last condition is the fourth equation. A21 + A22 equals Need1 + Need2 - Supply1 whatever
    // A11 is, so an unbalanced task fails it for every candidate.
    if (A12 < 0 || A12 > std::min(Supply1, Need2) || A21 < 0 || A21 > std::min(Supply2, Need1) || A22 < 0 ||
        A22 > Need2 || A21 + A22 != Supply2)
      continue;
    const std::optional<double> Total = LiteralTotal(Task, A11, A12, A21, A22);
    if (!Total) {
      // Ends as ReferenceSearch does: earlier plans kept, the overflowing one left out.
      Outcome.Ending = TEnding::Overflow;
      return Outcome;
    }
    Outcome.Plans.emplace_back(A11, A12, A21, A22, *Total);
  }
  return Outcome;
}

TEST(PlanSearchDifferential, EveryPlanCountAcrossBlocksMatches)
{
  // Plan counts on and around several block boundaries, with totals that
  // keep their low bits.
  for (std::int32_t Plans = 1; Plans <= std::max(300, 2 * PlanSearchDetail::BlockSize + 40); ++Plans) {
    // Built to have exactly Plans plans: both sides sum to 2 * Plans + 5, and the other quantities
    // are large enough that only Supply1 limits Amount11, to 0..Plans - 1. For Plans = 3 the task
    // is (2, 9, 5, 6), with Amount11 0, 1 and 2.
    const TTransportTask Task{Plans - 1, Plans + 6, Plans + 2, Plans + 3, 0.1, 1.0 / 3, -2.7, 1e-7};
    const TOutcome Expected = ReferenceByAmount11(Task);
    // Checks the task's construction itself, so that no plan count is silently left out.
    ASSERT_EQ(static_cast<std::size_t>(Plans), Expected.Plans.size());
    const TOutcome Actual = RunSearch(Task);
    ASSERT_EQ(Expected.Plans, Actual.Plans) << TaskText(Task);
    ASSERT_EQ(TEnding::Completes, Actual.Ending) << TaskText(Task);
  }
}

TEST(PlanSearchDifferential, RandomLongSearchesMatchPlanByPlan)
{
  std::mt19937_64 Random(77);
  // From 0 to 4999, so that a sum of two quantities stays far inside int32 and one search can have
  // thousands of plans.
  auto Quantity = [&] { return static_cast<std::int32_t>(Random() % 5000); };
  for (int Round = 0; Round < 40; ++Round) {
    // Always balanced, as an unbalanced task would have no plans to compare.
    const TTransportTask Task = RandomTask(Random, Quantity, false);
    const TOutcome Expected = ReferenceByAmount11(Task);
    const TOutcome Actual = RunSearch(Task);
    ASSERT_EQ(Expected.Plans, Actual.Plans) << TaskText(Task);
    ASSERT_EQ(Expected.Ending, Actual.Ending) << TaskText(Task);
  }
}

// ---------------------------------------------------------------------------
// Ending the search early.

TEST(PlanSearchEnding, OverflowKeepsTheEarlierPlansAndStops)
{
  // Totals A11 * DBL_MAX / 8: exactly DBL_MAX at 8, over it from 9 on.
  const TTransportTask Task{10, 10, 10, 10, DBL_MAX / 16, 0, 0, DBL_MAX / 16};
  // Collected here rather than through RunSearch, so that the exception's type is seen by
  // EXPECT_THROW itself.
  std::vector<TReported> Reported;
  EXPECT_THROW(SearchPlans(Task, [&](const TTransportPlan& Plan) { Reported.emplace_back(Plan); }), EOverflow);
  // Plans 0 to 8. This must be an ASSERT, as the loop below indexes up to 8.
  ASSERT_EQ(9u, Reported.size());
  // Amount22 equals Amount11 in this task, so both paid routes cost the same and the total is
  // twice A11 * DBL_MAX / 16. Dividing by a power of two is exact here, so the expected value is
  // rounded only once, in the product.
  for (std::int32_t A11 = 0; A11 <= 8; ++A11)
    EXPECT_EQ(TReported(A11, 10 - A11, 10 - A11, A11, A11 * (DBL_MAX / 8)), Reported[static_cast<std::size_t>(A11)]);
  // The largest finite total must be reported, not taken for an overflow.
  EXPECT_EQ(DBL_MAX, Reported.back().TotalCost);
}

// Wherever the first overflowing plan falls (first, last or inside a block,
// or on a boundary between blocks), exactly the plans before it are reported.
TEST(PlanSearchEnding, OverflowAtEveryPositionReportsExactlyThePlansBefore)
{
  // One whole block and 70 plans more are covered. The extra 50 in Quantity leave plans after the
  // overflowing one in every round, so a search that went on past it would have something to
  // report.
  const std::int32_t Last = PlanSearchDetail::BlockSize + 70, Quantity = Last + 50;
  for (std::int32_t First = 1; First <= Last; ++First) {
    // Totals 2 * A11 * X: below the largest double up to A11 = First - 1.
    const double X = DBL_MAX / (2 * First - 1);
    const TTransportTask Task{Quantity, Quantity, Quantity, Quantity, X, 0, 0, X};
    std::vector<TReported> Expected;
    // The optional may be dereferenced without a test, because 2 * A11 is at most 2 * First - 2,
    // below the divisor, so these totals are finite.
    for (std::int32_t A11 = 0; A11 < First; ++A11)
      Expected.emplace_back(A11, Quantity - A11, Quantity - A11, A11,
                            *LiteralTotal(Task, A11, Quantity - A11, Quantity - A11, A11));
    // Confirms that the overflow falls exactly at First; otherwise the round would test another
    // position than the one it names.
    ASSERT_FALSE(LiteralTotal(Task, First, Quantity - First, Quantity - First, First))
        << "plan " << First << " must overflow";
    const TOutcome Actual = RunSearch(Task);
    ASSERT_EQ(Expected, Actual.Plans) << "first overflow at plan " << First;
    ASSERT_EQ(TEnding::Overflow, Actual.Ending) << "first overflow at plan " << First;
  }
}

TEST(PlanSearchEnding, OverflowMessageIsThePlatforms)
{
  // Plan 0 carries nothing on the two dear routes and totals 0; plan 1 totals twice DBL_MAX and
  // raises the exception.
  const TTransportTask Task{1, 1, 1, 1, DBL_MAX, 0, 0, DBL_MAX};
  try {
    SearchPlans(Task, [](const TTransportPlan&) {});
    // Reached only if the search returns normally, which would otherwise let the test pass without
    // checking the message.
    FAIL() << "no overflow raised";
  } catch (const EOverflow& Error) {
    EXPECT_EQ("Floating point overflow", Error.Message());
  }
}

// A type of the tests' own, which the search cannot raise itself: catching it proves that the
// report step's exception came through.
struct TStopSearch {};

TEST(PlanSearchEnding, ReportStepThatThrowsEndsTheSearch)
{
  const TTransportTask Task{10, 10, 10, 10, 1, 2, 3, 4};
  std::vector<TReported> Reported;
  // The plan is stored before the throw, so the third one is in the list too. A call after the
  // throw would add a fourth and show up in the comparison.
  auto StopAtThird = [&](const TTransportPlan& Plan) {
    Reported.emplace_back(Plan);
    if (Reported.size() == 3)
      throw TStopSearch();
  };
  EXPECT_THROW(SearchPlans(Task, StopAtThird), TStopSearch);
  const std::vector<TReported> AllPlans = ReferenceSearch(Task).Plans;
  // Amount11 runs from 0 to 10. Having more than three plans matters: the search must have been
  // cut short, and begin() + 3 must exist.
  ASSERT_EQ(11u, AllPlans.size());
  EXPECT_EQ(std::vector<TReported>(AllPlans.begin(), AllPlans.begin() + 3), Reported);
}

// ---------------------------------------------------------------------------
// The widest quantities: ranges and counters must not wrap.

struct TRangeCase {
  const char* Name;
  TTransportTask Task;
  // First and Last are both included in the range. They are 64-bit because a bound can lie outside
  // int32: Supply1 - Need2 is 2^31 for Max32 and -1.
  std::int64_t First;
  std::int64_t Last;
  // Last - First + 1, or 0 when Last is below First. The full range has 2^31 plans, one more than
  // int32 can hold.
  std::int64_t Count;
};

void PrintTo(const TRangeCase& Case, std::ostream* Out) { *Out << Case.Name; }

// clang-format off
const TRangeCase RangeCases[] = {
  // Name                    Supply1 Supply2 Need1  Need2        First      Last   Count
  {"AllInt32Max",            {Max32, Max32,  Max32, Max32},      0,         Max32, std::int64_t{Max32} + 1},
  {"NearInt32Max",           {Max32, 2,      Max32, 2},          Max32 - 2, Max32, 3},
  {"SingleSupplyAndNeed",    {Max32, 0,      0,     Max32},      0,         0,     1},
  {"AllInt32Min",            {Min32, Min32,  Min32, Min32},      0,         Min32, 0},
  {"MixedExtremes",          {Max32, Min32,  Min32, Max32},      0,         Min32, 0},
  {"Int32WrapWouldFakeRange",{Max32, Min32,  0,     -1},         std::int64_t{Max32} + 1, 0, 0},
};
// clang-format on

class PlanSearchRanges : public testing::TestWithParam<TRangeCase> {};

// Each row balances in 64-bit sums. The bounds of empty ranges are checked as well: they are the
// larger of 0, Supply1 - Need2 and Need1 - Supply2, and the smaller of Supply1 and Need1, with no
// clamping to a common empty value.
TEST_P(PlanSearchRanges, Amount11RangeIsExact)
{
  const TRangeCase& Case = GetParam();
  const TAmount11Range Range = BalancedAmount11Range(Case.Task);
  EXPECT_EQ(Case.First, Range.First);
  EXPECT_EQ(Case.Last, Range.Last);
  EXPECT_EQ(Case.Count, Range.Count());
}

INSTANTIATE_TEST_SUITE_P(Table, PlanSearchRanges, testing::ValuesIn(RangeCases),
                         [](const testing::TestParamInfo<TRangeCase>& Info) { return std::string(Info.param.Name); });

TEST(PlanSearchWide, AllInt32MaxStartsAtTheFirstPlan)
{
  // This task has 2^31 plans, too many to run through, so the report step stops at the third. That
  // is enough to show that the search starts at Amount11 = 0 and counts up with full-width
  // amounts.
  const TTransportTask Task{Max32, Max32, Max32, Max32, 1, 0.5, 0.25, 2};
  std::vector<TReported> Reported;
  EXPECT_THROW(SearchPlans(Task,
                           [&](const TTransportPlan& Plan) {
                             Reported.emplace_back(Plan);
                             // The size is tested after the plan is added, so exactly three plans
                             // remain for the comparison below.
                             if (Reported.size() == 3)
                               throw TStopSearch();
                           }),
               TStopSearch);
  // Amount12 * 0.5 + Amount21 * 0.25 is exact in extended and in double here.
  const std::vector<TReported> Expected = {
    {0, Max32, Max32, 0, Max32 * 0.75},
    {1, Max32 - 1, Max32 - 1, 1, 1 + (Max32 - 1) * 0.75 + 2},
    {2, Max32 - 2, Max32 - 2, 2, 2 + (Max32 - 2) * 0.75 + 4},
  };
  // Plan 0 totals 2147483647 * 0.75 = 1610612735.25, and each further plan adds 1 + 2 - 0.75 =
  // 2.25.
  EXPECT_EQ(Expected, Reported);
}

} // namespace
