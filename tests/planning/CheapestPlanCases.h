#pragma once
// What the cheapest-plan tests compare, and the tasks they compare it on.
//
//   KeepCheapestOfSearch  the literal reference: SearchPlans with the step
//                         that keeps the plan when TotalCost <= the kept one's
//   RunFindCheapestPlan   the function under test, seen the same way
//   TAdversarialTasks     random tasks with large quantities, mostly short
//                         Amount11 ranges, and costs chosen to be hard for the
//                         bound: slopes of a few units in the last place, costs
//                         one bit apart, negative costs, costs near the double
//                         limit (totals overflowing part-way), subnormal costs,
//                         and now and then an infinite or NaN cost
//   TLevelTasks           random tasks whose exact total is the same for every
//                         plan (every cost equal; X X Y Y; X Y X Y), costs of
//                         many magnitudes and both signs, some pushed next to
//                         a boundary between two doubles
//   TSlowFamilyTasks      the families of level and nearly level tasks that
//                         the runs' periods alone answer slowly, each from the
//                         task it is known by

#include "planning/CheapestPlan.h"
#include "planning/PlanSearch.h"
#include "text/Errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace CheapestPlanCases {

enum class TEnding { Completes, Overflow, InvalidOp, Abort };

// The plan kept and how the search ended. Totals compare bit for bit: -0
// differs from 0, as a user of the raw total could tell them apart.
struct TKept {
  bool Found = false;
  TTransportPlan Plan;  // meaningful when Found
  TEnding Ending = TEnding::Completes;

  friend bool operator==(const TKept& A, const TKept& B)
  {
    if (A.Found != B.Found || A.Ending != B.Ending)
      return false;
    return !A.Found || (A.Plan.Amount11 == B.Plan.Amount11 && A.Plan.Amount12 == B.Plan.Amount12 &&
                        A.Plan.Amount21 == B.Plan.Amount21 && A.Plan.Amount22 == B.Plan.Amount22 &&
                        std::bit_cast<std::uint64_t>(A.Plan.TotalCost) == std::bit_cast<std::uint64_t>(B.Plan.TotalCost));
  }
};

inline std::string CostText(double Value)
{
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.17g [%a]", Value, Value);
  return Text;
}

inline std::string TaskText(const TTransportTask& Task)
{
  return "task {" + std::to_string(Task.Supply1) + ", " + std::to_string(Task.Supply2) + ", " +
         std::to_string(Task.Need1) + ", " + std::to_string(Task.Need2) + "} costs " + CostText(Task.Cost11) + ", " +
         CostText(Task.Cost12) + ", " + CostText(Task.Cost21) + ", " + CostText(Task.Cost22);
}

inline std::string KeptText(const TKept& Kept)
{
  static const char* const Endings[] = {"completes", "EOverflow", "EInvalidOp", "EAbort"};
  std::string Text = Endings[static_cast<int>(Kept.Ending)];
  if (Kept.Found)
    Text += ", plan (" + std::to_string(Kept.Plan.Amount11) + ", " + std::to_string(Kept.Plan.Amount12) + ", " +
            std::to_string(Kept.Plan.Amount21) + ", " + std::to_string(Kept.Plan.Amount22) + ") " +
            CostText(Kept.Plan.TotalCost);
  else
    Text += ", no plan";
  return Text;
}

template <class TRun>
TKept Outcome(TRun&& Run)
{
  TKept Kept;
  try {
    Run(Kept);
  } catch (const EOverflow&) {
    Kept.Ending = TEnding::Overflow;
  } catch (const EInvalidOp&) {
    Kept.Ending = TEnding::InvalidOp;
  } catch (const EAbort&) {
    Kept.Ending = TEnding::Abort;
  }
  return Kept;
}

inline TKept KeepCheapestOfSearch(const TTransportTask& Task)
{
  return Outcome([&](TKept& Kept) {
    TTransportPlan Best{-1, 0, 0, 0, std::numeric_limits<double>::infinity()};
    try {
      SearchPlans(Task, [&](const TTransportPlan& Plan) {
        if (Plan.TotalCost <= Best.TotalCost)
          Best = Plan;
      });
    } catch (...) {
      Kept.Found = Best.Amount11 >= 0;
      Kept.Plan = Best;
      throw;
    }
    Kept.Found = Best.Amount11 >= 0;
    Kept.Plan = Best;
  });
}

// A plan no search reports, to see that FindCheapestPlan leaves it alone.
inline constexpr TTransportPlan Untouched{-7, -7, -7, -7, 12345.0};

// FindCheapestPlan as the reference is seen. Its result must agree with what
// it did to Cheapest: true exactly when a plan was stored.
inline TKept RunFindCheapestPlan(const TTransportTask& Task, TCheapestPlanWork* Work = nullptr, bool* Consistent = nullptr)
{
  TTransportPlan Cheapest = Untouched;
  bool Returned = false, Completed = false;
  TKept Kept = Outcome([&](TKept&) {
    Returned = FindCheapestPlan(Task, Cheapest, Work);
    Completed = true;
  });
  Kept.Found = !(Cheapest == Untouched);
  if (Kept.Found)
    Kept.Plan = Cheapest;
  if (Consistent)
    *Consistent = !Completed || Returned == Kept.Found;
  return Kept;
}

// ---------------------------------------------------------------------------

class TAdversarialTasks {
public:
  // One task in LongEvery has a range of 10^6 plans or more.
  TAdversarialTasks(std::uint64_t Seed, std::uint64_t LongEvery) : Random(Seed), LongEvery(LongEvery) {}

  TTransportTask Next()
  {
    TTransportTask Task = Quantities();
    Costs(Task);
    return Task;
  }

  // What the last task's costs were made for ("few ulps", "overflow", ...).
  const char* Family() const { return FamilyName; }

private:
  static constexpr std::int64_t Max32 = std::numeric_limits<std::int32_t>::max();

  std::mt19937_64 Random;
  std::uint64_t LongEvery;
  bool Hard;
  const char* FamilyName = "";

  std::uint64_t Below(std::uint64_t Count) { return Random() % Count; }
  bool OneIn(std::uint64_t Count) { return Below(Count) == 0; }
  std::int64_t Between(std::int64_t Low, std::int64_t High)
  {
    return Low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(High - Low + 1)));
  }

  std::int64_t Short() { return OneIn(3) ? Between(0, 3) : Between(0, 1500); }
  std::int64_t AnySize()
  {
    switch (Below(4)) {
    case 0:
      return Between(0, 3);
    case 1:
      return Between(0, 3000);
    case 2:
      return static_cast<std::int64_t>(Random() >> (33 + Below(31)));  // any width up to 31 bits
    default:
      return Max32 - Between(0, 3);
    }
  }

  // The plan with the least Amount11 is (Lo, P, Q, R); the range of Amount11
  // then holds min(P, Q) + min(Lo, R) + 1 plans.
  TTransportTask Quantities()
  {
    std::int64_t Lo, P, Q, R;
    if (OneIn(LongEvery)) {
      P = Between(1000000, 3000000);
      Q = P + AnySize();
      Lo = Short();
      R = AnySize();
    } else {
      P = Short();
      Q = AnySize();
      Lo = Short();
      R = AnySize();
    }
    if (OneIn(2))
      std::swap(P, Q);
    if (OneIn(2))
      std::swap(Lo, R);
    // Make the four sums fit in 32 bits by lowering the larger of each pair
    // (which can only shorten the range).
    for (bool Fits = false; !Fits;) {
      Fits = true;
      for (auto [A, B] : {std::pair{&Lo, &P}, std::pair{&Lo, &Q}, std::pair{&P, &R}, std::pair{&Q, &R}})
        if (*A + *B > Max32) {
          (*A > *B ? *A : *B) = Max32 - std::min(*A, *B);
          Fits = false;
        }
    }
    TTransportTask Task;
    Task.Supply1 = static_cast<std::int32_t>(Lo + P);
    Task.Supply2 = static_cast<std::int32_t>(Q + R);
    Task.Need1 = static_cast<std::int32_t>(Lo + Q);
    Task.Need2 = static_cast<std::int32_t>(P + R);
    if (OneIn(50))  // unbalanced
      Task.Need2 = Task.Need2 > 0 ? Task.Need2 - 1 : 1;
    if (OneIn(80)) {  // one quantity negative
      std::int32_t* const Quantity[] = {&Task.Supply1, &Task.Supply2, &Task.Need1, &Task.Need2};
      *Quantity[Below(4)] = OneIn(4) ? std::numeric_limits<std::int32_t>::min() : -static_cast<std::int32_t>(Between(1, 3));
    }
    return Task;
  }

  double Sign(double Value) { return OneIn(2) ? -Value : Value; }
  // An odd significand of Bits bits, at 2^Exponent.
  double Significand(int Bits, int Exponent)
  {
    const std::uint64_t Odd = (Random() >> (64 - Bits)) | 1 | (std::uint64_t{1} << (Bits - 1));
    return std::ldexp(static_cast<double>(Odd), Exponent);
  }
  int Scale()
  {
    switch (Below(5)) {
    case 0:
      return static_cast<int>(Between(-1074, -1000));  // subnormal and just above
    case 1:
      return static_cast<int>(Between(900, 1023));  // near the top
    case 2:
      return static_cast<int>(Between(-1074, 1023));
    default:
      return static_cast<int>(Between(-60, 10));
    }
  }
  double Full() { return Sign(Significand(53, Scale() - 52)); }
  // Steps units in the last place away from Value.
  static double Ulps(double Value, int Steps)
  {
    for (; Steps > 0; --Steps)
      Value = std::nextafter(Value, HUGE_VAL);
    for (; Steps < 0; ++Steps)
      Value = std::nextafter(Value, -HUGE_VAL);
    return Value;
  }
  int SmallSteps() { return static_cast<int>(Between(-3, 3)); }
  static double Finite(double Value)
  {
    return std::isfinite(Value) ? Value : std::copysign(DBL_MAX, Value);
  }

  void Costs(TTransportTask& Task)
  {
    std::array<double, 4> C{};
    switch (Below(11)) {
    case 0: {
      FamilyName = "typed";
      for (double& Cost : C)
        Cost = static_cast<double>(Between(-1000, 1000)) / (OneIn(2) ? 10.0 : OneIn(2) ? 100.0 : 1.0);
      break;
    }
    case 1: {
      FamilyName = "few ulps, one value";
      const double X = Full();
      for (double& Cost : C)
        Cost = Ulps(X, SmallSteps());
      break;
    }
    case 2: {
      FamilyName = "few ulps, two values";
      const double X = Full(), Y = OneIn(2) ? Full() : Sign(Significand(53, static_cast<int>(Between(-60, 10))));
      C = {X, Y, Ulps(X, SmallSteps()), Ulps(Y, SmallSteps())};
      if (OneIn(2))
        std::swap(C[1], C[2]);
      break;
    }
    case 3: {
      FamilyName = "last bit";
      const double X = Full();
      for (double& Cost : C)
        Cost = OneIn(2) ? X : std::nextafter(X, HUGE_VAL);
      break;
    }
    case 4: {
      FamilyName = "overflow part-way";
      // Costs Weight_i * Z, with Z chosen so that some plan's total is near
      // the largest double.
      const TAmount11Range Range = BalancedAmount11Range(Task);
      std::array<double, 4> Weight{};
      for (double& W : Weight)
        W = OneIn(2) ? static_cast<double>(Between(-2, 2)) : Sign(Significand(53, -53));
      const std::int64_t At = Range.Empty() ? 0 : Range.First + Between(0, Range.Count() - 1);
      const double Amounts[] = {static_cast<double>(At), static_cast<double>(Task.Supply1 - At),
                                static_cast<double>(Task.Need1 - At),
                                static_cast<double>(std::int64_t{Task.Need2} - Task.Supply1 + At)};
      double Unit = 0;
      for (std::size_t I = 0; I < 4; ++I)
        Unit += Amounts[I] * Weight[I];
      if (Unit == 0)
        Unit = 1;
      const double Nudge = OneIn(3) ? 0 : std::ldexp(Sign(1.0), -static_cast<int>(Between(20, 64)));
      const double Z = std::min(DBL_MAX / std::fabs(Unit) * (1 + Nudge), DBL_MAX);
      for (std::size_t I = 0; I < 4; ++I)
        C[I] = Finite(Weight[I] * Z);
      break;
    }
    case 5: {
      FamilyName = "subnormal";
      for (double& Cost : C)
        Cost = OneIn(5) ? (OneIn(2) ? 0.0 : -0.0)
                        : Sign(std::ldexp(static_cast<double>(Random() >> (12 + Below(52))), -1074));
      if (OneIn(4))
        C[Below(4)] = Sign(Significand(53, -1022 - 52 + static_cast<int>(Below(30))));
      break;
    }
    case 6: {
      FamilyName = "exact ties";
      const int Exponent = OneIn(2) ? static_cast<int>(Between(-8, 0)) : static_cast<int>(Between(-1060, 900));
      for (int I = 0; I < 3; ++I)
        C[static_cast<std::size_t>(I)] = std::ldexp(static_cast<double>(Between(-255, 255)), Exponent);
      C[3] = C[1] + C[2] - C[0];  // exact: few bits at one scale
      if (OneIn(3))
        C[3] = Ulps(C[3], OneIn(2) ? 1 : -1);
      break;
    }
    case 7: {
      FamilyName = "near exact";
      if (OneIn(2)) {
        const int Bits = static_cast<int>(Between(28, 38));
        const int Exponent = static_cast<int>(Between(-40, 20));
        for (double& Cost : C)
          Cost = Sign(Significand(Bits, Exponent - static_cast<int>(Below(4))));
        if (OneIn(2))
          C[3] = C[1] + C[2] - C[0];
        break;
      }
      // Whole multiples of one grain, with no slope, whose magnitudes reach
      // about 2^64 grains: products and sums exact, or just not.
      const std::int64_t Amounts = std::int64_t{std::max(Task.Supply1, 0)} + std::max(Task.Supply2, 0) + 1;
      const int Width = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(Amounts)));
      const int Bits = std::clamp(64 - Width + static_cast<int>(Between(-2, 1)), 1, 51);
      const int Grain = static_cast<int>(Between(-40, 0));
      std::array<std::int64_t, 4> Multiple{};
      for (int I = 0; I < 3; ++I)
        Multiple[static_cast<std::size_t>(I)] = static_cast<std::int64_t>(Random() >> (64 - Bits)) * (OneIn(3) ? -1 : 1);
      Multiple[3] = Multiple[1] + Multiple[2] - Multiple[0];
      for (std::size_t I = 0; I < 4; ++I)
        C[I] = std::ldexp(static_cast<double>(Multiple[I]), Grain);
      break;
    }
    case 10: {
      FamilyName = "overflow by rounding";
      // Costs (X, X', Z, Z): E(a) = Supply1 X' + Supply2 Z + a (X - X'), with
      // Z solved so that E at a chosen plan lies within 2^-61 of the
      // overflow threshold H = DBL_MAX + 2^970, where the rounding of the
      // sums decides; with X' = X every plan's E is that one.
      const TAmount11Range Range = BalancedAmount11Range(Task);
      if (Range.Empty() || Task.Supply1 <= 0 || Task.Supply2 <= 0) {
        C = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
        break;
      }
      const double Supply1 = Task.Supply1, Supply2 = Task.Supply2;
      const double X = Ulps(DBL_MAX * (1 - 0x1p-12) / Supply1, static_cast<int>(Between(-100, 100)));
      const double OtherX = Ulps(X, SmallSteps());
      const double At = static_cast<double>(Range.First + Between(0, Range.Count() - 1));
      const double Near = std::ldexp(static_cast<double>(Between(-1024, 1024)), -71);  // within 2^-61
      // H (1 + Near) - Supply1 X' - At (X - X'), with Supply1 X' split exactly.
      const double Product = Supply1 * OtherX, ProductError = std::fma(Supply1, OtherX, -Product);
      const double Rest = (DBL_MAX - Product) + (0x1p970 + Near * DBL_MAX - ProductError - At * (X - OtherX));
      const double Z = Rest / Supply2;
      C = {X, OtherX, Z, Z};
      if (OneIn(2))
        for (double& Cost : C)
          Cost = -Cost;
      Store(Task, C);
      return;
    }
    case 8: {
      FamilyName = "mixed magnitudes";
      for (double& Cost : C)
        Cost = Sign(Significand(static_cast<int>(Between(1, 53)), static_cast<int>(Between(-20, 0))));
      C[Below(4)] = Sign(std::ldexp(Significand(53, -52), static_cast<int>(OneIn(2) ? Between(60, 1000) : Between(-1074, -200))));
      break;
    }
    default: {
      FamilyName = "special values";
      static constexpr double Special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                                           -DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, DBL_MAX / 2, 0x1p-1022 * 3, 1e308, 2.5,
                                           // which the entries cannot give, but the search takes
                                           HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
      for (double& Cost : C)
        Cost = Special[Below(std::size(Special))];
      break;
    }
    }
    if (OneIn(4)) {
      double& Flipped = C[Below(4)];
      Flipped = -Flipped;
    }
    if (OneIn(8))
      std::shuffle(C.begin(), C.end(), Random);
    Store(Task, C);
  }

  static void Store(TTransportTask& Task, const std::array<double, 4>& C)
  {
    Task.Cost11 = C[0];
    Task.Cost12 = C[1];
    Task.Cost21 = C[2];
    Task.Cost22 = C[3];
  }
};

// ---------------------------------------------------------------------------

// Tasks with no slope: every plan has the same exact total, and only the
// rounding tells them apart. Quantities are all Quantity when it is given,
// else random: mostly short ranges, one in LongEvery of 10^6 plans or more.
// Hard (the default) adds the cost sets that are hard on purpose: Y = -X,
// where the exact total is 0 or cancels, and a third of them moved next to a
// boundary; without it X and Y are drawn independently, as a user's would be. A share of the cost sets
// is moved so that the exact total lies within a few units of the rounding
// error of a boundary between two doubles, where some plans round low.
class TLevelTasks {
public:
  explicit TLevelTasks(std::uint64_t Seed, std::int32_t Quantity = 0, std::uint64_t LongEvery = 50, bool Hard = true)
      : Random(Seed), Quantity(Quantity), LongEvery(LongEvery), Hard(Hard)
  {
  }

  TTransportTask Next()
  {
    TTransportTask Task;
    if (Quantity > 0) {
      Task = {Quantity, Quantity, Quantity, Quantity, 0, 0, 0, 0};
    } else {
      const std::int64_t Top = OneIn(LongEvery) ? Between(1000000, 3000000) : OneIn(2) ? Between(0, 40) : Between(0, 3000);
      const std::int64_t Lo = Between(0, Top), P = Between(0, Top), Q = Between(0, Top), R = Between(0, Top);
      Task.Supply1 = static_cast<std::int32_t>(Lo + P);
      Task.Supply2 = static_cast<std::int32_t>(Q + R);
      Task.Need1 = static_cast<std::int32_t>(Lo + Q);
      Task.Need2 = static_cast<std::int32_t>(P + R);
    }
    const double X = Cost(), Y = Hard && OneIn(4) ? -X : Cost();
    std::array<double, 4> C{};
    switch (Below(3)) {
    case 0:
      FamilyName = "all equal";
      C = {X, X, X, X};
      break;
    case 1:
      FamilyName = "X X Y Y";
      C = {X, X, Y, Y};
      break;
    default:
      FamilyName = "X Y X Y";
      C = {X, Y, X, Y};
      break;
    }
    if (Hard && OneIn(3))
      NearBoundary(Task, C);
    Task.Cost11 = C[0];
    Task.Cost12 = C[1];
    Task.Cost21 = C[2];
    Task.Cost22 = C[3];
    return Task;
  }

  const char* Family() const { return FamilyName; }

  // A cost of any of the kinds above, of either sign.
  double Cost()
  {
    const double Sign = OneIn(3) ? -1 : 1;
    switch (Below(6)) {
    case 0:
      return Sign * static_cast<double>(Between(1, 100000)) / (OneIn(2) ? 10.0 : 100.0);  // typed
    case 1:
      return Sign * std::ldexp(1 + static_cast<double>(Random() >> 12) * 0x1p-52, static_cast<int>(Between(-1074, 1023)));
    case 2:
      return Sign * std::bit_cast<double>(Random() >> 12 | 1);  // a subnormal
    case 3:
      return Sign * std::ldexp(static_cast<double>(Between(1, 1 << 20)), static_cast<int>(Between(-40, 0)));
    default:
      return Sign * std::ldexp(1 + static_cast<double>(Random() >> 12) * 0x1p-52, static_cast<int>(Between(-20, 20)));
    }
  }

  // Whether the exact total E lies next to a midpoint between two doubles,
  // within 2^Within M: by default a few times the rounding error of the sums
  // (2^-62 M), where some plans may round low. E is worked out in long
  // double, close enough to tell near from far at 2^-60 M; nearer than that,
  // in double-double from exact products. False when E is 0 or not finite.
  static bool NearAMidpoint(const TTransportTask& Task, const std::array<double, 4>& C, int Within = -60)
  {
    return Nearness(Task, C, Within) > 0;
  }

  // Moves the costs so that E lies next to a midpoint (NearAMidpoint): tries
  // costs a random number of units in the last place away until one lands
  // there, Tries times at most; returns whether one did. With Movable in
  // 0..3 only that route's cost (and those equal to it) moves.
  bool NearBoundary(const TTransportTask& Task, std::array<double, 4>& C, int Movable = -1, int Tries = 200,
                    int Within = -60)
  {
    for (int Try = 0; Try < Tries; ++Try) {
      const int Near = Nearness(Task, C, Within);
      if (Near != 0)
        return Near > 0;
      // Move one of the two values, wherever it stands.
      const double Old = C[Movable >= 0 ? static_cast<std::size_t>(Movable) : Below(4)];
      // Units in the last place counted on the magnitude's bits, which stay
      // those of a finite nonzero double.
      const auto Bits = std::bit_cast<std::uint64_t>(Old);
      const std::int64_t Magnitude = static_cast<std::int64_t>(Bits & ~(std::uint64_t{1} << 63));
      const std::int64_t Shifted = std::clamp<std::int64_t>(Magnitude + Between(-(1 << 12), 1 << 12), 1,
                                                            std::int64_t{0x7FEFFFFFFFFFFFFF});
      const double Moved = std::bit_cast<double>((Bits & (std::uint64_t{1} << 63)) | static_cast<std::uint64_t>(Shifted));
      for (double& Cost : C)
        if (Cost == Old)
          Cost = Moved;
    }
    return false;
  }

private:
  // 1 when E lies within 2^Within M of a midpoint, 0 when not, -1 when E is
  // 0 or not finite (or the range empty).
  static int Nearness(const TTransportTask& Task, const std::array<double, 4>& C, int Within)
  {
    const TAmount11Range Range = BalancedAmount11Range(Task);
    if (Range.Empty())
      return -1;
    const std::int64_t A = Range.First;
    const long double Amounts[] = {static_cast<long double>(A), static_cast<long double>(Task.Supply1 - A),
                                   static_cast<long double>(Task.Need1 - A),
                                   static_cast<long double>(std::int64_t{Task.Need2} - Task.Supply1 + A)};
    long double E = 0, M = 0;
    for (std::size_t I = 0; I < 4; ++I) {
      E += Amounts[I] * C[I];
      M += Amounts[I] * std::fabs(C[I]);
    }
    const double Nearest = static_cast<double>(E);
    if (Nearest == 0 || !std::isfinite(Nearest))
      return -1;
    const double Other = E > Nearest ? std::nextafter(Nearest, HUGE_VAL) : std::nextafter(Nearest, -HUGE_VAL);
    const long double Midpoint = (static_cast<long double>(Nearest) + Other) / 2;
    if (Within >= -60)
      return std::fabs(Midpoint - E) < std::ldexp(M, Within) ? 1 : 0;
    // E as an unevaluated sum High + Low of the exact products, each split
    // by fma (exact while no product is subnormal or infinite).
    double High = 0, Low = 0;
    for (std::size_t I = 0; I < 4; ++I) {
      const double Amount = static_cast<double>(Amounts[I]);
      const double Product = Amount * C[I], Error = std::fma(Amount, C[I], -Product);
      for (const double Term : {Product, Error}) {
        const double Sum = High + Term, Back = Sum - High;
        Low += (High - (Sum - Back)) + (Term - Back);
        High = Sum;
      }
    }
    const double Sum = High + Low;
    Low -= Sum - High;
    High = Sum;
    if (!std::isfinite(High) || High == 0)
      return -1;
    const double Next = High + Low > High || (High + Low == High && Low > 0) ? std::nextafter(High, HUGE_VAL)
                                                                             : std::nextafter(High, -HUGE_VAL);
    // The midpoint's distance from E, (High - Midpoint) + Low: the first term exact.
    const double Distance = std::fabs((High - Next) / 2 + Low);
    return Distance < std::ldexp(static_cast<double>(M), Within) ? 1 : 0;
  }

private:
  std::mt19937_64 Random;
  std::int32_t Quantity;
  std::uint64_t LongEvery;
  bool Hard;
  const char* FamilyName = "";

  std::uint64_t Below(std::uint64_t Count) { return Random() % Count; }
  bool OneIn(std::uint64_t Count) { return Below(Count) == 0; }
  std::int64_t Between(std::int64_t Low, std::int64_t High)
  {
    return Low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(High - Low + 1)));
  }
};

// ---------------------------------------------------------------------------

// The families that a scan of every run's period answered slowly: the first
// task of each is the one they are known by, the rest relatives drawn at
// random. Quantities are 2147483647 unless said.
//   ExactTotalZero      X X -X -X, equal supplies: every exact total is 0
//   CoarseThenFine      X X Y Y, X a few bits at 2^8..2^16, Y a full 53 bits
//                       near 0.13: the sums' last place far above Y's, so
//                       that the totals' period is longer than the range
//   FarApart            X Y X Y with X near 2^-857 and Y near 2^-18
//   PowerOfTwoSum       every quantity 2^k, X X Y Y with X a power of two:
//                       the first sum is the power of two Q X for every plan
//   SlowCrossing        X Y X Y with X a few units in the last place above
//                       Y: the first sum crosses a power of two slowly
//   Midpoint            X X Y Y near 1, moved so that the exact total lies
//                       next to a midpoint between two doubles
//   SlopeBelowRounding  typed costs whose decimal slope is 0 but whose
//                       doubles' is a few units in the last place
//                       (0,1 0,2 0,3 0,4): not level, but every plan within
//                       the rounding of the cheapest
enum class TSlowFamily { ExactTotalZero, CoarseThenFine, FarApart, PowerOfTwoSum, SlowCrossing, Midpoint, SlopeBelowRounding };

inline const char* SlowFamilyName(TSlowFamily Family)
{
  static const char* const Names[] = {"ExactTotalZero", "CoarseThenFine", "FarApart", "PowerOfTwoSum",
                                      "SlowCrossing",   "Midpoint",       "SlopeBelowRounding"};
  return Names[static_cast<int>(Family)];
}

class TSlowFamilyTasks {
public:
  // With a Quantity, every task is a relative at that quantity (a power of
  // two below it for PowerOfTwoSum), the known one left out.
  explicit TSlowFamilyTasks(TSlowFamily Family, std::uint64_t Seed = 1, std::int32_t Quantity = 0)
      : Family(Family), Random(Seed), Quantity(Quantity), First(Quantity == 0)
  {
  }

  TTransportTask Next()
  {
    const bool Example = First;
    First = false;
    const std::int32_t Max32 = Quantity > 0 ? Quantity : std::numeric_limits<std::int32_t>::max();
    switch (Family) {
    case TSlowFamily::ExactTotalZero: {
      const double X = Example ? 0.3 : Costs.Cost();
      return {Max32, Max32, Max32, Max32, X, X, -X, -X};
    }
    case TSlowFamily::CoarseThenFine:
      if (Example)
        return {Max32, Max32, Max32, Max32, 8192, 8192, 0x1.0aacc7ffcd59fp-3, 0x1.0aacc7ffcd59fp-3};
      return NearAMidpoint([&] {
        const double X = std::ldexp(static_cast<double>(2 * Between(0, 7) + 1), static_cast<int>(Between(8, 16)));
        const double Y = Full(-3);
        return TTransportTask{Max32, Max32, Max32, Max32, X, X, Y, Y};
      });
    case TSlowFamily::FarApart:
      if (Example)
        return {Max32, Max32, Max32, Max32, 0x1.f98d42bf8f593p-857, 0x1.7fdde3ff700cdp-18, 0x1.f98d42bf8f593p-857,
                0x1.7fdde3ff700cdp-18};
      return NearAMidpoint([&] {
        const double X = Full(static_cast<int>(Between(-900, -800))), Y = Full(static_cast<int>(Between(-25, -10)));
        return TTransportTask{Max32, Max32, Max32, Max32, X, Y, X, Y};
      });
    case TSlowFamily::PowerOfTwoSum:
      if (Example)
        return {1 << 30, 1 << 30, 1 << 30, 1 << 30, 1, 1, 0x1.9999999999998p-4, 0x1.9999999999998p-4};
      return NearAMidpoint([&] {
        const int Top = Quantity > 0 ? static_cast<int>(std::bit_width(static_cast<std::uint32_t>(Quantity))) - 1 : 30;
        const std::int32_t Power = std::int32_t{1} << Between(Top - 3, Top);
        const double X = std::ldexp(1.0, static_cast<int>(Between(-2, 3)));
        const double Y = Full(static_cast<int>(Between(-5, -1)));
        return TTransportTask{Power, Power, Power, Power, X, X, Y, Y};
      });
    case TSlowFamily::SlowCrossing:
      // L1 = a X + (S - a) Y = S Y + a (X - Y) passes 2^Power within the range.
      return NearAMidpoint([&] {
        const int Power = static_cast<int>(Between(25, 34));
        const int Steps = static_cast<int>(Between(1, 8));
        const double Short = static_cast<double>(Random() >> 11) * 0x1p-53;  // how far below, in (0, 1)
        const double Ulps = Quantity > 0 ? 0x1p-52 * Max32 : 0x1p-21;  // the quantity's units in the last place
        const double Y = std::ldexp(1.0, Power) / Max32 * (1 - Short * Steps * Ulps);
        const double X = Nudged(Y, Steps);
        return TTransportTask{Max32, Max32, Max32, Max32, X, Y, X, Y};
      });
    case TSlowFamily::Midpoint:
      if (Example)
        return {Max32, Max32, Max32, Max32, 0x1.0000078a432ebp+0, 0x1.0000078a432ebp+0, 0x1.00000075bcd15p+0,
                0x1.00000075bcd15p+0};
      return NearAMidpoint([&] {
        const double X = Nudged(0x1.0000078a432ebp+0, Between(-(1 << 20), 1 << 20));
        const double Y = Nudged(0x1.00000075bcd15p+0, Between(-(1 << 20), 1 << 20));
        return TTransportTask{Max32, Max32, Max32, Max32, X, X, Y, Y};
      });
    default: {
      if (Example)
        return {Max32, Max32, Max32, Max32, 0.1, 0.2, 0.3, 0.4};
      for (;;) {
        const double Scale = OneIn(2) ? 10 : 100;
        const std::int64_t D1 = Between(1, 99), D2 = Between(1, 99), D3 = Between(1, 99);
        const std::int64_t D4 = D2 + D3 - D1;
        if (D4 < 1)
          continue;
        const std::array<double, 4> C = {static_cast<double>(D1) / Scale, static_cast<double>(D2) / Scale,
                                         static_cast<double>(D3) / Scale, static_cast<double>(D4) / Scale};
        if (!ExactSlope(C))
          continue;
        return {Max32, Max32, Max32, Max32, C[0], C[1], C[2], C[3]};
      }
    }
    }
  }

private:
  // Relatives lie within 2^Close M of a midpoint: so near that the bound on
  // the rounding of the sums reaches it.
  static constexpr int Close = -63;

  TSlowFamily Family;
  std::mt19937_64 Random;
  std::int32_t Quantity;
  TLevelTasks Costs{0};
  bool First;

  std::uint64_t Below(std::uint64_t Count) { return Random() % Count; }
  bool OneIn(std::uint64_t Count) { return Below(Count) == 0; }
  std::int64_t Between(std::int64_t Low, std::int64_t High)
  {
    return Low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(High - Low + 1)));
  }
  // The first task Draw makes whose exact total lies next to a midpoint.
  template <class TDraw>
  static TTransportTask NearAMidpoint(TDraw&& Draw)
  {
    for (;;) {
      const TTransportTask Task = Draw();
      if (TLevelTasks::NearAMidpoint(Task, {Task.Cost11, Task.Cost12, Task.Cost21, Task.Cost22}, Close))
        return Task;
    }
  }
  // A full 53-bit significand in [2^Exponent, 2^(Exponent + 1)).
  double Full(int Exponent) { return std::ldexp(1 + static_cast<double>(Random() >> 12) * 0x1p-52, Exponent); }
  // Steps units in the last place up (or down).
  static double Nudged(double Value, std::int64_t Steps)
  {
    const auto Bits = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(Value));  // of a positive double
    return std::bit_cast<double>(static_cast<std::uint64_t>(Bits + Steps));
  }
  // Whether C11 - C12 - C21 + C22 is not 0, worked out exactly: costs between
  // 2^-7 and 2^4 are whole numbers of 2^-60.
  static bool ExactSlope(const std::array<double, 4>& C)
  {
    __int128 Slope = 0;
    for (std::size_t I = 0; I < 4; ++I) {
      const auto Units = static_cast<__int128>(std::ldexp(C[I], 60));
      Slope += I == 0 || I == 3 ? Units : -Units;
    }
    return Slope != 0;
  }
};

} // namespace CheapestPlanCases
