// FindCheapestPlan against keeping the cheapest of SearchPlans' reports.

#include "planning/CheapestPlan.h"
#include "numbers/FloatingPoint.h"
#include "planning/PlanSearch.h"
#include "runtime/LongWork.h"
#include "tests/planning/CheapestPlanCases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <thread>
#include <vector>

using namespace CheapestPlanCases;

namespace CheapestPlanCases {
void PrintTo(const TKept& Kept, std::ostream* Out) { *Out << KeptText(Kept); }
} // namespace CheapestPlanCases

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();

TKept Kept(std::int32_t A11, std::int32_t A12, std::int32_t A21, std::int32_t A22, double Total,
           TEnding Ending = TEnding::Completes)
{
  return {true, {A11, A12, A21, A22, Total}, Ending};
}
const TKept NoPlan{};
const TKept OverflowAtFirstPlan{false, {}, TEnding::Overflow};

// Runs FindCheapestPlan and the reference on Task; on a difference, says so
// with the task.
::testing::AssertionResult SameAsReference(const TTransportTask& Task)
{
  bool Consistent = true;
  const TKept Actual = RunFindCheapestPlan(Task, nullptr, &Consistent);
  const TKept Expected = KeepCheapestOfSearch(Task);
  if (!(Actual == Expected))
    return ::testing::AssertionFailure() << TaskText(Task) << "\n  reference: " << KeptText(Expected)
                                         << "\n  found:     " << KeptText(Actual);
  if (!Consistent)
    return ::testing::AssertionFailure() << TaskText(Task) << ": the result disagrees with what was stored";
  return ::testing::AssertionSuccess();
}

// Restores the default thread count and clears a stop request, whatever a
// test did.
class CheapestPlan : public ::testing::Test {
protected:
  void TearDown() override
  {
    SetCheapestPlanThreads(0);
    ClearLongWorkStop();
  }
};

// ---------------------------------------------------------------------------
// Worked cases.

struct TCase {
  const char* Name;
  TTransportTask Task;
  TKept Expected;
};

void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

// clang-format off
const TCase Cases[] = {
  // Name                             Supply1 Supply2 Need1  Need2   Cost11   Cost12   Cost21   Cost22
  {"CheapestIsNotTheLast",            {3,     2,      4,     1,      5,       1,       1,       5},
   Kept(2, 1, 2, 0, 13)},
  {"EqualTotalsKeepTheLater",         {1,     1,      1,     1,      1.5,     1.5,     1.5,     1.5},
   Kept(1, 0, 0, 1, 3)},
  {"NegativeZeroTotal",               {1,     1,      1,     1,      -0.0,    -0.0,    -0.0,    -0.0},
   Kept(1, 0, 0, 1, -0.0)},
  {"AllZeroQuantities",               {0,     0,      0,     0,      7.25,    -3,      1e300,   2},
   Kept(0, 0, 0, 0, 0)},
  {"Unbalanced",                      {5,     5,      5,     6,      1,       1,       1,       1},      NoPlan},
  {"NegativeSupply",                  {-1,    3,      1,     1,      1,       1,       1,       1},      NoPlan},
  {"NegativeNeed",                    {2,     0,      3,     -1,     1,       1,       1,       1},      NoPlan},
  {"OverflowAfterTheCheapest",        {1,     1,      1,     1,      1e308,   1,       1,       1e308},
   Kept(0, 1, 1, 0, 2, TEnding::Overflow)},
  {"OverflowAtTheFirstPlan",          {1,     1,      1,     1,      1,       1e308,   1e308,   1},      OverflowAtFirstPlan},
  // The total just below half an ulp past DBL_MAX rounds to it; at half an ulp it overflows.
  {"TotalRoundingToMaxIsNoOverflow",  {1,     1,      1,     1,      -DBL_MAX, 0,      0,       -0x1p969},
   Kept(1, 0, 0, 1, -DBL_MAX)},
  {"TotalAtHalfUlpPastMaxOverflows",  {1,     1,      1,     1,      -DBL_MAX, 0,      0,       -0x1p970},
   Kept(0, 1, 1, 0, 0, TEnding::Overflow)},
  // Overflow part-way: totals A11 * DBL_MAX / 8 pass the largest double at 9.
  {"OverflowPartWayKeepsTheEarlier",  {10,    10,     10,    10,     -DBL_MAX / 16, 0, 0,       -DBL_MAX / 16},
   Kept(8, 2, 2, 8, -DBL_MAX, TEnding::Overflow)},
  // Costs the entries cannot give: an infinite total is kept like any other,
  // and 0 * inf is an invalid operation at that plan.
  {"InfiniteTotal",                   {1,     0,      1,     0,      Inf,     1,       1,       1},
   Kept(1, 0, 0, 0, Inf)},
  {"InfiniteCostOnAnEmptyRoute",      {1,     1,      1,     1,      1,       1,       1,       Inf},
   {false, {}, TEnding::InvalidOp}},
  {"NaNAfterAnInfiniteTotal",         {2,     2,      3,     1,      1,       Inf,     1,       1},
   Kept(1, 1, 2, 0, Inf, TEnding::InvalidOp)},
  {"WidestTaskCheapestFirst",         {Max32, Max32,  Max32, Max32,  5,       1,       1,       5},
   Kept(0, Max32, Max32, 0, 4294967294.0)},
  {"WidestTaskCheapestLast",          {Max32, Max32,  Max32, Max32,  0.1,     0.7,     0.3,     0.2},
   Kept(Max32, 0, 0, Max32, 0x1.33333330ccccdp+29)},
  {"WidestTaskAllEqual",              {Max32, Max32,  Max32, Max32,  1.5,     1.5,     1.5,     1.5},
   Kept(Max32, 0, 0, Max32, 6442450941.0)},
};
// clang-format on

class CheapestPlanCase : public ::testing::TestWithParam<TCase> {};

TEST_P(CheapestPlanCase, KeepsThisPlanAndEndsSo)
{
  const TCase& Case = GetParam();
  bool Consistent = true;
  EXPECT_EQ(Case.Expected, RunFindCheapestPlan(Case.Task, nullptr, &Consistent)) << TaskText(Case.Task);
  EXPECT_TRUE(Consistent);
}

INSTANTIATE_TEST_SUITE_P(Table, CheapestPlanCase, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

// The table's expectations are the reference's, where it is affordable.
TEST(CheapestPlanTable, AgreesWithTheReferenceOnTheShortRows)
{
  for (const TCase& Case : Cases) {
    if (Case.Task.Supply1 < 1000) {
      EXPECT_EQ(Case.Expected, KeepCheapestOfSearch(Case.Task)) << Case.Name;
    }
  }
}

// ---------------------------------------------------------------------------
// How many plans it looks at.

struct TWorkCase {
  const char* Name;
  TTransportTask Task;
  std::int64_t Evaluated;
};

TEST(CheapestPlanWork, TheBoundOrExactTiesLeaveOnePlan)
{
  // clang-format off
  const TWorkCase WorkCases[] = {
    {"clear rise",          {Max32, Max32, Max32, Max32, 5,   1,   1,   5},   1},
    {"clear fall",          {Max32, Max32, Max32, Max32, 0.1, 0.7, 0.3, 0.2}, 1},
    {"exact ties",          {Max32, Max32, Max32, Max32, 1.5, 1.5, 1.5, 1.5}, 1},
    {"exact ties, offset",  {Max32, 10,    1000,  Max32 - 990, 0.25, -3, 7, 3.75}, 1},
    {"equal totals, rounding alike", {100000, 100000, 100000, 100000, 0.1, 0.1, 0.1, 0.1}, 1},
    // The slope is lost in the rounding; no plan is below the last one's
    // double, which the first stretch scanned back holds.
    {"every total rounds",  {100000, 100000, 100000, 100000, 0.1, 0.1, 0.1, 0x1.999999999999bp-4}, 256},
  };
  // clang-format on
  for (const TWorkCase& Case : WorkCases) {
    TCheapestPlanWork Work;
    RunFindCheapestPlan(Case.Task, &Work);
    EXPECT_EQ(Case.Evaluated, Work.Evaluated) << Case.Name;
  }
}

// The window's tests wait on a long solve: at 2147483647 kilograms, costs
// 0,3 0,3 -0,3 and the double after -0,3, whose totals cancel to nearly 0
// with a slope lost in the rounding. It stays long only while its plans are
// all looked at, as here at a quantity a test can afford; when a shortcut
// answers it, those tests need another.
TEST(CheapestPlanWork, TheWindowTestsLongSolveLooksAtEveryPlan)
{
  const TTransportTask Task{1 << 22, 1 << 22, 1 << 22, 1 << 22, 0.3, 0.3, -0.3, -0.30000000000000004};
  TCheapestPlanWork Work;
  EXPECT_EQ(KeepCheapestOfSearch(Task), RunFindCheapestPlan(Task, &Work));
  EXPECT_GE(Work.Evaluated, BalancedAmount11Range(Task).Count());
}

TEST(CheapestPlanWork, AnOverflowPartWayIsFoundWithoutScanningUpToIt)
{
  // Totals about -2e303 * Amount11 overflow from about 89885 on; the plans
  // after the first that surely overflows are never asked for, nor those
  // that surely do not, whichever way the totals run.
  for (const double Sign : {1.0, -1.0}) {
    const TTransportTask Task{1000000, 1000000, 1000000, 1000000, Sign * -1e303, Sign * -1, Sign * -1, Sign * -1e303};
    TCheapestPlanWork Work;
    const TKept Found = RunFindCheapestPlan(Task, &Work);
    EXPECT_EQ(KeepCheapestOfSearch(Task), Found);
    EXPECT_EQ(TEnding::Overflow, Found.Ending);
    EXPECT_LT(Work.Evaluated, 10) << Sign;
  }
}

TEST(CheapestPlanWork, ASlopeBelowTheDoubleGrainLeavesAFewThousandPlans)
{
  // Costs of 31 bits: every product and sum is exact, the totals rise by
  // 2^-30 a plan, and the rounding to double (grain 2^-21 here) ties the
  // first 257 of them; half a grain up, at 256, ties to even, so that plan is
  // kept.
  const TTransportTask Task{Max32, Max32, Max32, Max32, 1 + 0x1p-30, 1, 1, 1};
  TCheapestPlanWork Work;
  EXPECT_EQ(Kept(256, Max32 - 256, Max32 - 256, 256, 4294967294.0), RunFindCheapestPlan(Task, &Work));
  EXPECT_LT(Work.Evaluated, 5000);
}

// The analysis counts in numbers as wide as the costs need: a cost 1.5 * 2^High
// on one route and 2^Low on the others, for every span of bits the costs can
// have. The answer is known: the plan at the cheap end, with total
// 2 * 2147483647 * 2^Low; and the bound must leave it alone.
TEST(CheapestPlanWork, CostsOfEverySpanAreAnalysedExactly)
{
  std::vector<std::pair<int, int>> Spans;  // Low, High
  for (int Width = 1; Width <= 2024; ++Width) {
    const int Low = std::max(-1074, std::min(-40, 950 - Width) - Width % 7);
    Spans.emplace_back(Low, Low + Width);
  }
  for (int Low = -1074; Low <= -60; ++Low)  // totals that overflow part-way
    Spans.emplace_back(Low, 1000);
  for (const auto& [Low, High] : Spans) {
    const double Small = std::ldexp(1.0, Low), Large = std::ldexp(1.5, High);
    const double Total = std::ldexp(2.0 * Max32, Low);
    const bool Overflows = High > 990;
    TCheapestPlanWork Work;
    const TTransportTask Rising{Max32, Max32, Max32, Max32, Large, Small, Small, Small};
    EXPECT_EQ(Kept(0, Max32, Max32, 0, Total, Overflows ? TEnding::Overflow : TEnding::Completes),
              RunFindCheapestPlan(Rising, &Work))
        << TaskText(Rising);
    EXPECT_LE(Work.Evaluated, 4) << TaskText(Rising);
    const TTransportTask Falling{Max32, Max32, Max32, Max32, Small, Large, Small, Small};
    if (!Overflows) {
      Work = {};
      EXPECT_EQ(Kept(Max32, 0, 0, Max32, Total), RunFindCheapestPlan(Falling, &Work)) << TaskText(Falling);
      EXPECT_LE(Work.Evaluated, 4) << TaskText(Falling);
    } else {
      EXPECT_EQ(OverflowAtFirstPlan, RunFindCheapestPlan(Falling)) << TaskText(Falling);
    }
  }
}

// ---------------------------------------------------------------------------
// Against the reference.

// clang-format off
const double CostSets[][4] = {
  {5, 1, 1, 5},
  {1.5, 1.5, 1.5, 1.5},
  {0.1, 0.1, 0.1, 0.1},
  {0.1, 0.2, 0.3, 0.4},
  {0.1, -2.7, 3.3333333333333335, 1e-3},
  {-0.0, 0x1.fffffffffffffp-1, -0x1.0000000000001p+0, 0x1p-60},
  {-0.0, -0.0, -0.0, -0.0},
  {0.0, -0.0, -0.0, 0.0},
  {1, 0x1.0000000000001p+0, 0x1.0000000000001p+0, 1},
  {1, 0x1.0000000000001p+0, 1, 0x1.0000000000002p+0},
  {0x1p64, 1, -0x1p64, 0},
  {1, 0x1p-54, 0x1p-54, 0},
  {1e308, -1e308, 0.3, 7},
  {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX},
  {DBL_MAX / 4, DBL_MAX / 4, DBL_MAX / 4, DBL_MAX / 4},
  {-DBL_MAX / 6, DBL_MAX / 5, -DBL_MAX / 7, DBL_MAX / 8},
  {0x1.fffffffffffffp1021, 0x1.ffffffffffffep1021, 0x1.ffffffffffffep1021, 0x1.fffffffffffffp1021},
  {DBL_TRUE_MIN, 0, DBL_TRUE_MIN, 2 * DBL_TRUE_MIN},
  {DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, -DBL_MIN},
  {0x1.8p-1070, 0x1p-1073, -0x1p-1074, 0},
  {3, 1, 1, 3},
  {-1, 1, 1, -1},
  {2, 7, -5, 0},
  {1e-300, 1e300, 1e-300, 1e300},
};
// clang-format on

TEST(CheapestPlanDifferential, EverySmallTaskUnderManyCostSets)
{
  std::vector<std::array<double, 4>> Sets;
  for (const auto& Costs : CostSets)
    Sets.push_back({Costs[0], Costs[1], Costs[2], Costs[3]});
  // And as many more from the adversarial families.
  TAdversarialTasks Random(4242, 1000000);
  while (Sets.size() < 2 * std::size(CostSets)) {
    const TTransportTask Task = Random.Next();
    Sets.push_back({Task.Cost11, Task.Cost12, Task.Cost21, Task.Cost22});
  }
  for (const auto& Costs : Sets)
    for (std::int32_t Supply1 = -2; Supply1 <= 6; ++Supply1)
      for (std::int32_t Supply2 = -2; Supply2 <= 6; ++Supply2)
        for (std::int32_t Need1 = -2; Need1 <= 6; ++Need1)
          for (std::int32_t Need2 = -2; Need2 <= 6; ++Need2) {
            const TTransportTask Task{Supply1, Supply2, Need1, Need2, Costs[0], Costs[1], Costs[2], Costs[3]};
            ASSERT_TRUE(SameAsReference(Task));
          }
}

TEST(CheapestPlanDifferential, RandomAdversarialTasksWithLargeQuantities)
{
  constexpr int Count = 100000;
  TAdversarialTasks Random(20250101, 2000);
  std::map<std::string, int> Overflowed, Balanced;
  int Long = 0;
  for (int Round = 0; Round < Count; ++Round) {
    const TTransportTask Task = Random.Next();
    const TKept Expected = KeepCheapestOfSearch(Task);
    bool Consistent = true;
    const TKept Actual = RunFindCheapestPlan(Task, nullptr, &Consistent);
    ASSERT_EQ(Expected, Actual) << "task " << Round << " (" << Random.Family() << "): " << TaskText(Task);
    ASSERT_TRUE(Consistent) << TaskText(Task);
    const TAmount11Range Range = BalancedAmount11Range(Task);
    Balanced[Random.Family()] += !Range.Empty();
    Overflowed[Random.Family()] += Expected.Ending == TEnding::Overflow && Expected.Found;
    Long += Range.Count() >= 1000000;
  }
  // The generator must keep making what the test is for.
  EXPECT_GT(Long, 10);
  EXPECT_GT(Overflowed["overflow part-way"], 500);
  for (const auto& [Family, Tasks] : Balanced)
    EXPECT_GT(Tasks, Count / 20) << Family;
}

// ---------------------------------------------------------------------------
// Tasks without slope: every plan's exact total is the same.

// How many of its plans the finder looks at.
// PastTheBound: the bound of 6 does not decide (more than one plan, or
// cells looked at).
enum class TLooksAt { OnePlan, SomePlans, EveryPlan, PastTheBound };

struct TLevelCase {
  const char* Name;
  TTransportTask Task;
  TLooksAt LooksAt;
};

void PrintTo(const TLevelCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The exact total E lies next to a boundary between two doubles in most of
// these: 1,5 + 1,5 + 2 Y against the midpoint 3 + 2^-52 when Y is near
// 2^-53, X X Y Y costs whose E lies on a midpoint or a little way off it,
// totals near the largest double (the bound 2^-62 M reaching H or not), and
// subnormal costs.
// clang-format off
const double TouchInside = 0x1.fe7ffffffffffp-54;  // the largest Y whose interval stays within 3's
const double TouchPast = 0x1.fe8p-54;
const double LimitX = 0x1.0624dd2b020c4p+1014;     // 2000 LimitX + 2000 Y near H
const TLevelCase LevelCases[] = {
  {"TouchingTheBoundaryFromInside",  {2, 2, 2, 2, 1.5, TouchInside, 1.5, TouchInside},        TLooksAt::OnePlan},
  {"OneStepPastTheTouch",            {2, 2, 2, 2, 1.5, TouchPast, 1.5, TouchPast},            TLooksAt::EveryPlan},
  {"NegativeTouchingFromInside",     {2, 2, 2, 2, -1.5, -TouchInside, -1.5, -TouchInside},    TLooksAt::OnePlan},
  {"NegativeOneStepPast",            {2, 2, 2, 2, -1.5, -TouchPast, -1.5, -TouchPast},        TLooksAt::EveryPlan},
  // E = 65537 (X + Y) exactly halfway between two doubles: ties to even.
  {"ExactTotalOnAMidpoint",          {65537, 65537, 65537, 65537, 0x1.000078a4332ebp+0, 0x1.000078a4332ebp+0,
                                      0x1.00000075bcd15p+0, 0x1.00000075bcd15p+0},           TLooksAt::SomePlans},
  // Some plans round low, the last of them in the middle of the range.
  {"NextToABoundary",                {239593, 239593, 239593, 239593, 0x1.5e187f44144bap+1, 0x1.5e187f44144bap+1,
                                      0x1.9707a819dad01p+1, 0x1.9707a819dad01p+1},           TLooksAt::SomePlans},
  {"NegativeNextToABoundary",        {239593, 239593, 239593, 239593, -0x1.5e187f44144bap+1, -0x1.5e187f44144bap+1,
                                      -0x1.9707a819dad01p+1, -0x1.9707a819dad01p+1},         TLooksAt::SomePlans},
  {"XYXYNextToABoundary",            {300000, 179186, 239593, 239593, 0x1.5e187f44144bap+1, 0x1.9707a819dad01p+1,
                                      0x1.5e187f44144bap+1, 0x1.9707a819dad01p+1},           TLooksAt::SomePlans},
  // Found by halving the period: a tie in a product or a sum, with the
  // rounding of its last place's bit, recurs only every 2^(p+1).
  {"TiesRecurEveryTwoLastPlaces",    {3369, 1457, 1715, 3111, 0x1.a8f47ae14939bp+9, 0x1.a8f47ae14939bp+9,
                                      0x1.a8f47ae14939bp+9, 0x1.a8f47ae14939bp+9},           TLooksAt::SomePlans},
  // E just below 2^19, where the doubles below lie twice as close: some
  // plans round to the one below.
  {"JustBelowAPowerOfTwo",           {78922, 78922, 78922, 78922, 0x1.a90f8990d191dp+2, 0x1.a90f8990d191dp+2,
                                      0x1.946651ce6bc99p-10, 0x1.946651ce6bc99p-10},         TLooksAt::SomePlans},
  // Every total rounds to DBL_MAX, without an overflow test.
  {"RoundingToTheLargestDouble",     {1000, 1000, 1000, 1000, 0x1.0624dd2f1a9fbp+1013, 0x1.0624dd2f1a9fbp+1013,
                                      0x1.0624dd2f1a9fcp+1013, 0x1.0624dd2f1a9fcp+1013},     TLooksAt::OnePlan},
  // E just below H, within the bound of it: no plan overflows, but each is looked at.
  {"BelowTheLimitWithinTheBound",    {1000, 1000, 1000, 1000, LimitX, LimitX, 0x1.0624de973b646p+984,
                                      0x1.0624de973b646p+984},                               TLooksAt::EveryPlan},
  // A little higher: plan 6 is the first whose rounding overflows.
  {"OverflowPartWayByRounding",      {1000, 1000, 1000, 1000, LimitX, LimitX, 0x1.0624de974fdf4p+984,
                                      0x1.0624de974fdf4p+984},                               TLooksAt::EveryPlan},
  {"NegativeOverflowPartWay",        {1000, 1000, 1000, 1000, -LimitX, -LimitX, -0x1.0624de974fdf4p+984,
                                      -0x1.0624de974fdf4p+984},                              TLooksAt::EveryPlan},
  {"SubnormalCosts",                 {200000, 200000, 200000, 200000, 0x0.fffffffffffffp-1022, 0x0.fffffffffffffp-1022,
                                      0x0.000003ade68b1p-1022, 0x0.000003ade68b1p-1022},     TLooksAt::OnePlan},
  {"SubnormalCostsTieNear",          {65537, 65537, 65537, 65537, 0x0.000078a4332ebp-1022, 0x0.000078a4332ebp-1022,
                                      0x0.00000075bcd15p-1022, 0x0.00000075bcd15p-1022},     TLooksAt::OnePlan},
  // E = S1 X + S2 Y a little above the midpoint (2^31 - 1) 4194307 below a
  // double: the bound's lower end just below it, by less than the bound's
  // small terms (M / 2^61 + 1), and just above it.
  {"SlackSmallTermsReachTheMidpoint", {Max32, 605, Max32, 605, 4194307, 4194307, 0x1.b14bd249a05eap-19,
                                      0x1.b14bd249a05eap-19},                               TLooksAt::PastTheBound},
  {"SlackSmallTermsStopShort",       {Max32, 2201, Max32, 2201, 4194307, 4194307, 0x1.dc68c4516ae39p-21,
                                      0x1.dc68c4516ae39p-21},                               TLooksAt::OnePlan},
  // E a little above 2^54 with a bound of about 1.75 (totals that cancel):
  // the doubles below 2^54 lie 2 apart, so what rounds to it reaches down to
  // 2^54 - 1 only; the lower end falls between 2^54 - 2 and that, and then
  // (a bound of about 1.2) above it.
  {"BelowAPowerOfTwoTheNearerEnd",   {1022383933, 1014606941, 2036990869, 5, 0x1.d6812d10addc2p+31, 0x1.d6812d10addc2p+31,
                                      -0x1.d7fe94d268c47p+31, -0x1.d7fe94d268c47p+31},       TLooksAt::EveryPlan},
  {"AboveThePowerOfTwosNearerEnd",   {799322433, 865170163, 1664492591, 5, 0x1.9caa97598b766p+31, 0x1.9caa97598b766p+31,
                                      -0x1.7ac6bf808d74dp+31, -0x1.7ac6bf808d74dp+31},       TLooksAt::OnePlan},
};
// clang-format on

class CheapestPlanLevelCase : public ::testing::TestWithParam<TLevelCase> {};

TEST_P(CheapestPlanLevelCase, AgreesWithTheReferenceLookingAtSoManyPlans)
{
  const TLevelCase& Case = GetParam();
  ASSERT_TRUE(SameAsReference(Case.Task));
  TCheapestPlanWork Work;
  RunFindCheapestPlan(Case.Task, &Work);
  const std::int64_t Plans = BalancedAmount11Range(Case.Task).Count();
  switch (Case.LooksAt) {
  case TLooksAt::OnePlan:  // by 6 (or exact sums), without cells
    EXPECT_EQ(1, Work.Evaluated);
    EXPECT_EQ(0, Work.Looks);
    break;
  case TLooksAt::SomePlans:
    EXPECT_GT(Work.Evaluated, 1);
    EXPECT_LT(Work.Evaluated, Plans / 4);
    break;
  case TLooksAt::EveryPlan:
    EXPECT_GE(Work.Evaluated, Plans);
    break;
  case TLooksAt::PastTheBound:
    EXPECT_TRUE(Work.Evaluated > 1 || Work.Looks > 0);
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CheapestPlanLevelCase, ::testing::ValuesIn(LevelCases),
                         [](const ::testing::TestParamInfo<TLevelCase>& Info) { return std::string(Info.param.Name); });

TEST(CheapestPlanLevel, TheWidestTasksRoundingAlikeLookAtOnePlan)
{
  // Every quantity 2147483647: the answer is the last plan, as a scan of all
  // 2^31 finds (too long for this test).
  const TTransportTask Task{Max32, Max32, Max32, Max32, 0.1, 0.1, 0.1, 0.1};
  TCheapestPlanWork Work;
  EXPECT_EQ(Kept(Max32, 0, 0, Max32, 0x1.9999999666667p+28), RunFindCheapestPlan(Task, &Work));
  EXPECT_EQ(1, Work.Evaluated);
}

TEST(CheapestPlanLevel, RandomTasksWithoutSlope)
{
  constexpr int Count = 4000;
  TLevelTasks Random(314159, 0, 1000);
  int OnePlan = 0, SomePlans = 0;
  for (int Round = 0; Round < Count; ++Round) {
    const TTransportTask Task = Random.Next();
    ASSERT_TRUE(SameAsReference(Task)) << "task " << Round << " (" << Random.Family() << ")";
    TCheapestPlanWork Work;
    RunFindCheapestPlan(Task, &Work);
    const std::int64_t Plans = BalancedAmount11Range(Task).Count();
    OnePlan += Plans > 1 && Work.Evaluated == 1;
    SomePlans += Work.Evaluated > 1 && Work.Evaluated < Plans;
  }
  // The generator must keep making tasks for both ways.
  EXPECT_GT(OnePlan, Count / 2);
  EXPECT_GT(SomePlans, Count / 100);
}

// ---------------------------------------------------------------------------
// The search over a part of the plans, which every scan goes through.

struct TReports {
  std::vector<TTransportPlan> Plans;
  TEnding Ending = TEnding::Completes;
};

template <class TSearch>
TReports Reports(TSearch&& Search)
{
  TReports Result;
  const TKept Ended = Outcome([&](TKept&) { Search([&](const TTransportPlan& Plan) { Result.Plans.push_back(Plan); }); });
  Result.Ending = Ended.Ending;
  return Result;
}

TEST(SearchPlanRange, ReportsThePartOfTheSearchWithItsError)
{
  // clang-format off
  const TTransportTask Tasks[] = {
    {300, 310, 290, 320, 0.1, -2.7, 1.0 / 3, 1e-3},                  // 291 plans, several blocks
    {150, 150, 150, 150, DBL_MAX / 199, 0, 0, DBL_MAX / 199},        // overflow at plan 100
    {2, 2, 3, 1, 1, Inf, 1, 1},                                      // an infinite total, then NaN
  };
  // clang-format on
  for (const TTransportTask& Task : Tasks) {
    const TReports Whole = Reports([&](auto&& Step) { SearchPlans(Task, Step); });
    const TAmount11Range Range = BalancedAmount11Range(Task);
    for (const auto& [First, Last] : {std::pair{Range.First, Range.Last}, std::pair{Range.First + 1, Range.Last},
                                      std::pair{Range.First + 31, Range.First + 64}, std::pair{Range.Last, Range.Last},
                                      std::pair{Range.First + 99, Range.First + 140}}) {
      if (First > Range.Last)
        continue;
      const TAmount11Range Part{First, std::min(Last, Range.Last)};
      const TReports Found = Reports([&](auto&& Step) { SearchPlanRange(Task, Part, Step); });
      // The whole search's reports from First on, up to Last or its error.
      TReports Expected;
      const std::size_t Skip = static_cast<std::size_t>(Part.First - Range.First);
      for (std::size_t I = Skip; I < Whole.Plans.size() && Whole.Plans[I].Amount11 <= Part.Last; ++I)
        Expected.Plans.push_back(Whole.Plans[I]);
      const std::int64_t Reached = Range.First + static_cast<std::int64_t>(Whole.Plans.size());
      Expected.Ending = Reached <= Part.Last ? Whole.Ending : TEnding::Completes;
      if (Reached < Part.First)
        Expected.Plans.clear();
      EXPECT_EQ(Expected.Plans, Found.Plans) << "plans " << Part.First << ".." << Part.Last << " of " << TaskText(Task);
      EXPECT_EQ(Expected.Ending, Found.Ending) << "plans " << Part.First << ".." << Part.Last << " of " << TaskText(Task);
    }
  }
}

// ---------------------------------------------------------------------------
// Split across threads.

// All quantities Q = 2^22: E(a) = Q C + Q D + a S crosses the overflow
// threshold H at a = Q/2, with S so small against the rounding bound that
// about 2^21 plans around it may or may not overflow: those are all looked
// at, in parts, and the first that overflows decides.
TTransportTask OverflowAcrossManyPlans(bool Negative)
{
  const double C = 0x1p1002 - 0x1p950, D = 191 * 0x1p942, S = 0x1p943;
  const double Sign = Negative ? -1 : 1;
  return {1 << 22, 1 << 22, 1 << 22, 1 << 22, Sign * C, Sign * C, Sign * D, Sign * (D + S)};
}

TEST_F(CheapestPlan, SplitAcrossThreadsGivesTheSameAnswer)
{
  // Those that still scan a million plans or more at once, and so are split.
  // clang-format off
  const TTransportTask Split[] = {
    OverflowAcrossManyPlans(false),
    OverflowAcrossManyPlans(true),
    {3000000, 3000000, 3000000, 3000000, 0.1, 0.1, Inf, 0.1},      // every total infinite: the plain way
  };
  // Those split once, whose stretches are now found short: the same answer
  // on any number of threads.
  const TTransportTask Once[] = {
    {3000000, 3000000, 3000000, 3000000, 0.1, 0.1, 0.1, 0x1.999999999999bp-4},  // totals differ only by rounding
    {2500000, 2600000, 2400000, 2700000, 0.1, 0.2, 0.3, 0.4},       // a slope far inside the bound
    {1100000, 1100000, 1100000, 1100000, 1, 0x1.0000000000001p+0, 1, 0x1.0000000000002p+0},
  };
  // clang-format on
  for (const auto& [Tasks, MustSplit] : {std::pair{std::span<const TTransportTask>(Split), true},
                                        std::pair{std::span<const TTransportTask>(Once), false}})
    for (const TTransportTask& Task : Tasks) {
      const TKept Expected = KeepCheapestOfSearch(Task);
      for (unsigned Threads : {1u, 2u, 3u, 8u}) {
        SetCheapestPlanThreads(Threads);
        TCheapestPlanWork Work;
        EXPECT_EQ(Expected, RunFindCheapestPlan(Task, &Work)) << Threads << " threads, " << TaskText(Task);
        if (MustSplit) {
          EXPECT_EQ(Threads, Work.Threads) << TaskText(Task);
        }
      }
    }
  const TKept Overflowing = KeepCheapestOfSearch(OverflowAcrossManyPlans(false));
  EXPECT_EQ(TEnding::Overflow, Overflowing.Ending);
  EXPECT_TRUE(Overflowing.Found);
}

TEST_F(CheapestPlan, StopRequestRaisesAbortAndLeavesThePlan)
{
  // Every plan scanned, and runs of plans whose totals repeat; then tasks
  // whose plans, 65537..131071, hold no multiple of the poll's stride (65536),
  // so that only the looks between the stretches, runs and cells see the
  // request: a level task answered by cells and stretches, one that is level
  // across the range, and one with a slope lost in the rounding. (A request
  // made before the call is seen where one made during it would be.)
  const TTransportTask Tasks[] = {
      {Max32, Max32, Max32, Max32, 0.1, 0.1, 0.1, 0x1.999999999999bp-4},
      {Max32, Max32, Max32, Max32, 0x1.0000078a432ebp+0, 0x1.0000078a432ebp+0, 0x1.00000075bcd15p+0,
       0x1.00000075bcd15p+0},
      {131071, 131071, 196608, 65534, 0.3, 0.3, -0.3, -0.3},
      {131071, 131071, 196608, 65534, 0x1.6937669846e0bp-17, 0x1.6937669846e0bp-17, -0x1.6937669846e0bp-17,
       -0x1.6937669846e0bp-17},
      {131071, 131071, 196608, 65534, 0.1, 0.2, 0.3, 0.4},
  };
  for (const TTransportTask& Task : Tasks)
    for (unsigned Threads : {1u, 4u}) {
      SetCheapestPlanThreads(Threads);
      TCheapestPlanWork Work;
      RunFindCheapestPlan(Task, &Work);
      EXPECT_GT(Work.Evaluated, 1) << "the task needs no scan, so a stop proves nothing: " << TaskText(Task);
      RequestLongWorkStop();
      TTransportPlan Cheapest = Untouched;
      EXPECT_THROW(FindCheapestPlan(Task, Cheapest), EAbort) << Threads << " threads, " << TaskText(Task);
      EXPECT_EQ(Untouched, Cheapest);
      ClearLongWorkStop();
    }
}

// ---------------------------------------------------------------------------
// The families that once waited on a scan (TSlowFamilyTasks), at a quantity
// the reference can afford: the same answer, and no more plans looked at than
// each one's shortcut needs (a shortcut that quietly gives up scans them all).

struct TFamilyCase {
  TSlowFamily Family;
  std::int64_t MostPlans;  // over its relatives; 0: no bound (no shortcut yet)
};

void PrintTo(const TFamilyCase& Case, std::ostream* Out) { *Out << SlowFamilyName(Case.Family); }

// How many plans a run's cells may cost depends on the threads a scan would
// have (a cell costs as much as a few dozen plans on each): the bounds are
// for one.
class CheapestPlanFamily : public ::testing::TestWithParam<TFamilyCase> {
protected:
  void SetUp() override { SetCheapestPlanThreads(1); }
  void TearDown() override { SetCheapestPlanThreads(0); }
};

TEST_P(CheapestPlanFamily, AgreesWithTheReferenceWithinItsBound)
{
  const TFamilyCase& Case = GetParam();
  constexpr std::int32_t Quantity = (1 << 22) - 1;
  TSlowFamilyTasks Tasks(Case.Family, 5, Quantity);
  std::int64_t Most = 0;
  for (int Round = 0; Round < 8; ++Round) {
    const TTransportTask Task = Tasks.Next();
    ASSERT_TRUE(SameAsReference(Task)) << "relative " << Round;
    TCheapestPlanWork Work;
    RunFindCheapestPlan(Task, &Work);
    Most = std::max(Most, Work.Evaluated);
  }
  if (Case.MostPlans > 0) {
    EXPECT_LE(Most, Case.MostPlans);
  }
}

// clang-format off
const TFamilyCase FamilyCases[] = {
  {TSlowFamily::ExactTotalZero,     1 << 17},  // cells
  {TSlowFamily::CoarseThenFine,     1 << 10},  // cells of two costs, best first
  {TSlowFamily::FarApart,           1 << 16},
  {TSlowFamily::PowerOfTwoSum,      1 << 17},  // cells, and no margin for the exact sum Q X
  {TSlowFamily::SlowCrossing,       1 << 17},
  {TSlowFamily::Midpoint,           1 << 17},
  {TSlowFamily::SlopeBelowRounding, 1 << 15},  // the lowest double first
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Families, CheapestPlanFamily, ::testing::ValuesIn(FamilyCases),
                         [](const ::testing::TestParamInfo<TFamilyCase>& Info) {
                           return std::string(SlowFamilyName(Info.param.Family));
                         });

// A task whose runs' cells all run out of looks on 15 threads (the slow
// crossing's sixth relative in the bench, 546 looks for each long run): each
// run alike after the first gets fewer, 2,344 looks lost in all, where a full
// share for every run lost 9,708.
TEST(CheapestPlanWork, CellsThatKeepRunningOutOfLooksAreGivenFewer)
{
  SetCheapestPlanThreads(15);
  TSlowFamilyTasks Tasks(TSlowFamily::SlowCrossing, 11);
  TTransportTask Task;
  for (int Round = 0; Round < 6; ++Round)
    Task = Tasks.Next();
  TCheapestPlanWork Work;
  RunFindCheapestPlan(Task, &Work);
  SetCheapestPlanThreads(0);
  EXPECT_LE(Work.Looks, 4000);
  EXPECT_LE(Work.Evaluated, 75499274);  // the plans a scan without cells looks at
}

// On one thread a long batch of the backward scan is scanned from its last
// plan back, a stretch at a time: relatives at 33,554,431 kg (16,777,216 for
// the power of two) whose scans reach the batches of 262,144 plans and more,
// answered inside one (the power of two, the slow crossing) or by keeping
// the cheapest of every stretch (totals that cancel).
TEST(CheapestPlanWork, OneThreadScansALongBatchFromItsLastPlanBack)
{
  struct TRow {
    TSlowFamily Family;
    std::uint64_t Seed;
    int Relative;  // the first is 0
  };
  const TRow Rows[] = {{TSlowFamily::PowerOfTwoSum, 3, 4},  {TSlowFamily::SlowCrossing, 3, 15},
                       {TSlowFamily::ExactTotalZero, 3, 0}, {TSlowFamily::ExactTotalZero, 3, 1}};
  SetCheapestPlanThreads(1);
  for (const TRow& Row : Rows) {
    TSlowFamilyTasks Tasks(Row.Family, Row.Seed, (1 << 25) - 1);
    TTransportTask Task;
    for (int Round = 0; Round <= Row.Relative; ++Round)
      Task = Tasks.Next();
    EXPECT_TRUE(SameAsReference(Task)) << TaskText(Task);
    TCheapestPlanWork Work;
    RunFindCheapestPlan(Task, &Work);
    EXPECT_GT(Work.Evaluated, 1 << 18) << TaskText(Task);
  }
  SetCheapestPlanThreads(0);
}

// The one thread's stretches, where the answer depends on which plans of a
// batch each stretch covers and in which order they are put together: the
// lowest total on the last plan of a stretch (a stretch one plan short at
// that end misses it), the lowest total in more than one piece of the batch
// (a scan of the batch from its first plan stops at the earlier one), and a
// cheapest total in several stretches, none of which holds a total of the
// bound (a merge out of order keeps the earlier plan; the reference keeps
// the later).
TEST(CheapestPlanWork, OneThreadsStretchesKeepTheLastCheapestPlan)
{
  const double Huge = 0x1.36cd58e87d2c7p+118;
  struct TRow {
    const char* What;
    TTransportTask Task;
  };
  // clang-format off
  const TRow Rows[] = {
    // The power of two's relative: the answer, 1965858, ends a run's tail,
    // and the batch's earlier pieces hold the same lowest total.
    {"on a stretch's last plan", {1 << 22, 1 << 22, 1 << 22, 1 << 22, 0.25, 0.25, 0x1.1118f4d193517p-3,
                                  0x1.1118f4d193517p-3}},
    // Totals that cancel, at 16,777,215 kg: the bound is never met, and
    // -2^78 is the cheapest total in more than one stretch.
    {"ties across stretches",    {(1 << 24) - 1, (1 << 24) - 1, (1 << 24) - 1, (1 << 24) - 1, Huge, Huge, -Huge,
                                  -Huge}},
  };
  // clang-format on
  SetCheapestPlanThreads(1);
  for (const TRow& Row : Rows)
    EXPECT_TRUE(SameAsReference(Row.Task)) << Row.What;
  SetCheapestPlanThreads(0);
}

// Slopes lost in the rounding, where the lowest double's plans do not
// reach the end: the next double's are looked at, and those before kept.
TEST_F(CheapestPlan, ASlopeLostInTheRoundingLooksAtTheNextDoublesPlans)
{
  SetCheapestPlanThreads(1);
  struct TRow {
    TTransportTask Task;
    std::int64_t MostPlans;  // 0: every plan
  };
  // clang-format off
  const TRow Rows[] = {
    {{4529866, 4529866, 4529866, 4529866, -0x1.00717efef14ap+19, -0x1.00717efef14a2p+19, -0x1.ee4379ec0e35fp+6,
      -0x1.ee4379ec0e35dp+6},                                    1 << 12},
    // Y = -X with a slope of one unit: totals near 0, of many doubles.
    {{2893363, 2893363, 2893363, 2893363, -0x1.8f816p-3, -0x1.8f816p-3, 0x1.8f816p-3, 0x1.8f815ffffffffp-3}, 0},
  };
  // clang-format on
  for (const TRow& Row : Rows) {
    ASSERT_TRUE(SameAsReference(Row.Task));
    if (Row.MostPlans > 0) {
      TCheapestPlanWork Work;
      RunFindCheapestPlan(Row.Task, &Work);
      EXPECT_LE(Work.Evaluated, Row.MostPlans) << TaskText(Row.Task);
    }
  }
}

// Runs answered by their cells: plans with large amounts on some routes and
// small ones on the others (4194305 plans from Amount11 = 1069547520 on),
// so that the runs are long and the products that round at a low place,
// whose ties make most of the cells, are few. On one thread.
TEST_F(CheapestPlan, RunsAnsweredByTheirCellsAgreeWithTheReference)
{
  SetCheapestPlanThreads(1);
  constexpr std::int32_t Large = 1 << 30, Largest = 2143289344, Small = 1 << 22;
  const double Tenth = 0x1.9999999999998p-4;
  struct TRow {
    TTransportTask Task;
    std::int64_t MostPlans;  // 0: no bound
  };
  // clang-format off
  const TRow Rows[] = {
    {{Large, Large, Largest, Small, 1, 1, Tenth, Tenth},         1 << 15},  // the first sum exact, Q X
    // Every exact total 0: the small products' ties make many cells, and the
    // runs where the lowest total is not reached are left to their scans
    // only where their cells, taken best first, cost more.
    {{Large, Large, Largest, Small, 0.3, 0.3, -0.3, -0.3},       1 << 20},
    {{Large, Large, Largest, Small, -13.7, -13.7, 13.7, 13.7},   1 << 19},
    {{Small, Largest, Large, Large, 0.3, -0.3, 0.3, -0.3},       1 << 19},
    // X -X X -X, large amounts on the first two routes: the small ones' errors
    // are lost in the sums, and a run has few cells.
    {{1074958605, 2097276, 538304841, 538751040, 0x1.2ee116c680dp+20, -0x1.2ee116c680dp+20, 0x1.2ee116c680dp+20,
      -0x1.2ee116c680dp+20},                                     1 << 15},
    {{1075466264, 2097202, 538777240, 538786226, 0x0.0004b94bc9912p-1022, -0x0.0004b94bc9912p-1022,
      0x0.0004b94bc9912p-1022, -0x0.0004b94bc9912p-1022},        1 << 10},
    // X Z X Z, Z one unit in the last place from X: the products of the two
    // costs round alike, but only one cost's are tracked.
    {{1074568758, 1048736, 538015670, 537601824, -0x1.1886666666666p+12, -0x1.1886666666667p+12,
      -0x1.1886666666666p+12, -0x1.1886666666667p+12},            0},
    // X X Y Y of far apart sizes: the products of one cost are tracked, those
    // of the other foreign, their values a range over the run.
    {{1074078252, 1048714, 537581222, 537545744, 0x1.5f80d7df75c42p+0, 0x1.5f80d7df75c42p+0, 0x1.78d1eb851eb85p+9,
      0x1.78d1eb851eb85p+9},                                     0},
    // Quantities that are no powers of two, so that the ties of the products
    // that fall differ from those that rise.
    {{4227812, 4227812, 6359778, 2095846, 0x1.6c553c104c611p+7, 0x1.6c553c104c611p+7, -0x1.6c553c104c611p+7,
      -0x1.6c553c104c611p+7},                                    1 << 17},
    // Two costs a few units in the last place apart, X Y X Y: no cells (the
    // products that round have two costs), and a total below the last plan's.
    {{4194303, 4194303, 4194303, 4194303, 0x1.000003eefff4p+3, 0x1.000003eefff3bp+3, 0x1.000003eefff4p+3,
      0x1.000003eefff3bp+3},                                     1 << 17},
  };
  // clang-format on
  for (const TRow& Row : Rows) {
    ASSERT_TRUE(SameAsReference(Row.Task));
    TCheapestPlanWork Work;
    RunFindCheapestPlan(Row.Task, &Work);
    if (Row.MostPlans > 0) {
      EXPECT_LE(Work.Evaluated, Row.MostPlans) << TaskText(Row.Task);
    }
  }
}

// The tasks each family is known by, at full size: the answers that a scan
// of all their plans gives (0,1 0,2 0,3 0,4: the last plan, whose total lies
// on a midpoint and ties to the even double below; far apart: the plan
// before the last, the last of those that round to the lower of two
// doubles; the others as their comments say), and how few plans give them.
TEST_F(CheapestPlan, FamilyExamplesAnsweredWithinTheirBounds)
{
  // Bounds for one thread, where a run's cells get the most looks.
  SetCheapestPlanThreads(1);
  struct TExample {
    TTransportTask Task;
    TKept Expected;
    std::int64_t MostPlans;
  };
  const TExample Examples[] = {
      {{Max32, Max32, Max32, Max32, 0.1, 0.2, 0.3, 0.4}, Kept(Max32, 0, 0, Max32, 1073741823.5), 256},
      {{Max32, Max32, Max32, Max32, 0x1.f98d42bf8f593p-857, 0x1.7fdde3ff700cdp-18, 0x1.f98d42bf8f593p-857,
        0x1.7fdde3ff700cdp-18},
       Kept(Max32 - 1, 1, 1, Max32 - 1, 0x1.7fdde3fc70510p+13), 256},
      // Coarse then fine: cells of the two costs give the last plan.
      {{Max32, Max32, Max32, Max32, 8192, 8192, 0x1.0aacc7ffcd59fp-3, 0x1.0aacc7ffcd59fp-3},
       Kept(Max32, 0, 0, Max32, 0x1.00010aaac7fdcp+44), 1 << 10},
      // The midpoint task: the 124 plans that round low lie below Amount11 =
      // 959; every run above is shown by its cells to round high (a few runs
      // of few plans are scanned).
      {{Max32, Max32, Max32, Max32, 0x1.0000078a432ebp+0, 0x1.0000078a432ebp+0, 0x1.00000075bcd15p+0,
        0x1.00000075bcd15p+0},
       Kept(958, Max32 - 958, Max32 - 958, 958, 0x1.000003fdfffffp+32), 1 << 22},
      // Every exact total 0: the last of the plans of -2^-34.
      {{Max32, Max32, Max32, Max32, 0.3, 0.3, -0.3, -0.3}, Kept(2146959999, 523648, 523648, 2146959999, -0x1p-34),
       1 << 20},
  };
  for (const TExample& Example : Examples) {
    TCheapestPlanWork Work;
    EXPECT_EQ(Example.Expected, RunFindCheapestPlan(Example.Task, &Work)) << TaskText(Example.Task);
    EXPECT_LE(Work.Evaluated, Example.MostPlans) << TaskText(Example.Task);
  }
}

} // namespace

// The search and the finder set the x87 unit up themselves on the thread
// they are called on (and the finder on each of its helpers): a thread left
// at 53-bit precision, as a Windows thread starts, sums its totals right.
TEST(CheapestPlanSetUp, MadeByTheSearchAndTheFinderThemselves)
{
#if !BREAD_X87_LONG_DOUBLE
  GTEST_SKIP() << "no x87 unit here";
#else
  const TTransportTask Task{3, 2, 4, 1, 5, 1, 1, 5};
  std::thread([&] {
    const unsigned short Start = 0x027F;
    __asm__ volatile("fldcw %0" : : "m"(Start));
    std::vector<unsigned short> Seen;
    SearchPlans(Task, [&](const TTransportPlan&) { Seen.push_back(FloatingPointControlWord()); });
    EXPECT_EQ(Seen, std::vector<unsigned short>(2, ExtendedControlWord));
    __asm__ volatile("fldcw %0" : : "m"(Start));
    TTransportPlan Cheapest;
    EXPECT_TRUE(FindCheapestPlan(Task, Cheapest));
    EXPECT_EQ(FloatingPointControlWord(), ExtendedControlWord);
    EXPECT_EQ(Cheapest.TotalCost, 13);
  }).join();
#endif
}
