#include "planning/CheapestPlan.h"

#include "planning/PlanSearch.h"
#include "text/Errors.h"
#include "numbers/BitCast.h"
#include "numbers/ExtendedCore.h"
#include "numbers/FloatingPoint.h"
#include "runtime/JoiningThread.h"
#include "runtime/LongWork.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

// Why the plans left out cannot change the answer.
//
// Take the plan with Amount11 = a; its amounts A1..A4 are >= 0 and the costs
// c1..c4 are finite doubles. Its exact total E = sum Ai*ci and its magnitude
// M = sum Ai*|ci| are both linear in a over the balanced plans: E has slope
// s = c11 - c12 - c21 + c22, M slope t = |c11| - |c12| - |c21| + |c22|.
//
// 1. The extended sum X. Every nonzero product and partial sum is a multiple
//    of 2^-1074 (the grain of doubles; rounding to a 64-bit significand keeps
//    a multiple of it) and below 2^31 * 4 * DBL_MAX < 2^1058, so none is
//    subnormal or overflows in extended, subnormal and huge costs included,
//    and each of the 4 products and 3 sums is the exact one times (1 + d),
//    |d| <= u = 2^-64. Each term goes through at most 4 of these roundings:
//    |X - E| <= g4 * M, g4 = 4u / (1 - 4u) < 2^-61.
// 2. The total T, X rounded to double. Without overflow |T - X| <= 2^-53 |X|:
//    a normal result is rounded to nearest, and one below 2^-1022 is a
//    multiple of 2^-1074, which a subnormal double holds exactly. With
//    |X| <= (1 + 2^-61) M:
//        |T - E| <= B = (2^-53 + 2^-60) M.
//    The rounding overflows exactly when |X| >= H = 2^1024 - 2^970 (halfway
//    past DBL_MAX, where the tie goes to the even 2^1024): surely when
//    |E| - 2^-61 M >= H, surely not when |E| + 2^-61 M < H.
// 3. The cheapest. With s > 0 the exact minimum is at the first plan F. A plan
//    a with s (a - F) > B(a) + B(F) has T(a) >= E(a) - B(a) > E(F) + B(F) >=
//    T(F): it is dearer than F, so it is neither the cheapest nor tied with
//    it. So only the plans within twice the bound of F are evaluated; B is
//    linear in a too, so they form an interval from F. With s < 0 the same
//    holds from the last plan.
// 4. Exact sums. Let g be the finest grain of the nonzero costs (the value of
//    the lowest set bit). Every product and partial sum is a multiple of g
//    and at most M in magnitude; when M < 2^64 g at both ends of the range it
//    fits a 64-bit significand, nothing rounds, and X = E. Then the overflow
//    test is exact, and with s = 0 every plan has the same X: all totals are
//    equal, and the last plan is the one kept.
// 5. When every cost is below 2^991, M < 2^32 * 2^991 = 2^1023: no total
//    overflows.
// 6. No slope, with rounding. With s = 0, E is one number for every plan. By
//    1 each X lies within g4 M of it, and g4 = 2^-62 / (1 - 2^-62) is below
//    2^-62 (1 + 2^-61); so with M' the largest M of the range (at one of its
//    ends) and, counted in units, D = M' + floor(M' / 2^61) + 1, every X lies
//    in the open interval (E - 2^-62 D, E + 2^-62 D), even for M' = 0. Let d
//    be |E| rounded to the grid of doubles around it: with n the bit length
//    of |E| in units, the doubles from 2^(n-1) to 2^n units are the multiples
//    of 2^k units, k = max(n - 53, -1074 - Unit) (the subnormals share the
//    grain 2^-1074). The reals that round to d reach down to d - 2^(k-1), or
//    to d - 2^(k-2) when d is a power of two whose lower neighbour lies
//    nearer, and up to d + 2^(k-1) or further (d + 2^k when d = 2^n). So when
//        d - 2^(k-1) <= |E| - 2^-62 D  (d - 2^(k-2) for a power of two d) and
//        |E| + 2^-62 D <= d + 2^(k-1),
//    every X lies inside what rounds to +-d (ties do not matter: no X reaches
//    either end), and every total is that double. At d = DBL_MAX the upper
//    end is H, so no total overflows; d = 2^1024 and E = 0 are left alone.
//    Keeping the cheapest then keeps the last plan. Times 2^62, every term is
//    a whole number of units: k + 60 >= n + 7 > 0.
// 7. No slope, where 6 cannot decide. Counted in units, every product and sum
//    is an integer. Rounding an integer x to 64 bits leaves it when |x| < 2^64
//    and otherwise keeps the multiple of 2^p nearest it, ties to the even one,
//    p = (bit length of |x|) - 64 >= 1: the error round(x) - x depends only on
//    x modulo 2^(p+1) (the bits below p, and bit p for a tie). Call "below
//    2^64", or the bit length with the sign, x's class; two numbers of one
//    class that differ by a multiple of 2^(p+1) are rounded with one error.
//    From plan to plan product i moves by a fixed step w_i (+-c_i), the
//    exact partial sums L1 = P11 + P12 and L2 = L1 + P21 by w_1 + w_2 and
//    w_1 + w_2 + w_3, and the whole by s = 0. The sums formed, S1 = R11 +
//    R12 and S2 = R(S1) + R21 (R: rounded), lie within m1 = u11 + u12 and m2
//    = m1 + u(S1) + u21 of L1 and L2, u being the last place a rounding keeps
//    (2^p, or 0) and each rounding moving by at most half of it.
//    Take a run of plans A..B where each product has one class at A and at B
//    (so at every plan between: products are monotone, classes intervals) and
//    each Lj, widened by mj at both ends, lies within one class. Take q with
//    2^q step a multiple of 2^(p+1) for each of these six roundings that has
//    p >= 1 and a nonzero step. Then for plans a and a + 2^q of the run: each
//    product moves by 2^q w_i within its class, is rounded with the same
//    error, and so moves by exactly 2^q w_i; then S1 does the same (or stays,
//    with a zero step), then S2, and the last sum moves by 2^q s = 0: both
//    plans have the same total. Every total of the run thus comes again 2^q
//    plans later while the run lasts: the least total of the run is the least
//    of its last 2^q plans, and the last plan with that total lies among
//    them (another 2^q on would tie with it). Keeping the cheapest of those
//    2^q plans keeps the plan that keeping the cheapest of the run keeps,
//    with the total the search gives it; the runs of a range, merged in order
//    as the parts of a split scan are, give the answer of the range.
//    (Totals compare as values, -0 equal to +0, as <= sees them.) The runs
//    are found from the ends' classes, each as long as it goes (a run that
//    passes the test passes it in every part, so bisection finds the end); a
//    plan where a class is not sure, and a run shorter than 2^q, is scanned.
// The inequalities, multiplied by 2^60, 2^61 or 2^62, compare integers, worked
// out exactly below: numbers of units of the finest grain of the task's costs
// (at most 2^970, so that H is whole). So the same plans are ruled out on
// every machine. Of the extended arithmetic the argument needs only its
// 64-bit significand, rounding to nearest, and an exponent range beyond the
// one in 1.

namespace {

// ---------------------------------------------------------------------------
// Keeping the cheapest of a run of plans, on one thread or several.

// Plans are reported in steps of one kilogram on the first route; stop
// requests are looked at every 65536 of them: a closing window is answered
// within a millisecond, at no cost to the step.
constexpr std::int32_t StopPollMask = 0xFFFF;

// Thrown into a part that comes after one that failed: the merge never
// reaches it.
struct TPartCancelled {};

struct TScan {
  TTransportPlan Cheapest{-1, 0, 0, 0, std::numeric_limits<double>::infinity()};  // Amount11 < 0: none
  std::exception_ptr Error;  // raised by the search at plan ErrorAt, after the plans before it
  std::int64_t ErrorAt = 0;

  bool Found() const { return Cheapest.Amount11 >= 0; }
};

// Next covers the plans right after Into's: what keeping the cheapest over
// both in order gives.
void MergeInOrder(TScan& Into, const TScan& Next)
{
  if (Into.Error)
    return;
  if (Next.Found() && Next.Cheapest.TotalCost <= Into.Cheapest.TotalCost)
    Into.Cheapest = Next.Cheapest;
  Into.Error = Next.Error;
  Into.ErrorAt = Next.ErrorAt;
}

// Where the search over Range raises its error: found again from the last
// plan a scan looked for a stop request at (65536 plans at most before the
// error), so that the scan itself need not note every plan it is given.
std::int64_t ErrorFrom(const TTransportTask& Task, TAmount11Range Range)
{
  std::int64_t Reached = Range.First - 1;
  try {
    SearchPlanRange(Task, Range, [&](const TTransportPlan& Plan) { Reached = Plan.Amount11; });
  } catch (...) {
  }
  return Reached + 1;
}

// The cheapest of the plans in Range, as the search reports them, up to the
// first error. A stop request raises EAbort; Cancelled() raises
// TPartCancelled, looked at as often.
template <class TCancelled>
TScan ScanPart(const TTransportTask& Task, TAmount11Range Range, const TCancelled& Cancelled)
{
  // Only the total and Amount11 are kept, by selects rather than a branch:
  // runs of equal totals would make a branch guess wrong.
  double CheapestTotal = std::numeric_limits<double>::infinity();
  std::int32_t CheapestAt = -1;
  std::int64_t Polled = Range.First;  // no error comes before this plan
  TScan Scan;
  try {
    SearchPlanRange(Task, Range, [&](const TTransportPlan& Plan) {
      if ((Plan.Amount11 & StopPollMask) == 0) [[unlikely]] {
        if (LongWorkStopRequested())
          throw EAbort();
        if (Cancelled())
          throw TPartCancelled();
        Polled = Plan.Amount11;
      }
      const bool Cheaper = Plan.TotalCost <= CheapestTotal;  // the later of equals wins
      CheapestTotal = Cheaper ? Plan.TotalCost : CheapestTotal;
      CheapestAt = Cheaper ? Plan.Amount11 : CheapestAt;
    });
  } catch (const EAbort&) {
    throw;
  } catch (const TPartCancelled&) {
    throw;
  } catch (...) {
    Scan.Error = std::current_exception();
    Scan.ErrorAt = ErrorFrom(Task, {Polled, Range.Last});
  }
  if (CheapestAt >= 0) {
    // The plan as the search reported it: a balanced plan is fixed by its Amount11.
    const std::int64_t Amount12 = std::int64_t{Task.Supply1} - CheapestAt;
    Scan.Cheapest = {CheapestAt, static_cast<std::int32_t>(Amount12), static_cast<std::int32_t>(Task.Need1 - CheapestAt),
                     static_cast<std::int32_t>(Task.Need2 - Amount12), CheapestTotal};
  }
  return Scan;
}

std::atomic<unsigned> ThreadsAllowed{0};

unsigned ThreadsToUse()
{
  // Asked once: the system is asked each time.
  static const unsigned Cores = LongWorkProcessors();
  const unsigned Allowed = ThreadsAllowed.load();
  return Allowed != 0 ? Allowed : Cores;
}

// Below this many plans (a few milliseconds' work) one thread does it all.
constexpr std::int64_t PlansWorthSplitting = std::int64_t{1} << 20;

TScan ScanPlans(const TTransportTask& Task, TAmount11Range Range, TCheapestPlanWork& Work)
{
  Work.Evaluated += Range.Count();
  const unsigned Cores = ThreadsToUse();
  if (Range.Count() < PlansWorthSplitting || Cores == 1)
    return ScanPart(Task, Range, [] { return false; });

  // Parts are handed out one at a time to whichever thread is free, several
  // per thread, so that a busy core delays the whole by one part at most;
  // none so small that starting it costs more than a fraction of it.
  const std::int64_t PlansPerPart =
      std::clamp<std::int64_t>(Range.Count() / (std::int64_t{Cores} * 8), std::int64_t{1} << 16, std::int64_t{1} << 22);
  const std::int64_t Parts = (Range.Count() + PlansPerPart - 1) / PlansPerPart;
  std::vector<TScan> Scans(static_cast<std::size_t>(Parts));
  std::atomic<std::int64_t> NextPart{0};
  std::atomic<std::int64_t> FirstFailed{Parts};  // no part after it is needed
  std::atomic<bool> Stopped{false};
  auto ScanParts = [&] {
    for (;;) {
      const std::int64_t Part = NextPart.fetch_add(1);
      if (Part >= Parts || Part > FirstFailed.load() || Stopped.load())
        return;
      const TAmount11Range PartRange{Range.First + Part * PlansPerPart,
                                     std::min(Range.Last, Range.First + (Part + 1) * PlansPerPart - 1)};
      try {
        TScan& Scan = Scans[static_cast<std::size_t>(Part)];
        Scan = ScanPart(Task, PartRange, [&] { return FirstFailed.load(std::memory_order_relaxed) < Part; });
        if (Scan.Error) {
          std::int64_t Failed = FirstFailed.load();
          while (Part < Failed && !FirstFailed.compare_exchange_weak(Failed, Part)) {
          }
        }
      } catch (const TPartCancelled&) {
      } catch (const EAbort&) {
        Stopped = true;
        return;
      }
    }
  };
  {
    const unsigned Threads = static_cast<unsigned>(std::min<std::int64_t>(Cores, Parts));
    std::vector<TJoiningThread> Helpers;
    for (unsigned I = 1; I < Threads; ++I) {
      try {
        // A new thread does not inherit the x87 set-up (a Windows thread
        // starts at 53-bit precision), and the totals depend on it.
        Helpers.emplace_back([&ScanParts] {
          SetUpFloatingPoint();
          ScanParts();
        });
      } catch (const std::system_error&) {
        break;  // fewer threads share the parts
      }
    }
    Work.Threads = std::max(Work.Threads, static_cast<unsigned>(Helpers.size()) + 1);
    ScanParts();
  }
  if (Stopped)
    throw EAbort();
  TScan Result;
  for (const TScan& Scan : Scans)
    MergeInOrder(Result, Scan);
  return Result;
}

// ---------------------------------------------------------------------------
// Exact arithmetic for the analysis.

// A finite cost as +-Odd * 2^Exponent with Odd odd, or zero (Odd = 0).
struct TCostBits {
  std::uint64_t Odd = 0;
  int Exponent = 0;  // of Odd's lowest bit: -1074 or more
  bool Negative = false;

  explicit TCostBits(double Value)
  {
    const ExtendedCore::TFinite Cost = ExtendedCore::FromDoubleBits(BitCast<std::uint64_t>(Value));
    Negative = Cost.Negative;
    if (Cost.Significand != 0) {
      const int Zeros = std::countr_zero(Cost.Significand);
      Odd = Cost.Significand >> Zeros;
      Exponent = Cost.Exponent + Zeros;
    }
  }
  // The value is below 2^TopExponent in magnitude.
  int TopExponent() const { return Exponent + static_cast<int>(std::bit_width(Odd)); }
};

// The unit that one task's analysis counts in, and how wide its numbers get.
struct TScale {
  int Unit = 0;          // one unit is 2^Unit: the finest grain of the costs, at most 2^970
  int FinestBit = 0;     // that grain, in bits above the unit
  bool MayOverflow = false;
  int Bits = 0;          // the widest value formed, sign included

  explicit TScale(const std::array<TCostBits, 4>& Costs)
  {
    int Lowest = std::numeric_limits<int>::max(), Top = std::numeric_limits<int>::min();
    for (const TCostBits& Cost : Costs)
      if (Cost.Odd != 0) {
        Lowest = std::min(Lowest, Cost.Exponent);
        Top = std::max(Top, Cost.TopExponent());
      }
    if (Top == std::numeric_limits<int>::min()) {  // every cost zero
      Bits = 128;
      return;
    }
    // H must be a whole number of units (970 is its lowest bit).
    Unit = std::min(Lowest, 970);
    FinestBit = Lowest - Unit;
    MayOverflow = Top > 991;  // see 5 above
    // With costs below 2^C units (C = Top - Unit), offsets of amounts below
    // 2^32 and Amount11 below 2^31: E and M stay below 2^(C + 35), the
    // window's lines below 2^(C + 96), and the overflow lines, 2^61 E +- M -
    // 2^61 H, below 2^(C + 97), as 2^61 H < 2^(1086 - Unit) <= 2^(C + 94)
    // whenever they are formed (Top > 991).
    Bits = Top - Unit + 101;
  }
};

// A signed integer in two's complement over Limbs 64-bit words, a number of
// units; wide enough for the values formed (TScale::Bits), so that its
// arithmetic modulo 2^(64 Limbs) is exact.
template <std::size_t Limbs>
class TFixed {
public:
  TFixed() = default;
  static TFixed PowerOfTwo(int Bit)
  {
    TFixed Result;
    Result.Limb[static_cast<std::size_t>(Bit / 64)] = std::uint64_t{1} << (Bit % 64);
    return Result;
  }
  // A cost in units of 2^Unit (at most its lowest bit), exactly.
  static TFixed Cost(const TCostBits& Bits, int Unit)
  {
    TFixed Result;
    if (Bits.Odd == 0)
      return Result;
    const int Shift = Bits.Exponent - Unit;
    const auto Wide = static_cast<unsigned __int128>(Bits.Odd) << (Shift % 64);
    const auto At = static_cast<std::size_t>(Shift / 64);
    Result.Limb[At] = static_cast<std::uint64_t>(Wide);
    if (At + 1 < Limbs)
      Result.Limb[At + 1] = static_cast<std::uint64_t>(Wide >> 64);
    return Bits.Negative ? -Result : Result;
  }

  friend TFixed operator+(const TFixed& A, const TFixed& B)
  {
    TFixed Sum;
    std::uint64_t Carry = 0;
    for (std::size_t I = 0; I < Limbs; ++I) {
      const unsigned __int128 Digit = static_cast<unsigned __int128>(A.Limb[I]) + B.Limb[I] + Carry;
      Sum.Limb[I] = static_cast<std::uint64_t>(Digit);
      Carry = static_cast<std::uint64_t>(Digit >> 64);
    }
    return Sum;
  }
  friend TFixed operator-(const TFixed& A, const TFixed& B)
  {
    TFixed Difference;
    std::uint64_t Borrow = 0;
    for (std::size_t I = 0; I < Limbs; ++I) {
      const unsigned __int128 Digit = static_cast<unsigned __int128>(A.Limb[I]) - B.Limb[I] - Borrow;
      Difference.Limb[I] = static_cast<std::uint64_t>(Digit);
      Borrow = static_cast<std::uint64_t>(Digit >> 64) & 1;
    }
    return Difference;
  }
  TFixed operator-() const { return TFixed() - *this; }
  friend TFixed operator*(const TFixed& A, std::int64_t Factor)
  {
    const std::uint64_t Magnitude =
        Factor < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(Factor) : static_cast<std::uint64_t>(Factor);
    TFixed Product;
    std::uint64_t Carry = 0;
    for (std::size_t I = 0; I < Limbs; ++I) {
      const unsigned __int128 Digit = static_cast<unsigned __int128>(A.Limb[I]) * Magnitude + Carry;
      Product.Limb[I] = static_cast<std::uint64_t>(Digit);
      Carry = static_cast<std::uint64_t>(Digit >> 64);
    }
    return Factor < 0 ? -Product : Product;
  }

  int Sign() const
  {
    if ((Limb[Limbs - 1] >> 63) != 0)
      return -1;
    return std::any_of(Limb.begin(), Limb.end(), [](std::uint64_t L) { return L != 0; }) ? 1 : 0;
  }
  TFixed Magnitude() const { return Sign() < 0 ? -*this : *this; }
  friend bool operator<=(const TFixed& A, const TFixed& B) { return (B - A).Sign() >= 0; }
  friend bool operator<(const TFixed& A, const TFixed& B) { return (B - A).Sign() > 0; }
  friend bool operator==(const TFixed& A, const TFixed& B) = default;

  // Of a value >= 0.
  int BitLength() const
  {
    for (std::size_t I = Limbs; I-- > 0;)
      if (Limb[I] != 0)
        return static_cast<int>(64 * I) + static_cast<int>(std::bit_width(Limb[I]));
    return 0;
  }
  // The lowest set bit of a nonzero value, the same for its negation.
  int LowestBit() const
  {
    for (std::size_t I = 0; I < Limbs; ++I)
      if (Limb[I] != 0)
        return static_cast<int>(64 * I) + std::countr_zero(Limb[I]);
    return -1;
  }
  // A value >= 0 over 2^Bits, rounded down.
  TFixed ShiftedRight(int Bits) const
  {
    TFixed Result;
    const auto Words = static_cast<std::size_t>(Bits / 64);
    const int Rest = Bits % 64;
    for (std::size_t I = 0; I + Words < Limbs; ++I) {
      Result.Limb[I] = Limb[I + Words] >> Rest;
      if (Rest != 0 && I + Words + 1 < Limbs)
        Result.Limb[I] |= Limb[I + Words + 1] << (64 - Rest);
    }
    return Result;
  }
  // The value with the bits below Bit cleared: rounded down to a multiple of 2^Bit.
  TFixed ClearedBelow(int Bit) const
  {
    TFixed Result = *this;
    for (std::size_t I = 0; I < Limbs; ++I) {
      const int Below = Bit - static_cast<int>(64 * I);
      if (Below >= 64)
        Result.Limb[I] = 0;
      else if (Below > 0)
        Result.Limb[I] &= ~std::uint64_t{0} << Below;
    }
    return Result;
  }

private:
  std::array<std::uint64_t, Limbs> Limb{};
};

// Base + Slope * Amount11.
template <std::size_t Limbs>
struct TLinear {
  using TNumber = TFixed<Limbs>;
  TNumber Base;
  TNumber Slope;

  TNumber At(std::int64_t Amount11) const { return Base + Slope * Amount11; }
  // The line through (Amount11, Value) with this slope.
  static TLinear Through(std::int64_t Amount11, const TNumber& Value, const TNumber& Slope)
  {
    return {Value - Slope * Amount11, Slope};
  }
  friend TLinear operator+(const TLinear& A, const TLinear& B) { return {A.Base + B.Base, A.Slope + B.Slope}; }
  friend TLinear operator-(const TLinear& A, const TLinear& B) { return {A.Base - B.Base, A.Slope - B.Slope}; }
  friend TLinear operator*(const TLinear& A, std::int64_t Factor) { return {A.Base * Factor, A.Slope * Factor}; }
};

// The plans of Within where Line >= 0: an interval at one end, as the line
// is monotone.
template <std::size_t Limbs>
TAmount11Range WhereNonNegative(const TLinear<Limbs>& Line, TAmount11Range Within)
{
  if (Within.Empty())
    return {};
  const bool Rising = Line.Slope.Sign() >= 0;
  std::int64_t Holds = Rising ? Within.Last : Within.First;
  std::int64_t Fails = Rising ? Within.First - 1 : Within.Last + 1;
  if (Line.At(Holds).Sign() < 0)
    return {};
  while (Holds - Fails > 1 || Fails - Holds > 1) {
    const std::int64_t Middle = Fails + (Holds - Fails) / 2;
    (Line.At(Middle).Sign() >= 0 ? Holds : Fails) = Middle;
  }
  return Rising ? TAmount11Range{Holds, Within.Last} : TAmount11Range{Within.First, Holds};
}

TAmount11Range Intersection(TAmount11Range A, TAmount11Range B)
{
  return {std::max(A.First, B.First), std::min(A.Last, B.Last)};
}

// The exact totals and magnitudes of a task's balanced plans (see above).
template <std::size_t Limbs>
struct TExactTotals {
  TLinear<Limbs> Exact;      // E, in units
  TLinear<Limbs> Magnitude;  // M, in units
  std::array<TLinear<Limbs>, 4> Products;  // the exact products, route by route
  bool NothingRounds = true;

  TExactTotals(const TTransportTask& Task, TAmount11Range Range, const std::array<TCostBits, 4>& Costs,
               const TScale& Scale)
  {
    // Amount_i = Offset_i + Direction_i * Amount11.
    const std::array<std::int64_t, 4> Offset = {0, Task.Supply1, Task.Need1, std::int64_t{Task.Need2} - Task.Supply1};
    const std::array<bool, 4> Rises = {true, false, false, true};
    for (std::size_t I = 0; I < 4; ++I) {
      const TFixed<Limbs> Cost = TFixed<Limbs>::Cost(Costs[I], Scale.Unit);
      TCostBits Size = Costs[I];
      Size.Negative = false;
      const TFixed<Limbs> Magnitude1 = TFixed<Limbs>::Cost(Size, Scale.Unit);
      Products[I] = {Cost * Offset[I], Rises[I] ? Cost : -Cost};
      Exact = Exact + Products[I];
      Magnitude = Magnitude + TLinear<Limbs>{Magnitude1 * Offset[I], Rises[I] ? Magnitude1 : -Magnitude1};
    }
    // Every product and partial sum is a multiple of the finest grain, below
    // M (with every cost zero, M is 0 and nothing rounds).
    const TFixed<Limbs> Limit = TFixed<Limbs>::PowerOfTwo(Scale.FinestBit + 64);
    NothingRounds = (Magnitude.At(Range.First) - Limit).Sign() < 0 && (Magnitude.At(Range.Last) - Limit).Sign() < 0;
  }
};

// ---------------------------------------------------------------------------
// No slope (see 6 and 7 above).

// Whether every plan of Range has the same total, by 6: a task without slope.
template <std::size_t Limbs>
bool EveryTotalRoundsAlike(const TExactTotals<Limbs>& Totals, TAmount11Range Range, const TScale& Scale)
{
  using TNumber = TFixed<Limbs>;
  constexpr std::int64_t Scaled = std::int64_t{1} << 62;
  const TNumber Exact = Totals.Exact.Base.Magnitude();  // |E|, at every plan
  if (Exact.Sign() == 0)
    return false;
  const TNumber Largest = std::max(Totals.Magnitude.At(Range.First), Totals.Magnitude.At(Range.Last),
                                   [](const TNumber& A, const TNumber& B) { return A < B; });
  const TNumber Slack = Largest + Largest.ShiftedRight(61) + TNumber::PowerOfTwo(0);  // D
  const int Length = Exact.BitLength();
  const int Grain = std::max(Length - 53, -1074 - Scale.Unit) + 62;  // k, times 2^62
  const TNumber Value = Exact * Scaled;
  const TNumber Double = (Value + TNumber::PowerOfTwo(Grain - 1)).ClearedBelow(Grain);  // d
  const int DoubleLength = Double.BitLength();
  if (DoubleLength - 1 - 62 + Scale.Unit >= 1024)
    return false;  // d is past the largest double
  const bool PowerOfTwo = Double.LowestBit() == DoubleLength - 1;
  const TNumber Lower = Double - TNumber::PowerOfTwo(PowerOfTwo ? Grain - 2 : Grain - 1);
  const TNumber Upper = Double + TNumber::PowerOfTwo(Grain - 1);
  return Lower <= Value - Slack && Value + Slack <= Upper;
}

// The last place kept when an integer of [Low, High] is rounded to 64 bits,
// if it is the same for every one of them: 0 when all have at most 64 bits
// (nothing rounds), else 2^Place for one bit length and one sign; -1 when
// there is no one place.
template <std::size_t Limbs>
int RoundingPlace(const TFixed<Limbs>& Low, const TFixed<Limbs>& High)
{
  using TNumber = TFixed<Limbs>;
  const TNumber Limit = TNumber::PowerOfTwo(64);
  if ((Low + Limit).Sign() > 0 && (Limit - High).Sign() > 0)
    return 0;
  if (Low.Sign() <= 0 && High.Sign() >= 0)
    return -1;
  const int Length = Low.Magnitude().BitLength();
  return Length == High.Magnitude().BitLength() ? Length - 64 : -1;
}

// For the plans First..Last of a task without slope: the q of 7 (their totals
// repeat every 2^q plans), or -1 when some rounding's class is not the same
// over them.
template <std::size_t Limbs>
int RepeatBits(const TExactTotals<Limbs>& Totals, std::int64_t First, std::int64_t Last)
{
  using TNumber = TFixed<Limbs>;
  int Bits = 0;
  // The place of a rounding whose input moves by Step per plan; false when it has none.
  auto Rounding = [&](const TNumber& AtFirst, const TNumber& AtLast, const TNumber& Margin, const TNumber& Step,
                      TNumber& Ulp) {
    const bool Rising = AtFirst <= AtLast;
    const int Place = RoundingPlace((Rising ? AtFirst : AtLast) - Margin, (Rising ? AtLast : AtFirst) + Margin);
    if (Place < 0)
      return false;
    Ulp = Place > 0 ? TNumber::PowerOfTwo(Place) : TNumber();
    if (Place > 0 && Step.Sign() != 0)
      Bits = std::max(Bits, Place + 1 - Step.LowestBit());
    return true;
  };
  std::array<TNumber, 4> Ulps;
  for (std::size_t I = 0; I < 4; ++I) {
    const TLinear<Limbs>& Product = Totals.Products[I];
    if (!Rounding(Product.At(First), Product.At(Last), TNumber(), Product.Slope, Ulps[I]))
      return -1;
  }
  // The sum formed last moves by nothing: no condition on it.
  TLinear<Limbs> Sum = Totals.Products[0];
  TNumber Margin = Ulps[0];
  for (std::size_t I = 1; I <= 2; ++I) {
    Sum = Sum + Totals.Products[I];
    Margin = Margin + Ulps[I];
    TNumber Ulp;
    if (!Rounding(Sum.At(First), Sum.At(Last), Margin, Sum.Slope, Ulp))
      return -1;
    Margin = Margin + Ulp;
  }
  return Bits;
}

// The cheapest of Open for a task without slope that 6 cannot decide: by 7,
// each run of plans whose roundings keep their classes is answered by its
// last 2^q plans; what 7 cannot vouch for is scanned.
template <std::size_t Limbs>
TScan ScanLevel(const TTransportTask& Task, TAmount11Range Open, const TExactTotals<Limbs>& Totals,
                TCheapestPlanWork& Work)
{
  // A plan with no sure class lies where a sum passes a power of two within
  // its margin; the stretch scanned from it doubles while that goes on.
  constexpr std::int64_t FirstStretch = 64;
  std::vector<TAmount11Range> ToScan;  // in order, apart
  auto Scan = [&](TAmount11Range Run) {
    if (!ToScan.empty() && ToScan.back().Last + 1 == Run.First)
      ToScan.back().Last = Run.Last;
    else
      ToScan.push_back(Run);
  };
  std::int64_t Stretch = FirstStretch;
  for (std::int64_t From = Open.First; From <= Open.Last;) {
    if (RepeatBits(Totals, From, From) < 0) {
      const std::int64_t To = std::min(Open.Last, From + Stretch - 1);
      Scan({From, To});
      From = To + 1;
      Stretch = std::min(Stretch * 2, PlansWorthSplitting);
      continue;
    }
    Stretch = FirstStretch;
    std::int64_t Holds = From, Fails = Open.Last + 1;
    if (RepeatBits(Totals, From, Open.Last) >= 0)
      Holds = Open.Last;
    while (Fails - Holds > 1) {
      const std::int64_t Middle = Holds + (Fails - Holds) / 2;
      (RepeatBits(Totals, From, Middle) >= 0 ? Holds : Fails) = Middle;
    }
    const int Bits = RepeatBits(Totals, From, Holds);
    const std::int64_t Plans = Holds - From + 1;
    const std::int64_t Period = Bits < 62 ? std::int64_t{1} << Bits : Plans;
    Scan({Plans > Period ? Holds - Period + 1 : From, Holds});
    From = Holds + 1;
  }
  TScan Result;
  for (const TAmount11Range& Run : ToScan) {
    // Runs shorter than the poll's stride may pass no plan that polls.
    if (LongWorkStopRequested())
      throw EAbort();
    MergeInOrder(Result, ScanPlans(Task, Run, Work));
  }
  return Result;
}

// ---------------------------------------------------------------------------

// Finite costs: the plans that can be the first to overflow, then the plans
// before it that can be the cheapest (see the top of the file), counted in
// numbers of Limbs words.
template <std::size_t Limbs>
TScan ScanWhatMattersIn(const TTransportTask& Task, TAmount11Range Range, const std::array<TCostBits, 4>& Costs,
                        const TScale& Scale, TCheapestPlanWork& Work)
{
  using TNumber = TFixed<Limbs>;
  using TLine = TLinear<Limbs>;
  const TExactTotals<Limbs> Totals(Task, Range, Costs, Scale);
  const TLine& Exact = Totals.Exact;
  const TLine& Magnitude = Totals.Magnitude;
  const int Slope = Exact.Slope.Sign();
  // Before the overflow test, which cannot tell a total just below H from one
  // past it without scanning.
  if (Slope == 0 && !Totals.NothingRounds && EveryTotalRoundsAlike(Totals, Range, Scale))
    return ScanPlans(Task, {Range.Last, Range.Last}, Work);

  TScan Scanned;  // of the runs scanned so far, while they follow on from the first plan
  std::int64_t ScannedTo = Range.First - 1;
  TAmount11Range Open = Range;  // the plans before the first overflow
  std::exception_ptr Overflow;
  if (Scale.MayOverflow) {
    // When nothing rounds the test is exact; otherwise it is |E| -+ 2^-61 M
    // against H, times 2^61.
    const TNumber Half = TNumber::PowerOfTwo(1024 - Scale.Unit) - TNumber::PowerOfTwo(970 - Scale.Unit);  // H
    const std::int64_t Factor = Totals.NothingRounds ? 1 : std::int64_t{1} << 61;
    const TLine Slack = Totals.NothingRounds ? TLine{} : Magnitude;
    const TLine Limit{Half * Factor, TNumber()};
    const TLine Up = Exact * Factor - Limit, Down = Exact * -Factor - Limit;
    const TAmount11Range MayUp = WhereNonNegative(Up + Slack, Range), MayDown = WhereNonNegative(Down + Slack, Range);
    const TAmount11Range SureUp = WhereNonNegative(Up - Slack, Range), SureDown = WhereNonNegative(Down - Slack, Range);
    std::int64_t FirstSure = Range.Last + 1;
    for (const TAmount11Range& Sure : {SureUp, SureDown})
      if (!Sure.Empty())
        FirstSure = std::min(FirstSure, Sure.First);
    // Those that may overflow before the first that surely does (the two sets
    // are disjoint: |E| cannot lie near both H and -H), in order, then that one.
    std::vector<TAmount11Range> MayFail;
    for (const TAmount11Range& May : {MayUp, MayDown})
      if (const TAmount11Range Before = Intersection(May, {Range.First, FirstSure - 1}); !Before.Empty())
        MayFail.push_back(Before);
    std::sort(MayFail.begin(), MayFail.end(), [](auto A, auto B) { return A.First < B.First; });
    if (FirstSure <= Range.Last)
      MayFail.push_back({FirstSure, FirstSure});

    for (const TAmount11Range& Run : MayFail) {
      const TScan Scan = ScanPlans(Task, Run, Work);
      const bool FollowsOn = Run.First == ScannedTo + 1;
      if (FollowsOn) {
        MergeInOrder(Scanned, Scan);
        ScannedTo = Run.Last;
      }
      if (Scan.Error) {
        if (FollowsOn)
          return Scanned;  // every plan before the overflow has been looked at
        Overflow = Scan.Error;
        Open.Last = Scan.ErrorAt - 1;
        break;
      }
    }
  }

  // The cheapest before it.
  TAmount11Range Candidates = Open;
  if (Open.Empty()) {
    Candidates = {};
  } else if (Slope == 0 && Totals.NothingRounds) {
    Candidates.First = Open.Last;  // all totals equal: the last plan is kept
  } else if (Slope != 0) {
    // Keep a plan while |s| * (distance from the cheapest end) <= 2 B(end) -+ k t * distance,
    // k = 2^-53 + 2^-60 = 129 * 2^-60; times 2^60.
    const std::int64_t End = Slope > 0 ? Open.First : Open.Last;
    const TNumber TwiceBound = Magnitude.At(End) * (2 * 129);
    const TNumber Rise = (Slope > 0 ? Exact.Slope : -Exact.Slope) * (std::int64_t{1} << 60) -
                         Magnitude.Slope * (Slope > 0 ? 129 : -129);
    // TwiceBound - Rise * |a - End| >= 0.
    Candidates = WhereNonNegative(TLine::Through(End, TwiceBound, Slope > 0 ? -Rise : Rise), Open);
  }
  TScan Result;
  if (!Candidates.Empty())
    Result = Slope == 0 && !Totals.NothingRounds ? ScanLevel(Task, Candidates, Totals, Work)
                                                  : ScanPlans(Task, Candidates, Work);
  if (!Result.Error) {
    Result.Error = Overflow;
    Result.ErrorAt = Open.Last + 1;
  }
  return Result;
}

// The same, in numbers just wide enough for the task's costs.
TScan ScanWhatMatters(const TTransportTask& Task, TAmount11Range Range, TCheapestPlanWork& Work)
{
  const std::array<TCostBits, 4> Costs = {TCostBits(Task.Cost11), TCostBits(Task.Cost12), TCostBits(Task.Cost21),
                                          TCostBits(Task.Cost22)};
  const TScale Scale(Costs);
  if (Scale.Bits <= 4 * 64)
    return ScanWhatMattersIn<4>(Task, Range, Costs, Scale, Work);
  if (Scale.Bits <= 8 * 64)
    return ScanWhatMattersIn<8>(Task, Range, Costs, Scale, Work);
  if (Scale.Bits <= 20 * 64)
    return ScanWhatMattersIn<20>(Task, Range, Costs, Scale, Work);
  return ScanWhatMattersIn<36>(Task, Range, Costs, Scale, Work);  // 2304 bits: costs span at most 2098
}

} // namespace

unsigned SetCheapestPlanThreads(unsigned Threads) { return ThreadsAllowed.exchange(Threads); }

bool FindCheapestPlan(const TTransportTask& Task, TTransportPlan& Cheapest, TCheapestPlanWork* Work)
{
  // As every search does, on every thread it runs on (the helpers below).
  SetUpFloatingPoint();
  TCheapestPlanWork Unused;
  TCheapestPlanWork& Done = Work ? *Work : Unused;
  const TAmount11Range Range = BalancedAmount11Range(Task);
  if (Range.Empty())
    return false;
  const TScan Result = PlanSearchDetail::FiniteCosts(Task) ? ScanWhatMatters(Task, Range, Done)
                                                           : ScanPlans(Task, Range, Done);
  if (Result.Found())
    Cheapest = Result.Cheapest;
  if (Result.Error)
    std::rethrow_exception(Result.Error);
  return Result.Found();
}
