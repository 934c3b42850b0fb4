// The portable path's kernel of plan totals. Random plans rarely come near
// the edges its fixed-point blocks rely on, so each edge has a constructed
// block here: the totals must be the formula's, plan by plan, and the block
// must have run in fixed point where the edge allows it (or the test would
// only prove the slow way right). On x86, a million random plans against the
// x87 unit as well.

#include "planning/PortableTotals.h"
#include "numbers/BitCast.h"
#include "tests/planning/PlanTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

using PlanSearchDetail::TPortableTotals;
using PlanTest::CostText;
using PlanTest::LiteralTotal;

namespace {

// Route numbering as in the task: 11, 12, 21, 22. Each next plan of a block
// has one kilogram more on 11 and 22 and one less on 12 and 21.
struct TBlock {
  std::int64_t Amount11, Amount12, Amount21, Amount22;
  int Count;

  std::int64_t Amount(int Route, int Plan) const
  {
    const std::int64_t Amounts[4] = {Amount11, Amount12, Amount21, Amount22};
    return Amounts[Route] + (Route == 0 || Route == 3 ? Plan : -Plan);
  }
};

// Expands a block into its plans' totals by the formula, compares the
// kernel's (in blocks and from scratch) and returns how many ran in fixed
// point.
int CheckBlock(const TTransportTask& Task, const TBlock& Block, const std::string& What)
{
  const TPortableTotals Kernel(Task);
  double Fast[512], Scratch[512];
  const int Fixed = Kernel.Fill(Fast, Block.Amount11, Block.Amount12, Block.Amount21, Block.Amount22, Block.Count);
  Kernel.FillFromScratch(Scratch, Block.Amount11, Block.Amount12, Block.Amount21, Block.Amount22, Block.Count);
  for (int I = 0; I < Block.Count; ++I) {
    const std::optional<double> Expected =
        LiteralTotal(Task, Block.Amount(0, I), Block.Amount(1, I), Block.Amount(2, I), Block.Amount(3, I));
    // The kernel leaves an overflow as an infinity, for ExtendedToDouble to raise.
    const double Wanted = Expected ? *Expected : std::copysign(HUGE_VAL, Fast[I]);
    EXPECT_EQ(BitCast<std::uint64_t>(Wanted), BitCast<std::uint64_t>(Fast[I]))
        << What << ", plan " << I << ": expected " << CostText(Wanted) << ", in blocks " << CostText(Fast[I]);
    EXPECT_EQ(BitCast<std::uint64_t>(Wanted), BitCast<std::uint64_t>(Scratch[I]))
        << What << ", plan " << I << ": expected " << CostText(Wanted) << ", from scratch " << CostText(Scratch[I]);
    if (!Expected) {
      EXPECT_TRUE(std::isinf(Fast[I])) << What << ", plan " << I << " must overflow";
    }
  }
  return Fixed;
}

constexpr double M = 0x1.fffffffffffffp+52;  // 2^53 - 1: an odd integer of 53 bits
constexpr double Subnormal = 0x0.1999999999999p-1022;  // 450359962737049 x 2^-1074, odd

struct TEdgeRow {
  const char* Name;
  double Costs[4];
  TBlock Block;
  int Fixed;  // plans expected in fixed point
};

// In each block the kernel fixes every rounding position for the whole block
// if it can prove it holds there; where a position changes inside, the
// block's halves are tried, down to 8 plans, which go from scratch.
// clang-format off
const TEdgeRow EdgeRows[] = {
  // Products: a position fixed by the block's two ends (products are linear).
  // 2048 M < 2^64 < 2049 M: plan 4 keeps every bit, plan 5 drops one.
  {"ProductLeavesTheExactClass",          {M, 0, 0, 0},             {2044, 100, 100, 0, 16},    8},
  // 131072 M < 2^70 < 131073 M.
  {"ProductCrossesABinade",               {M, 0, 0, 0},             {131068, 100, 100, 0, 16},  8},
  {"NegativeProductCrossesABinade",       {-M, 0, 0, 0},            {131068, 100, 100, 0, 16},  8},
  {"FallingAmountCrossesABinade",         {0, M, 0, 0},             {100, 131077, 100, 0, 16},  8},
  // The same beside a much larger product, which keeps the sums and the
  // total in one binade: only the product's own class can tell.
  {"ProductCrossesUnderALargerTotal",     {M, 0x1.fffffffffffffp+72, 0, 0}, {2044, 100, 100, 0, 16}, 8},
  // Sums: near their products' exact sum, within a margin of rounding errors.
  // (174761 + k) M + (174761 - k)(2^52 + 1) passes 2^71 between plans 5 and 6.
  {"SumCrossesABinade",                   {M, 0x1.0000000000001p+52, 0, 0}, {174761, 174761, 100, 0, 16}, 8},
  {"SumCrossesUnderALargerTotal",         {M, 0x1.0000000000001p+52, 0x1.fffffffffffffp+80, 0}, {174761, 174761, 100, 0, 16}, 8},
  // 3 x Amount11 - 3 x Amount12 passes zero at plan 4; far below 2^64 it
  // keeps every bit, and the large third product keeps the total in one binade.
  {"SumCrossesZeroBelowTwoTo64",          {3, -3, 0x1.fffffffffffffp+72, 0}, {992, 1000, 100, 0, 16}, 16},
  // The margin: with one product rounded at 2^6 and 4 roundings after it,
  // the total's range is its exact value +-256 here, which must stay below 2^70.
  // 131072 M = 2^70 - 131072, plus Amount12.
  {"MarginJustClearOfTheBinadeEdge",      {M, 1, 0, 0},             {131072, 130815, 0, 0, 1},  1},
  {"MarginTouchingTheBinadeEdge",         {M, 1, 0, 0},             {131072, 130816, 0, 0, 1},  0},
  // Totals near zero change binade at every step: from scratch, with the
  // exact cancellation at plan 12 giving +0.
  {"TotalCrossesZero",                    {M, -M, 0, 0},            {988, 1012, 100, 0, 32},    0},
  // Totals that cancel to zero at every plan: +0 from fixed point.
  {"TotalsCancelToPositiveZero",          {1, 1, -1, -1},           {5, 20, 20, 5, 16},         16},
  // Only route 11 costs anything and it carries nothing at plan 0: that total
  // is -0 (all four products are), so no fixed point for that half.
  {"NegativeZeroTotal",                   {-1, -0.0, -0.0, -0.0},   {0, 20, 20, 0, 16},         8},
  {"NegativeZeroTotalAlone",              {-1, -0.0, -0.0, -0.0},   {0, 20, 20, 0, 1},          0},
  // The rounding to double: the double subnormals (exact), up to plan 7 of
  // this block, then the lowest binade of normal doubles.
  {"TotalsLeaveTheDoubleSubnormals",      {Subnormal, 0, 0, 0},     {3, 100, 100, 0, 16},       16},
  {"NegativeTotalsLeaveTheSubnormals",    {-Subnormal, 0, 0, 0},    {3, 100, 100, 0, 16},       16},
  // (2^53 - 1) 2^11 + 2047 = 2^64 - 1 rounds up to 2^64: the carry moves
  // into the double's exponent.
  {"TotalRoundsUpToAPowerOfTwo",          {0x1.fffffffffffffp+63, 2047, 0, 0}, {1, 1, 0, 0, 1}, 1},
  // DBL_MAX + 2^970, the midpoint above it, rounds to even: infinity.
  {"TotalRoundsUpToInfinity",             {DBL_MAX, 0x1p970, 0, 0}, {1, 1, 0, 0, 1},            1},
  {"EveryTotalBeyondTheLargestDouble",    {DBL_MAX, 0, 0, 0},       {2, 20, 20, 0, 16},         16},
  // Exponents 92 apart with 31-bit amounts: products just below 2^124, the
  // widest fixed point, whose rounding to double drops bits of the high word.
  {"WidestFixedPoint",                    {1, 0x1.fffffffffffffp+92, 0, 0}, {1, 2147483647, 100, 0, 16}, 16},
  {"OneBitBeyondFixedPoint",              {1, 0x1.fffffffffffffp+93, 0, 0}, {1, 2147483647, 100, 0, 16}, 0},
  // Costs too far apart for fixed point at any amount.
  {"CostsFarApart",                       {1e300, 3e-300, -7.25, 1.1}, {10, 500, 500, 10, 16},  0},
  {"EveryCostZero",                       {-0.0, -0.0, -0.0, -0.0}, {0, 20, 20, 0, 16},         0},
};
// clang-format on

TEST(PortableTotals, EdgesOfTheFixedPointBlocks)
{
  for (const TEdgeRow& Row : EdgeRows) {
    const TTransportTask Task{0, 0, 0, 0, Row.Costs[0], Row.Costs[1], Row.Costs[2], Row.Costs[3]};
    EXPECT_EQ(CheckBlock(Task, Row.Block, Row.Name), Row.Fixed) << Row.Name << ": plans in fixed point";
  }
}

// Typed costs in long blocks: almost all of it in fixed point, all of it right.
TEST(PortableTotals, TypedCostsRunInFixedPoint)
{
  const double Costs[][4] = {{12.5, 0.35, 7, 100.25}, {1.1, 2.3, 3.7, 0.9}, {-0.01, 1000, 35.5, -2.75}};
  for (const auto& C : Costs) {
    const TTransportTask Task{0, 0, 0, 0, C[0], C[1], C[2], C[3]};
    int Fixed = 0, Plans = 0;
    for (std::int64_t Start = 1; Start < 2000000000; Start = Start * 3 + 7, Plans += 256)
      Fixed += CheckBlock(Task, {Start, 2147483000 - Start, 2100000000 - Start, 1000 + Start, 256},
                          "costs " + PlanTest::CostsText(Task) + ", from plan " + std::to_string(Start));
    EXPECT_GT(Fixed, Plans * 3 / 4) << PlanTest::CostsText(Task);
  }
}

#if BREAD_X87_LONG_DOUBLE

double X87Total(const TTransportTask& Task, const TBlock& Block, int I)
{
  auto Amount = [&](int Route) { return static_cast<long double>(Block.Amount(Route, I)); };
  return static_cast<double>(Amount(0) * Task.Cost11 + Amount(1) * Task.Cost12 + Amount(2) * Task.Cost21 +
                             Amount(3) * Task.Cost22);
}

// A million plans: random costs of every kind, random amounts up to 2^31 - 1
// in blocks of 1 to 256 plans, each total against the x87 unit's, bit for bit
// (an overflow is an infinity on both).
TEST(PortableTotalsAgainstX87, MillionRandomPlans)
{
  std::mt19937_64 Random(31337);
  const std::int64_t Max = 2147483647;
  auto Amount = [&](std::int64_t Room) {  // in 0..Max - Room
    switch (Random() % 4) {
    case 0: return static_cast<std::int64_t>(Random() % 1000);
    case 1: return Max - Room - static_cast<std::int64_t>(Random() % 1000);
    default: return static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(Max - Room + 1));
    }
  };
  int Compared = 0, Differences = 0, InFixedPoint = 0;
  double Totals[256], Scratch[256];
  while (Compared < 1000000) {
    TTransportTask Task;
    Task.Cost11 = PlanTest::RandomCost(Random);
    Task.Cost12 = PlanTest::RandomCost(Random);
    Task.Cost21 = PlanTest::RandomCost(Random);
    Task.Cost22 = PlanTest::RandomCost(Random);
    const std::uint64_t Longest = Random() % 8 == 0 ? 256 : 8;
    const int Count = 1 + static_cast<int>(Random() % Longest);
    const std::int64_t Room = Count - 1;
    const TBlock Block{Amount(Room), Room + Amount(Room), Room + Amount(Room), Amount(Room), Count};
    const TPortableTotals Kernel(Task);
    InFixedPoint += Kernel.Fill(Totals, Block.Amount11, Block.Amount12, Block.Amount21, Block.Amount22, Count);
    Kernel.FillFromScratch(Scratch, Block.Amount11, Block.Amount12, Block.Amount21, Block.Amount22, Count);
    for (int I = 0; I < Count; ++I, ++Compared) {
      const auto Expected = BitCast<std::uint64_t>(X87Total(Task, Block, I));
      if ((Expected != BitCast<std::uint64_t>(Totals[I]) || Expected != BitCast<std::uint64_t>(Scratch[I])) &&
          ++Differences <= 10)
        ADD_FAILURE() << "costs " << PlanTest::CostsText(Task) << ", amounts " << Block.Amount(0, I) << ", "
                      << Block.Amount(1, I) << ", " << Block.Amount(2, I) << ", " << Block.Amount(3, I) << ": x87 "
                      << CostText(BitCast<double>(Expected)) << ", in blocks " << CostText(Totals[I])
                      << ", from scratch " << CostText(Scratch[I]);
    }
  }
  std::printf("whole totals: %d plans compared (%d in fixed point), %d differences\n", Compared, InFixedPoint,
              Differences);
  EXPECT_EQ(Differences, 0);
  EXPECT_GT(InFixedPoint, Compared / 10) << "the random plans should reach the fixed-point blocks too";
}

#endif  // BREAD_X87_LONG_DOUBLE

} // namespace
