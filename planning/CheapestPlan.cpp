#include "planning/CheapestPlan.h"

#include "planning/PlanSearch.h"
#include "planning/ScanPool.h"
#include "text/Errors.h"
#include "numbers/BitCast.h"
#include "numbers/ExtendedCore.h"
#include "numbers/FloatingPoint.h"
#include "runtime/LongWork.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <limits>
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
//    R12 and S2 = R(S1) + R21 (R: rounded), lie within m1 = h11 + h12 and m2
//    = m1 + h(S1) + h21 of L1 and L2, h being the most a rounding moves its
//    input: half the last place it keeps, or 0 where it is exact.
//    A rounding is exact over a run of plans when every input is a multiple
//    of 2^g, g its grain, and either below 2^(64+g) in magnitude or of one
//    class with p <= g: either way the input has at most 64 bits from its top
//    down to its grain. A product is its amount times its cost, so its grain
//    is the cost's lowest bit; a sum's is the lesser of its operands' grains,
//    where a value rounded at p has grain p. So a product whose step is a
//    multiple of its kept place takes every value exactly, and so does the sum
//    a X + (Q - a) X = Q X of two such, however near a power of two it lies.
//    Take a run of plans A..B where each of these six roundings is exact over
//    it or has one class over it: a product's at A and at B (so at every plan
//    between: products are monotone, classes intervals), a sum's Lj widened
//    by mj at both ends. (The test passes for every part of a run that passes
//    it, with the same outcome for each rounding.) Take q with 2^q step a
//    multiple of 2^(p+1) for each of these roundings that is not exact and
//    has a nonzero step. Then for plans a and a + 2^q of the run: each
//    product moves by 2^q w_i, within its class where it rounds, is rounded
//    with the same error (0 where exact), and so moves by exactly 2^q w_i;
//    then S1 does the same (or stays, with a zero step), then S2, and the
//    last sum moves by 2^q s = 0: both plans have the same total. Every total of the run thus comes again 2^q
//    plans later while the run lasts: the least total of the run is the least
//    of its last 2^q plans, and the last plan with that total lies among
//    them (another 2^q on would tie with it). Keeping the cheapest of those
//    2^q plans keeps the plan that keeping the cheapest of the run keeps,
//    with the total the search gives it; the runs of a range, merged in order
//    as the parts of a split scan are, give the answer of the range.
//    (Totals compare as values, -0 equal to +0, as <= sees them.) The runs
//    are found from the ends' classes, from the last plan back, each as long
//    as it goes (a run that passes the test passes it in every part, so
//    bisection finds its first plan), only as far back as the search goes
//    (8); a plan where a class is not sure, and a run shorter than 2^q, is
//    scanned.
// 8. The lowest total first. Rounding to double is monotone (x <= y gives
//    round(x) <= round(y)), so where every X of some plans is at least a
//    number Z of units, every total of them is at least v = round(Z), and a
//    plan whose total is v is a cheapest: the last of them is the one kept.
//    So a scan from the last plan back may stop at the first stretch that
//    holds a total v: the stretch's cheapest, the later of equals, is the
//    last plan with total v. (Totals compare as values, -0 equal to +0.) Where no total is v,
//    every X is past theta(v), the largest whole number of units that rounds
//    to v or below, and so every total is at least the next double, round(
//    theta(v) + 1). The doubles are worked out exactly in units: the grain
//    2^k and d as in 6; theta(v) is v plus half the gap to the next double
//    up, less one unit where v is odd (a tie goes to the even one); for v < 0
//    by symmetry, the gap below |v| being half as wide where |v| is a power
//    of two. The scans are batches of 256 plans, four times as many each
//    time up to 2^26, each batch split across the cores; where rounding Z
//    may overflow, nothing can stop one, and everything is one batch.
//    Without slope, Z comes from 6: every X > E - 2^-62 D, a whole number of
//    units, so X >= floor((2^62 E - D) / 2^62) + 1. The last plan of a run
//    whose total is v lies among its last 2^q plans (7), so the runs' tails
//    and the stretches 7 scans, taken from the last back, are enough.
//    With a slope: by 1, |X - E| <= g4 M < 2^-62 (1 + 2^-61) M, so 2^123 X >=
//    Low(a) = 2^123 E - (2^61 + 1) M, linear in a, and Z is the lesser of
//    ceil(Low / 2^123) at the two ends of the plans 3 leaves. A plan's total
//    is v or below only where Low(a) <= 2^123 theta(v): an interval at the
//    end where Low is least. It is scanned from its last plan back; failing
//    that, the next double's interval, which holds it, the plans scanned
//    before counted by their cheapest; the totals of the plans 3 leaves lie
//    within a few doubles (2B) of one another, and after four doubles the
//    rest is scanned outright.
// 9. Cells. Take a run of 7 and, of its products that round, the one that
//    rounds at the highest place, of cost c = Odd 2^t up to its sign. Call
//    the products of cost +-c tracked (rounding or not) and the others
//    foreign. Let K be the largest p + 1 of the tracked products and of the
//    two sums that round, Q = K - t, and r(a) = (a Odd) mod 2^Q the plan's
//    residue, so that c a = 2^t r(a) + k(a) 2^K for a whole k(a). A tracked
//    product is P = Base + sign c a = [P] + sign k 2^K, [P] = Base + sign
//    2^t r, sign = +-1 (its direction times its cost's sign). Write every
//    value v formed at a plan as v = [v] + L k 2^K + F(a): L the sum of the
//    signs of the tracked products in it, F(a) the exact values of its
//    foreign ones. A rounding at p < K keeps that form: L k 2^K is a multiple
//    of 2^(p+1) and the class is the run's, so round(v) = round([v] + F(a)) +
//    L k 2^K. Over a stretch I of residues, [v] is known to lie between two
//    lines in r (given at I's ends), and F is a line in Amount11 whose range
//    over the run is known, with a margin of h for each foreign product that
//    rounds:
//      - a tracked product: [P] exactly; where it rounds, the grid point if
//        [P] over I lies strictly between two midpoints of its grid, else
//        [P] widened by h;
//      - a foreign product: [v] = 0 and F its exact line, with its margin;
//      - a sum: its operands' lines, F and margins added; where it rounds,
//        the grid point if the band [v] + F, over I and the run, lies
//        strictly between two midpoints (F and the margins are lost in it),
//        else the band widened by h. A band of one number on a midpoint
//        rounds to the even one (L k 2^K / 2^p is even).
//    The last sum's input is [x] + F, as N, the sum of the signs of all the
//    tracked products, is 0 (checked). Where that band lies in one binade of
//    65 bits or more and strictly between two midpoints, every plan whose
//    residue lies in I has the total that grid point rounds to; where it
//    lies below 2^64 in magnitude the sum is exact, and where the band's ends
//    round to one double every such plan has that total. Then I is a cell of
//    one known total. A stretch that is not a cell is split at the ties of
//    the tracked products inside it (where [P] lies on a midpoint, one
//    residue in 2^(p - t)) when there are 8 or fewer, else halved; a single
//    residue whose band still spans a midpoint (only foreign values can make
//    one) gives the run up. Of the cells of the least total that hold plans
//    of the run, the last such plan is the run's answer (the later of
//    equals), and the only one asked of the search, whose total must be the
//    cell's (else the run is scanned). The last plan of A..B with a residue
//    in [lo, hi] is B - j for the least j >= 0 with (b + j w) mod 2^Q in [lo,
//    hi], b = r(B) and w = -Odd: shifted by b, the least j with (w j) mod M
//    in [L, R], which is ceil(L / w) where that multiple of w is at most R,
//    and otherwise the least j reaching L + M y for the least y >= 1 with
//    (M y) mod w in [w - R mod w, w - L mod w] (no multiple of w lies in [L,
//    R]): the same problem for (M mod w, w), as in Euclid's algorithm. A
//    run's cells are looked for where the looks at its stretches cost less
//    than a scan of its tail, a look counted as 512 plans on every thread.
// 10. Two tracked costs, best first. Take a run of 7 whose products that
//    round have two costs: after c, the cost of the product that rounds at
//    the highest place among the others, c' = Odd' 2^t', is tracked too when
//    the signs of its products cancel (N' = 0), with its own residue r'(a) =
//    (a Odd') mod 2^Q', Q' = K - t' (K as in 9, over the products of both).
//    Then c' a = 2^t' r' + k' 2^K as well, every value formed is [v] + (L k +
//    L' k') 2^K + F(a), with [v] a function of (r, r'), and a rounding at p <
//    K keeps that form as in 9. Over a rectangle I x J of residues each value
//    is known to lie between two lines in r over I plus two lines in r' over
//    J (a tracked product's [P] is a line in its own residue; the sums add
//    them), plus F with its margins; a rounding either maps the whole band to
//    one grid point or moves it by at most h, as in 9. The last sum's input is
//    the value X itself (N = N' = 0), and rounding to 64 bits and then to a
//    double are both monotone, so every plan of the run with residues in the
//    rectangle has a total between the doubles that the band's two ends
//    round to (through 64 bits first): one double where the two agree.
//    A rectangle holds a plan only if its residues go together: with Q >= Q'
//    (else the other way round), r fixes a mod 2^Q, so r' = (Lambda r) mod
//    2^Q', Lambda = Odd' / Odd mod 2^Q', and I x J holds a plan only if some
//    x in I has (Lambda x) mod 2^Q' in J: the least j with (Lambda j) mod
//    2^Q' in J - Lambda I.first (one or two intervals) is at most |I| - 1.
//    Rectangles that fail are dropped. (With one tracked cost, J = {0}.)
//    The rectangles are taken best first, the least lower bound first (a
//    part's bounds are narrowed to its whole's, which hold for its plans too;
//    a part whose bounds leave nothing between them holds no plan). Let T be
//    the least lower bound left. Every rectangle of bound T is split, at the
//    ties of one axis's tracked products when 8 or fewer, else in halves
//    along the axis whose products move most across it, until each is known
//    to have the one total T or has a larger bound; a single pair of
//    residues left open (only foreign values can leave one) gives the run
//    up. Then every plan of the run outside the known rectangles has a total
//    above T, and every plan inside has T: if one of them holds a plan of the
//    run, T is the run's least total and the last such plan the run's
//    answer (asked of the search, whose total must be T, as in 9); if none
//    does, they are dropped and the next least bound is taken.
//    The last plan of a rectangle: with one axis as in 9; with two, the
//    plans whose residue on the axis of the smaller share lies in its
//    stretch, from the last back, the other residue tested at each. Going
//    back one plan moves r by w = -Odd mod 2^Q. For a stretch [lo, lo + l],
//    0 < l < 2^Q - 1, and x = r - lo, let j+ be the least j >= 1 with (j w)
//    mod 2^Q = d+ in [1, l], and j- the least with (j w) mod 2^Q = 2^Q - e-,
//    e- in [1, l] (both exist, as j w runs through every residue, and j+ + j-
//    <= 2^Q, as 2^Q - j+ is a j of the second kind). From x in [0, l] the
//    next plan back in the stretch is j+ on when x + d+ <= l, else j- on when
//    x >= e-, else j+ + j- on (x + d+ - e-), the shorter of j+, j- tried
//    first when both would do. Proof, for j+ < j-: no j < j- moves by -l..-1;
//    a j < j- moving by 1..l moves by d+ or more, else j - j+ would move by
//    -l..-1; so nothing before j+ reaches the stretch, and nothing between
//    j+ and j- does when x + d+ > l. For j- < j < j+ + j-, a move by 1..l
//    less than d+ would make j - j+ (in 1..j- - 1) move by -l..-1, and one by
//    -l..-1 of less than e- would make j - j- (in 1..j+ - 1) move by 1..l;
//    so with x + d+ > l and x < e- nothing reaches it, and j+ + j- does:
//    x + d+ - e- lies in [1, l]. For j- < j+ the same with the two sides
//    swapped. A stretch of one residue comes again every 2^Q plans, one of
//    every residue every plan.
// The inequalities, multiplied by 2^60, 2^61, 2^62 or 2^123, compare
// integers, worked out exactly below: numbers of units of the finest grain of
// the task's costs (at most 2^970, so that H is whole). So the same plans are
// ruled out on every machine. Of the extended arithmetic the argument needs only its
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
    // Inlined by force: where exceptions are lowered to JavaScript (the
    // WebAssembly build), a call left inside this try block goes out to
    // JavaScript and back: here once a plan, which made a split scan's plan
    // take two to three times as long there.
    SearchPlanRange(Task, Range, [&](const TTransportPlan& Plan) __attribute__((always_inline)) {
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

// The cheapest of each of Pieces (in order, apart), scanned together: split
// across the cores where they hold enough plans between them. Where a
// piece's scan ends in an error, those of the pieces after it are not
// complete (nothing after an error is needed).
std::vector<TScan> ScanPieces(const TTransportTask& Task, const std::vector<TAmount11Range>& Pieces,
                              TCheapestPlanWork& Work)
{
  std::int64_t Plans = 0;
  for (const TAmount11Range& Piece : Pieces)
    Plans += Piece.Count();
  Work.Evaluated += Plans;
  std::vector<TScan> Result(Pieces.size());
  const unsigned Cores = ThreadsToUse();
  if (Plans < PlansWorthSplitting || Cores == 1) {
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
      // A piece shorter than the poll's stride may pass no plan that polls.
      if (LongWorkStopRequested())
        throw EAbort();
      Result[I] = ScanPart(Task, Pieces[I], [] { return false; });
      if (Result[I].Error)
        break;
    }
    return Result;
  }

  // Parts are handed out one at a time to whichever thread is free, several
  // per thread, so that a busy core delays the whole by one part at most;
  // none so small that starting it costs more than a fraction of it.
  const std::int64_t PlansPerPart =
      std::clamp<std::int64_t>(Plans / (std::int64_t{Cores} * 8), std::int64_t{1} << 16, std::int64_t{1} << 22);
  struct TPart {
    std::size_t Piece;
    TAmount11Range Plans;
  };
  std::vector<TPart> PartList;
  for (std::size_t I = 0; I < Pieces.size(); ++I)
    for (std::int64_t From = Pieces[I].First; From <= Pieces[I].Last; From += PlansPerPart)
      PartList.push_back({I, {From, std::min(Pieces[I].Last, From + PlansPerPart - 1)}});
  const auto Parts = static_cast<std::int64_t>(PartList.size());
  std::vector<TScan> Scans(PartList.size());
  std::atomic<std::int64_t> NextPart{0};
  std::atomic<std::int64_t> FirstFailed{Parts};  // no part after it is needed
  std::atomic<bool> Stopped{false};
  auto ScanParts = [&] {
    for (;;) {
      const std::int64_t Part = NextPart.fetch_add(1);
      if (Part >= Parts || Part > FirstFailed.load() || Stopped.load())
        return;
      // A part shorter than the poll's stride may pass no plan that polls.
      if (LongWorkStopRequested()) {
        Stopped = true;
        return;
      }
      try {
        TScan& Scan = Scans[static_cast<std::size_t>(Part)];
        Scan = ScanPart(Task, PartList[static_cast<std::size_t>(Part)].Plans,
                        [&] { return FirstFailed.load(std::memory_order_relaxed) < Part; });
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
    // The pool's helpers set up the floating point as they start (a new
    // thread does not inherit the x87 set-up: a Windows thread starts at
    // 53-bit precision), and the totals depend on it. Fewer helpers than
    // asked for (none could be started) share the parts among fewer threads.
    const unsigned Threads = static_cast<unsigned>(std::min<std::int64_t>(Cores, Parts));
    const unsigned Helpers = SplitScanPool().Run(Threads - 1, ScanParts);
    Work.Threads = std::max(Work.Threads, Helpers + 1);
  }
  if (Stopped)
    throw EAbort();
  for (std::size_t Part = 0; Part < PartList.size(); ++Part)
    MergeInOrder(Result[PartList[Part].Piece], Scans[Part]);
  return Result;
}

TScan ScanPlans(const TTransportTask& Task, TAmount11Range Range, TCheapestPlanWork& Work)
{
  if (Range.Count() < PlansWorthSplitting || ThreadsToUse() == 1) {
    // The common case, without the pieces' lists.
    Work.Evaluated += Range.Count();
    return ScanPart(Task, Range, [] { return false; });
  }
  return ScanPieces(Task, {Range}, Work).front();
}

// Keeping the cheapest from the last plan back (see 8): the plans are given
// from the last back, and scanned in batches of 256 plans, four times as many
// each time up to 2^26, so that a total of Lowest near the end is met at
// once and long scans are soon split across the cores. Every plan's total
// must be at least Lowest: the first batch that holds a total of Lowest has
// the answer, in the last of its pieces that does (that piece's cheapest, the
// later of equals, is the last plan with total Lowest). Where no plan can
// stop it, Lowest is minus infinity and everything is scanned in one batch.
class TBackwardScan {
public:
  TBackwardScan(const TTransportTask& Task, double Lowest, TCheapestPlanWork& Work)
      : Task(Task), Lowest(Lowest), Work(Work),
        Batch(Lowest == -std::numeric_limits<double>::infinity() ? std::numeric_limits<std::int64_t>::max() : 256)
  {
  }

  // The plans of Region, which lie before all given so far; true when the
  // answer is found.
  bool Add(TAmount11Range Region)
  {
    while (!Region.Empty()) {
      const std::int64_t Take = std::min(Region.Count(), Batch - Pending);
      Pieces.push_back({Region.Last - Take + 1, Region.Last});
      Region.Last -= Take;
      Pending += Take;
      if (Pending == Batch && Flush())
        return true;
    }
    return false;
  }
  // The cheapest of plans that lie before all given so far, already found.
  bool AddScanned(const TScan& Scan)
  {
    if (Flush())
      return true;
    Backward.push_back(Scan);
    return Holds(Scan);
  }
  // Scans what is left; true when the answer is found.
  bool Finish() { return Flush(); }

  // When one was: the answer; else what keeping the cheapest of every plan
  // given keeps.
  TScan Result() const
  {
    if (!Backward.empty() && Holds(Backward.back()))
      return Backward.back();
    TScan Merged;
    for (auto Scan = Backward.rbegin(); Scan != Backward.rend(); ++Scan)
      MergeInOrder(Merged, *Scan);
    return Merged;
  }

private:
  const TTransportTask& Task;
  double Lowest;
  TCheapestPlanWork& Work;
  std::int64_t Batch;
  std::int64_t Pending = 0;            // plans in Pieces
  std::vector<TAmount11Range> Pieces;  // from the last back
  std::vector<TScan> Backward;         // the scans so far, from the last back

  bool Holds(const TScan& Scan) const { return Scan.Found() && Scan.Cheapest.TotalCost <= Lowest; }
  bool Flush()
  {
    if (Pieces.empty())
      return false;
    if (Pending > StrideBack && (Pending < PlansWorthSplitting || ThreadsToUse() == 1))
      return FlushOnOneThread();
    const std::vector<TAmount11Range> InOrder(Pieces.rbegin(), Pieces.rend());
    const std::vector<TScan> Scans = ScanPieces(Task, InOrder, Work);
    Pieces.clear();
    Pending = 0;
    Batch = Batch > (std::int64_t{1} << 26) / 4 ? std::max(Batch, std::int64_t{1} << 26) : 4 * Batch;
    for (auto Scan = Scans.rbegin(); Scan != Scans.rend(); ++Scan) {
      Backward.push_back(*Scan);
      if (Holds(*Scan))
        return true;
    }
    return false;
  }
  // Where one thread scans a long batch anyway, it does so from the last plan
  // back in stretches of StrideBack: these are pieces too, so the first that
  // holds a total of Lowest has the answer as above, and the batch's plans
  // before it are not looked at (a batch four times the last could cost
  // nearly four times the plans after the answer). No scan here meets an
  // error: every plan given lies before the first whose total may overflow.
  static constexpr std::int64_t StrideBack = std::int64_t{1} << 16;
  bool FlushOnOneThread()
  {
    constexpr std::int64_t Stride = StrideBack;
    const std::vector<TAmount11Range> FromTheLast = std::move(Pieces);
    Pieces.clear();
    Pending = 0;
    Batch = Batch > (std::int64_t{1} << 26) / 4 ? std::max(Batch, std::int64_t{1} << 26) : 4 * Batch;
    TScan After;  // of the stretches after the one being scanned, none holding
    bool Any = false;
    for (TAmount11Range Piece : FromTheLast)
      while (!Piece.Empty()) {
        const TAmount11Range Stretch{std::max(Piece.First, Piece.Last - Stride + 1), Piece.Last};
        Piece.Last = Stretch.First - 1;
        if (LongWorkStopRequested())
          throw EAbort();
        TScan Scan = ScanPlans(Task, Stretch, Work);
        if (Holds(Scan)) {
          if (Any)
            Backward.push_back(After);
          Backward.push_back(Scan);
          return true;
        }
        MergeInOrder(Scan, After);
        After = Scan;
        Any = true;
      }
    if (Any)
      Backward.push_back(After);
    return false;
  }
};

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
  int SlopedBits = 0;    // the same with the lines of 8 for a slope
  int RunBits = 0;       // the same for the runs and cells of a task without slope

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
    // whenever they are formed (Top > 991); the lines of 8 for a slope,
    // 2^123 E - (2^61 + 1) M and 2^123 theta less that, below 2^(C + 161).
    // (Those of 8 and 9 without slope, 2^62 E and the values of a cell, stay
    // below 2^(C + 100).) The runs of 7 and the cells of 9 and 10 need far
    // less, so they are worked out in numbers of RunBits: they form the
    // products and partial sums at a run's ends and at the ends of a cell's
    // stretches (the exact ones below M < 2^(C + 34); a tracked product's
    // [P] is its Base, below 2^(C + 32), plus at most 2^K, K <= C + 35 - 63),
    // those widened by margins of half a place each (at most the value
    // again) or rounded to a grid point or a double (no further than that),
    // and the powers of two 2^(64 + g) of 7, g a cost's lowest bit or a place
    // kept, below C in either case: all below 2^(C + 66) in magnitude, so
    // C + 67 bits with the sign hold them, and C + 71 leave room to spare.
    Bits = Top - Unit + 101;
    SlopedBits = Top - Unit + 165;
    RunBits = Top - Unit + 71;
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
  // The value times 2^Bits (which must fit).
  TFixed ShiftedLeft(int Bits) const
  {
    TFixed Result;
    const auto Words = static_cast<std::size_t>(Bits / 64);
    const int Rest = Bits % 64;
    for (std::size_t I = Limbs; I-- > Words;) {
      Result.Limb[I] = Limb[I - Words] << Rest;
      if (Rest != 0 && I > Words)
        Result.Limb[I] |= Limb[I - Words - 1] >> (64 - Rest);
    }
    return Result;
  }
  // A signed value over 2^Bits, rounded down (toward minus infinity).
  TFixed FloorShiftedRight(int Bits) const
  {
    if (Sign() >= 0)
      return ShiftedRight(Bits);
    return -((-*this + PowerOfTwo(Bits) - PowerOfTwo(0)).ShiftedRight(Bits));
  }
  bool Bit(int At) const { return At >= 0 && ((Limb[static_cast<std::size_t>(At / 64)] >> (At % 64)) & 1) != 0; }
  // The lowest 64 bits of a value >= 0.
  std::uint64_t Low64() const { return Limb[0]; }
  // Roughly: the value is about the result times 2^Exponent (its leading 64
  // bits, rounded to a double).
  double Leading(int& Exponent) const
  {
    const TFixed Size = Magnitude();
    Exponent = std::max(Size.BitLength() - 64, 0);
    const double Top = static_cast<double>(Size.ShiftedRight(Exponent).Low64());
    return Sign() < 0 ? -Top : Top;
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

// Of Low..High, the plan nearest Root on the side where the line holds.
inline std::int64_t GuessedRoot(double Root, bool Rising, std::int64_t Low, std::int64_t High)
{
  if (!(Root > static_cast<double>(Low)))
    return Low;
  if (!(Root < static_cast<double>(High)))
    return High;
  return std::clamp(static_cast<std::int64_t>(Rising ? std::ceil(Root) : std::floor(Root)), Low, High);
}

// The plans of Within where Line >= 0: an interval at one end, as the line
// is monotone.
//
// Found by halving [Fails, Holds], a plan where the line fails and one where
// it holds, at the interval's two ends: as the line is monotone, every plan
// probed between them either holds (and every plan past it on Holds' side
// does too) or fails (and so does every plan on Fails' side), so whichever
// plans are probed, and in whatever order, the two close in on the one
// boundary. The first probe is a guess, the root -Base / Slope from the two
// numbers' leading 64 bits in doubles, a few units of 2^-53 of its size off
// (within a plan of the boundary wherever that lies inside the range, whose
// plans are below 2^32); then plans 1, 2, 4, ... further on from it, toward
// the other end, until one lands on the other side; then halving. A guess
// that is far off costs probes, never the answer.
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
  auto Between = [&](std::int64_t Plan) { return std::min(Holds, Fails) < Plan && Plan < std::max(Holds, Fails); };
  if (Holds - Fails > 1 || Fails - Holds > 1) {
    const std::int64_t Low = std::min(Holds, Fails) + 1, High = std::max(Holds, Fails) - 1;
    std::int64_t Guess = Rising ? Low : High;  // a level line holds everywhere
    if (Line.Slope.Sign() != 0) {
      int BaseExponent = 0, SlopeExponent = 0;
      const double Base = Line.Base.Leading(BaseExponent), Slope = Line.Slope.Leading(SlopeExponent);
      Guess = GuessedRoot(std::ldexp(-Base / Slope, BaseExponent - SlopeExponent), Rising, Low, High);
    }
    std::int64_t Last = Guess;
    const bool GuessHolds = Line.At(Guess).Sign() >= 0;
    (GuessHolds ? Holds : Fails) = Guess;
    for (std::int64_t Step = 1;; Step *= 2) {
      const std::int64_t Toward = GuessHolds ? Fails : Holds;
      const std::int64_t Next = Toward > Last ? Last + Step : Last - Step;
      if (!Between(Next))
        break;
      if ((Line.At(Next).Sign() >= 0) != GuessHolds) {
        (GuessHolds ? Fails : Holds) = Next;
        break;
      }
      (GuessHolds ? Holds : Fails) = Next;
      Last = Next;
    }
  }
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

// Doubles as numbers of units (see 8 below). Of a magnitude of N bits, the
// last place a double keeps, 2^Grain: 53 bits, or the subnormals' 2^-1074.
inline int DoubleGrain(int Length, int Unit) { return std::max(Length - 53, -1074 - Unit); }

// The double nearest X, ties to the even one; |X| must round below 2^1024.
template <std::size_t Limbs>
TFixed<Limbs> RoundToDouble(const TFixed<Limbs>& X, int Unit)
{
  using TNumber = TFixed<Limbs>;
  const TNumber Size = X.Magnitude();
  const int Grain = DoubleGrain(Size.BitLength(), Unit);
  if (Grain <= 0)
    return X;  // a whole number of units below 2^(53 + Grain): a double already
  const TNumber Down = Size.ClearedBelow(Grain), Rest = Size - Down, Half = TNumber::PowerOfTwo(Grain - 1);
  const bool Up = Half < Rest || (Rest == Half && Size.Bit(Grain));
  const TNumber Rounded = Up ? Down + TNumber::PowerOfTwo(Grain) : Down;
  return X.Sign() < 0 ? -Rounded : Rounded;
}

// The largest whole number of units that rounds to a double <= V, for V a
// double (at most DBL_MAX in magnitude).
template <std::size_t Limbs>
TFixed<Limbs> LargestRoundingTo(const TFixed<Limbs>& V, int Unit)
{
  using TNumber = TFixed<Limbs>;
  if (V.Sign() >= 0) {
    // Up to the midpoint with the next double, V + 2^Grain; the midpoint
    // itself when V is the even one of the two.
    const int Grain = DoubleGrain(V.BitLength(), Unit);
    if (Grain <= 0)
      return V;  // V + 1 is a double too
    return V + TNumber::PowerOfTwo(Grain - 1) - (V.Bit(Grain) ? TNumber::PowerOfTwo(0) : TNumber());
  }
  // Rounding is odd: round(X) <= -W exactly when round(-X) >= W. The double
  // below W lies 2^Below under it, half as far when W is a power of two; the
  // least -X rounding to W or above is the midpoint, or one past it when W is
  // the odd one of the two.
  const TNumber W = -V;
  const int Length = W.BitLength();
  const int Grain = DoubleGrain(Length, Unit);
  const int Below = W.LowestBit() == Length - 1 ? DoubleGrain(Length - 1, Unit) : Grain;
  if (Below <= 0)
    return V;
  return V + TNumber::PowerOfTwo(Below - 1) - (W.Bit(Grain) ? TNumber::PowerOfTwo(0) : TNumber());
}

// A double held as a number of units, as a double.
template <std::size_t Limbs>
double ToDouble(const TFixed<Limbs>& V, int Unit)
{
  const TFixed<Limbs> Size = V.Magnitude();
  const int Shift = std::max(Size.BitLength() - 53, 0);
  const double Value = std::ldexp(static_cast<double>(Size.ShiftedRight(Shift).Low64()), Shift + Unit);
  return V.Sign() < 0 ? -Value : Value;
}

// What a total of at least Least units is at least: the double Least rounds
// to, or minus infinity when that rounding may overflow.
template <std::size_t Limbs>
double LowestDouble(const TFixed<Limbs>& Least, const TScale& Scale)
{
  using TNumber = TFixed<Limbs>;
  if (Scale.MayOverflow) {
    const TNumber Half = TNumber::PowerOfTwo(1024 - Scale.Unit) - TNumber::PowerOfTwo(970 - Scale.Unit);  // H
    if (!(Least.Magnitude() < Half))
      return -std::numeric_limits<double>::infinity();
  }
  return ToDouble(RoundToDouble(Least, Scale.Unit), Scale.Unit);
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

// What 7 found of each rounding before the last over a run: the place p it
// rounds at, or 0 where it is exact; products 11, 12, 21, 22, then S1, S2.
using TRunPlaces = std::array<int, 6>;

// For the plans First..Last of a task without slope: the q of 7 (their totals
// repeat every 2^q plans), or -1 when some rounding is not sure over them.
template <std::size_t Limbs>
int RepeatBits(const TExactTotals<Limbs>& Totals, std::int64_t First, std::int64_t Last, TRunPlaces* Places = nullptr)
{
  using TNumber = TFixed<Limbs>;
  constexpr int NoGrain = std::numeric_limits<int>::max();  // of a value that is 0 at every plan
  int Bits = 0;
  // A rounding whose inputs at the plans lie in [Low, High], all multiples of
  // 2^Grain, and move by Step from plan to plan: false when it is not sure;
  // else Half, the most it moves an input (half the last place kept, 0 when
  // it is exact), and Grain that of its results.
  std::size_t Next = 0;  // the rounding looked at
  auto Rounding = [&](const TNumber& Low, const TNumber& High, int& Grain, const TNumber& Step, TNumber& Half) {
    Half = TNumber();
    const std::size_t This = Next++;
    if (Places)
      (*Places)[This] = 0;
    if (Grain == NoGrain)
      return true;
    const TNumber Limit = TNumber::PowerOfTwo(64 + Grain);
    if (-Limit < Low && High < Limit)
      return true;  // at most 64 bits above the grain: exact
    const int Place = RoundingPlace(Low, High);
    if (Place < 0)
      return false;
    if (Place <= Grain)
      return true;  // the inputs are multiples of the last place kept: exact
    Half = TNumber::PowerOfTwo(Place - 1);
    Grain = Place;
    if (Places)
      (*Places)[This] = Place;
    if (Step.Sign() != 0)
      Bits = std::max(Bits, Place + 1 - Step.LowestBit());
    return true;
  };
  // [lowest, highest] of a line over the plans, widened by Margin.
  auto Over = [&](const TLinear<Limbs>& Line, const TNumber& Margin, TNumber& Low, TNumber& High) {
    const TNumber AtFirst = Line.At(First), AtLast = Line.At(Last);
    const bool Rising = AtFirst <= AtLast;
    Low = (Rising ? AtFirst : AtLast) - Margin;
    High = (Rising ? AtLast : AtFirst) + Margin;
  };
  std::array<TNumber, 4> Halves;
  std::array<int, 4> Grains{};
  for (std::size_t I = 0; I < 4; ++I) {
    const TLinear<Limbs>& Product = Totals.Products[I];
    // Amount times cost: a multiple of the cost's lowest bit.
    Grains[I] = Product.Slope.Sign() == 0 ? NoGrain : Product.Slope.LowestBit();
    TNumber Low, High;
    Over(Product, TNumber(), Low, High);
    if (!Rounding(Low, High, Grains[I], Product.Slope, Halves[I]))
      return -1;
  }
  // The sum formed last moves by nothing: no condition on it.
  TLinear<Limbs> Sum = Totals.Products[0];
  TNumber Margin = Halves[0];
  int Grain = Grains[0];
  for (std::size_t I = 1; I <= 2; ++I) {
    Sum = Sum + Totals.Products[I];
    Margin = Margin + Halves[I];
    Grain = std::min(Grain, Grains[I]);
    TNumber Low, High, Half;
    Over(Sum, Margin, Low, High);
    if (!Rounding(Low, High, Grain, Sum.Slope, Half))
      return -1;
    Margin = Margin + Half;
  }
  return Bits;
}

// The least X >= 0 with (Step X) mod Modulus in [Low, High], for 0 <= Low <=
// High < Modulus <= 2^62 and 0 <= Step < Modulus; -1 when there is none (see
// 9). A multiple of Modulus is looked for near one of Step, in turn.
std::int64_t LeastInRange(std::uint64_t Step, std::uint64_t Modulus, std::uint64_t Low, std::uint64_t High)
{
  using TWide = unsigned __int128;
  if (Low == 0)
    return 0;
  if (Step == 0)
    return -1;
  // Without wrapping: the least multiple of Step from Low on.
  const std::uint64_t Unwrapped = (Low + Step - 1) / Step;
  if (TWide{Step} * Unwrapped <= High)
    return static_cast<std::int64_t>(Unwrapped);
  // No multiple of Step lies in [Low, High]: Step X = Modulus Y + (a value
  // there) for the least Y >= 1 with (Modulus Y) mod Step in [-High, -Low]
  // mod Step, an interval of 1..Step-1, and then X is the least that reaches.
  const std::int64_t Wraps = LeastInRange(Modulus % Step, Step, Step - High % Step, Step - Low % Step);
  if (Wraps < 0)
    return -1;
  return static_cast<std::int64_t>((TWide{Modulus} * static_cast<std::uint64_t>(Wraps) + Low + Step - 1) / Step);
}

// The last Amount11 of Run whose residue (Amount11 * Odd) mod Modulus lies in
// [Low, High], or -1; Modulus a power of two up to 2^62, Odd odd.
std::int64_t LastInResidues(TAmount11Range Run, std::uint64_t Odd, std::uint64_t Modulus, std::uint64_t Low,
                            std::uint64_t High)
{
  using TWide = unsigned __int128;
  const std::uint64_t Mask = Modulus - 1;
  // From the last plan back: residues b, b - Odd, b - 2 Odd, ...
  const auto AtLast = static_cast<std::uint64_t>(TWide{static_cast<std::uint64_t>(Run.Last)} * Odd) & Mask;
  const std::uint64_t Step = (Modulus - (Odd & Mask)) & Mask;
  std::int64_t Back = 0;
  if (AtLast < Low || AtLast > High)
    Back = LeastInRange(Step, Modulus, (Low - AtLast) & Mask, (High - AtLast) & Mask);
  return Back < 0 || Back > Run.Last - Run.First ? -1 : Run.Last - Back;
}

// The last Amount11 after Run.First - 1 going back from Run.Last whose
// residue (Amount11 * Odd) mod Modulus lies in [Low, High], found again and
// again (see 10): the first by LastInResidues, each one before it by one of
// three gaps.
class TBackwardResidues {
public:
  TBackwardResidues(std::uint64_t Odd, std::uint64_t Modulus, std::uint64_t Low, std::uint64_t High)
      : Modulus(Modulus), Odd(Odd), Low(Low), Width(High - Low)
  {
    const std::uint64_t Mask = Modulus - 1;
    const std::uint64_t Back = (Modulus - (Odd & Mask)) & Mask;  // a plan back moves the residue by this
    if (Width == 0) {
      Forward = Modulus;  // one residue: every Modulus plans
      return;
    }
    if (Width == Mask) {
      Forward = 1;  // every residue
      return;
    }
    using TWide = unsigned __int128;
    // The least j >= 1 moving a residue forward by 1..Width, and back by 1..Width.
    Forward = static_cast<std::uint64_t>(LeastInRange(Back, Modulus, 1, Width));
    Backward = static_cast<std::uint64_t>(LeastInRange(Back, Modulus, Modulus - Width, Mask));
    Ahead = static_cast<std::uint64_t>(TWide{Forward} * Back & Mask);
    Behind = Modulus - static_cast<std::uint64_t>(TWide{Backward} * Back & Mask);
  }

  // The plan of Run with a residue in the stretch at or before Last, or -1.
  std::int64_t First(TAmount11Range Run)
  {
    const std::int64_t At = LastInResidues(Run, Odd, Modulus, Low, Low + Width);
    if (At >= 0)
      Shifted = (Residue(At, Odd, Modulus) - Low) & (Modulus - 1);
    return At;
  }
  // How far back the next one lies from the one found last.
  std::uint64_t Gap()
  {
    if (Width == 0 || Width == Modulus - 1)
      return Forward;
    // The shorter of the two first, where both would do.
    const bool Ahead1st = Forward < Backward;
    for (int Try = 0; Try < 2; ++Try) {
      if ((Try == 0) == Ahead1st) {
        if (Shifted + Ahead <= Width) {
          Shifted += Ahead;
          return Forward;
        }
      } else if (Shifted >= Behind) {
        Shifted -= Behind;
        return Backward;
      }
    }
    Shifted = Shifted + Ahead - Behind;
    return Forward + Backward;
  }

  static std::uint64_t Residue(std::int64_t Amount11, std::uint64_t Odd, std::uint64_t Modulus)
  {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(static_cast<std::uint64_t>(Amount11)) * Odd) &
           (Modulus - 1);
  }

private:
  std::uint64_t Modulus, Odd, Low, Width;
  std::uint64_t Forward = 0, Backward = 0;  // the two shorter gaps, in plans
  std::uint64_t Ahead = 0, Behind = 0;      // what they move the residue by, forward and back
  std::uint64_t Shifted = 0;                // the residue of the one found last, less Low
};

// The residues of one tracked cost (see 9 and 10): r = (Amount11 Odd) mod
// Modulus, the cost being Odd 2^Low up to its sign; an axis without a cost has
// the one residue 0.
struct TAxis {
  int Low = 0;
  std::uint64_t Odd = 1, Modulus = 1;
};

// Residues First..Last on each axis.
struct TRectangle {
  std::array<std::uint64_t, 2> First{}, Last{};
};

// The last plan of Run with residues in Cell, or -1; -2 where finding it would
// take more than Steps gaps (which are taken off Steps).
inline std::int64_t LastInCell(TAmount11Range Run, const std::array<TAxis, 2>& Axes, const TRectangle& Cell,
                               std::int64_t& Steps)
{
  using TWide = unsigned __int128;
  if (Axes[1].Modulus == 1)
    return LastInResidues(Run, Axes[0].Odd, Axes[0].Modulus, Cell.First[0], Cell.Last[0]);
  // Along the axis whose stretch is the smaller share of its residues, the
  // other's tested at each plan.
  const std::size_t Along =
      TWide{Cell.Last[0] - Cell.First[0] + 1} * Axes[1].Modulus <= TWide{Cell.Last[1] - Cell.First[1] + 1} * Axes[0].Modulus
          ? 0
          : 1;
  const std::size_t Tested = 1 - Along;
  const TAxis& Other = Axes[Tested];
  TBackwardResidues Plans(Axes[Along].Odd, Axes[Along].Modulus, Cell.First[Along], Cell.Last[Along]);
  std::int64_t At = Plans.First(Run);
  if (At < 0)
    return -1;
  std::uint64_t Residue = TBackwardResidues::Residue(At, Other.Odd, Other.Modulus);
  const std::uint64_t Mask = Other.Modulus - 1;
  for (;;) {
    if (Residue - Cell.First[Tested] <= Cell.Last[Tested] - Cell.First[Tested])
      return At;
    if (--Steps < 0)
      return -2;
    const std::uint64_t Gap = Plans.Gap();
    if (Gap > static_cast<std::uint64_t>(At - Run.First))
      return -1;
    At -= static_cast<std::int64_t>(Gap);
    Residue = (Residue - static_cast<std::uint64_t>(TWide{Gap} * Other.Odd)) & Mask;
  }
}

// A value formed at the plans whose residues lie in a rectangle (see 9 and
// 10): its part in each axis's residue lies between two lines over that
// axis's stretch, given at its first and last residue; the foreign products
// add their exact line in Amount11 and, where they round, a margin.
template <std::size_t Limbs>
struct TCellValue {
  using TNumber = TFixed<Limbs>;
  std::array<TNumber, 2> LowAtFirst, LowAtLast, HighAtFirst, HighAtLast;
  TLinear<Limbs> Foreign;
  TNumber ForeignMargin;

  friend TCellValue operator+(const TCellValue& A, const TCellValue& B)
  {
    TCellValue Sum;
    for (std::size_t I = 0; I < 2; ++I) {
      Sum.LowAtFirst[I] = A.LowAtFirst[I] + B.LowAtFirst[I];
      Sum.LowAtLast[I] = A.LowAtLast[I] + B.LowAtLast[I];
      Sum.HighAtFirst[I] = A.HighAtFirst[I] + B.HighAtFirst[I];
      Sum.HighAtLast[I] = A.HighAtLast[I] + B.HighAtLast[I];
    }
    Sum.Foreign = A.Foreign + B.Foreign;
    Sum.ForeignMargin = A.ForeignMargin + B.ForeignMargin;
    return Sum;
  }
  // The least and the most it can be over the rectangle and the run.
  void Band(TAmount11Range Run, TNumber& Low, TNumber& High) const
  {
    const TNumber AtFirst = Foreign.At(Run.First), AtLast = Foreign.At(Run.Last);
    const bool Rising = AtFirst <= AtLast;
    Low = (Rising ? AtFirst : AtLast) - ForeignMargin;
    High = (Rising ? AtLast : AtFirst) + ForeignMargin;
    for (std::size_t I = 0; I < 2; ++I) {
      Low = Low + std::min(LowAtFirst[I], LowAtLast[I], Less);
      High = High + std::max(HighAtFirst[I], HighAtLast[I], Less);
    }
  }
  static TCellValue Exactly(const TNumber& Value)
  {
    TCellValue Result;
    Result.LowAtFirst[0] = Result.LowAtLast[0] = Result.HighAtFirst[0] = Result.HighAtLast[0] = Value;
    return Result;
  }
  void Widen(const TNumber& Half)
  {
    LowAtFirst[0] = LowAtFirst[0] - Half;
    LowAtLast[0] = LowAtLast[0] - Half;
    HighAtFirst[0] = HighAtFirst[0] + Half;
    HighAtLast[0] = HighAtLast[0] + Half;
  }

private:
  static bool Less(const TNumber& A, const TNumber& B) { return A < B; }
};

// The multiple of 2^Place that every number of [Low, High] rounds to (ties to
// the even one), into Grid; false when they round to more than one.
template <std::size_t Limbs>
bool RoundsToOne(const TFixed<Limbs>& Low, const TFixed<Limbs>& High, int Place, TFixed<Limbs>& Grid)
{
  using TNumber = TFixed<Limbs>;
  const TNumber Half = TNumber::PowerOfTwo(Place - 1);
  const TNumber Shifted = Low + Half;
  const TNumber Nearest = Shifted.FloorShiftedRight(Place);  // m: Low in [(m - 1/2) 2^p, (m + 1/2) 2^p)
  const TNumber Multiple = Nearest.ShiftedLeft(Place);
  if (Multiple == Shifted) {  // Low = (m - 1/2) 2^p
    if (!(Low == High))
      return false;
    // A tie: to the even one of m - 1 and m.
    Grid = Nearest.Bit(0) ? Multiple - TNumber::PowerOfTwo(Place) : Multiple;
    return true;
  }
  if (!(High < Multiple + Half))
    return false;
  Grid = Multiple;
  return true;
}

// What the extended sum and then the double make of a whole number of units
// X (which must round below 2^1024): the 64-bit significand nearest X, then
// the double nearest that, ties to the even one each time. Both roundings are
// monotone, so the totals of values between two numbers lie between theirs.
template <std::size_t Limbs>
TFixed<Limbs> RoundTotal(const TFixed<Limbs>& X, int Unit)
{
  const int Length = X.Magnitude().BitLength();
  if (Length <= 64)
    return RoundToDouble(X, Unit);
  TFixed<Limbs> Grid;
  RoundsToOne(X, X, Length - 64, Grid);
  return RoundToDouble(Grid, Unit);
}

// The cheapest of a run of 7 by its cells (see 9 and 10), into Result: false
// where 9 does not hold, or where it would take more than Budget looks at
// rectangles.
template <std::size_t Limbs>
bool ScanCells(const TTransportTask& Task, TAmount11Range Run, const TExactTotals<Limbs>& Totals, int Unit,
               const TRunPlaces& Places, std::int64_t Budget, TScan& Result, TCheapestPlanWork& Work)
{
  using TNumber = TFixed<Limbs>;
  using TValue = TCellValue<Limbs>;
  const auto& Products = Totals.Products;
  // The tracked costs: that of the product that rounds at the highest place,
  // then that of the highest among the others that round, if its products'
  // signs cancel too; the rest are foreign.
  std::array<int, 4> OnAxis{-1, -1, -1, -1};
  std::array<TNumber, 2> Step;
  std::size_t AxisCount = 0;
  for (; AxisCount < 2; ++AxisCount) {
    int Chosen = -1;
    for (std::size_t I = 0; I < 4; ++I)
      if (OnAxis[I] < 0 && Places[I] != 0 && (Chosen < 0 || Places[I] > Places[static_cast<std::size_t>(Chosen)]))
        Chosen = static_cast<int>(I);
    if (Chosen < 0)
      break;
    Step[AxisCount] = Products[static_cast<std::size_t>(Chosen)].Slope.Magnitude();
    int Balance = 0;
    for (std::size_t I = 0; I < 4; ++I)
      if (OnAxis[I] < 0 && Products[I].Slope.Magnitude() == Step[AxisCount])
        Balance += Products[I].Slope.Sign();
    if (Balance != 0) {
      if (AxisCount == 0)
        return false;
      break;
    }
    for (std::size_t I = 0; I < 4; ++I)
      if (OnAxis[I] < 0 && Products[I].Slope.Magnitude() == Step[AxisCount])
        OnAxis[I] = static_cast<int>(AxisCount);
  }
  int Highest = 0;
  for (std::size_t I = 0; I < 4; ++I)
    if (OnAxis[I] >= 0 && Places[I] != 0)
      Highest = std::max(Highest, Places[I] + 1);
  for (std::size_t J = 4; J < 6; ++J)
    if (Places[J] != 0)
      Highest = std::max(Highest, Places[J] + 1);
  std::array<TAxis, 2> Axes;
  for (std::size_t A = 0; A < AxisCount; ++A) {
    Axes[A].Low = Step[A].LowestBit();
    if (Highest - Axes[A].Low > 62) {
      if (A == 0)
        return false;
      // Too fine to follow: its products are foreign.
      for (int& Axis : OnAxis)
        Axis = Axis == 1 ? -1 : Axis;
      AxisCount = 1;
      break;
    }
    Axes[A].Modulus = std::uint64_t{1} << (Highest - Axes[A].Low);
    Axes[A].Odd = Step[A].ShiftedRight(Axes[A].Low).Low64() & (Axes[A].Modulus - 1);
  }
  Axes[1] = AxisCount == 2 ? Axes[1] : TAxis{};
  if (AxisCount == 0)
    Axes[0] = TAxis{};
  // Where each tracked product that rounds ties: every 2^mu residues of its
  // axis from Tie.
  std::array<std::uint64_t, 4> Tie{}, Period{};
  for (std::size_t I = 0; I < 4; ++I) {
    if (OnAxis[I] < 0 || Places[I] == 0)
      continue;
    const int Low = Axes[static_cast<std::size_t>(OnAxis[I])].Low;
    Period[I] = std::uint64_t{1} << (Places[I] - Low);
    const std::uint64_t Base = Products[I].Base.FloorShiftedRight(Low).Low64();
    Tie[I] = (Period[I] / 2 - Base) & (Period[I] - 1);
    if (Products[I].Slope.Sign() < 0)
      Tie[I] = (Period[I] - Tie[I]) & (Period[I] - 1);
  }

  // Looks at a rectangle: the totals of its plans lie between Lowest and
  // Highest (doubles, in units); false where even a single pair of residues
  // leaves a rounding open (only foreign values can).
  auto Look = [&](const TRectangle& Cell, TNumber& Lowest, TNumber& Most) -> void {
    auto RoundAt = [&](TValue& Value, int Place) {
      if (Place == 0)
        return;
      TNumber BandLow, BandHigh, Grid;
      Value.Band(Run, BandLow, BandHigh);
      if (RoundsToOne(BandLow, BandHigh, Place, Grid))
        Value = TValue::Exactly(Grid);
      else
        Value.Widen(TNumber::PowerOfTwo(Place - 1));  // within half its last place of the input
    };
    std::array<TValue, 4> Rounded;
    for (std::size_t I = 0; I < 4; ++I) {
      if (OnAxis[I] >= 0) {
        // [P] = Base + sign 2^t r.
        const auto A = static_cast<std::size_t>(OnAxis[I]);
        const TNumber Grain =
            Products[I].Slope.Sign() < 0 ? -TNumber::PowerOfTwo(Axes[A].Low) : TNumber::PowerOfTwo(Axes[A].Low);
        const TNumber AtFirst = Products[I].Base + Grain * static_cast<std::int64_t>(Cell.First[A]);
        const TNumber AtLast = Products[I].Base + Grain * static_cast<std::int64_t>(Cell.Last[A]);
        Rounded[I].LowAtFirst[A] = Rounded[I].HighAtFirst[A] = AtFirst;
        Rounded[I].LowAtLast[A] = Rounded[I].HighAtLast[A] = AtLast;
        RoundAt(Rounded[I], Places[I]);
      } else {
        Rounded[I].Foreign = Products[I];
        Rounded[I].ForeignMargin = Places[I] != 0 ? TNumber::PowerOfTwo(Places[I] - 1) : TNumber();
      }
    }
    TValue Sum = Rounded[0] + Rounded[1];
    RoundAt(Sum, Places[4]);
    Sum = Sum + Rounded[2];
    RoundAt(Sum, Places[5]);
    Sum = Sum + Rounded[3];
    // The last sum: its input is the value itself (N = 0 on each axis).
    TNumber BandLow, BandHigh;
    Sum.Band(Run, BandLow, BandHigh);
    Lowest = RoundTotal(BandLow, Unit);
    Most = RoundTotal(BandHigh, Unit);
  };
  // Splits a rectangle at the ties of the tracked products inside it on one
  // axis, when few, else halves the axis along which its values move the
  // most; false for a single pair of residues.
  auto Split = [&](const TRectangle& Cell, std::vector<TRectangle>& Parts) {
    for (std::size_t A = 0; A < AxisCount; ++A) {
      if (Cell.First[A] == Cell.Last[A])
        continue;
      std::vector<std::uint64_t> Ties;
      for (std::size_t I = 0; I < 4 && Ties.size() <= 8; ++I) {
        if (Period[I] == 0 || OnAxis[I] != static_cast<int>(A))
          continue;
        for (std::uint64_t At = Cell.First[A] + ((Tie[I] - Cell.First[A]) & (Period[I] - 1));
             At <= Cell.Last[A] && Ties.size() <= 8; At += Period[I])
          Ties.push_back(At);
      }
      if (Ties.empty() || Ties.size() > 8)
        continue;
      std::sort(Ties.begin(), Ties.end());
      Ties.erase(std::unique(Ties.begin(), Ties.end()), Ties.end());
      std::uint64_t From = Cell.First[A];
      auto Add = [&](std::uint64_t First, std::uint64_t Last) {
        TRectangle Part = Cell;
        Part.First[A] = First;
        Part.Last[A] = Last;
        Parts.push_back(Part);
      };
      for (const std::uint64_t At : Ties) {
        if (From < At)
          Add(From, At - 1);
        Add(At, At);
        From = At + 1;
      }
      if (From <= Cell.Last[A])
        Add(From, Cell.Last[A]);
      if (Parts.size() > 1)
        return true;
      Parts.clear();
    }
    int Widest = -1;
    int WidestBits = 0;
    for (std::size_t A = 0; A < AxisCount; ++A) {
      if (Cell.First[A] == Cell.Last[A])
        continue;
      const int Bits = static_cast<int>(std::bit_width(Cell.Last[A] - Cell.First[A])) + Axes[A].Low;
      if (Widest < 0 || Bits > WidestBits) {
        Widest = static_cast<int>(A);
        WidestBits = Bits;
      }
    }
    if (Widest < 0)
      return false;
    const auto A = static_cast<std::size_t>(Widest);
    TRectangle Lower = Cell, Upper = Cell;
    Lower.Last[A] = Cell.First[A] + (Cell.Last[A] - Cell.First[A]) / 2;
    Upper.First[A] = Lower.Last[A] + 1;
    Parts.push_back(Lower);
    Parts.push_back(Upper);
    return true;
  };

  // Residues that no plan has together: for the axis of the larger modulus
  // (say X), r_X fixes Amount11 mod M_X, and so r_Y = (Lambda r_X) mod M_Y,
  // Lambda = Odd_Y / Odd_X mod M_Y. A rectangle I x J holds a plan only
  // where some x in I has (Lambda x) mod M_Y in J.
  const std::size_t Wider = Axes[0].Modulus >= Axes[1].Modulus ? 0 : 1, Narrower = 1 - Wider;
  std::uint64_t Lambda = 0;
  if (AxisCount == 2) {
    std::uint64_t Inverse = Axes[Wider].Odd;  // Newton's iteration for 1 / Odd mod 2^64
    for (int I = 0; I < 6; ++I)
      Inverse *= 2 - Axes[Wider].Odd * Inverse;
    Lambda = Inverse * Axes[Narrower].Odd & (Axes[Narrower].Modulus - 1);
  }
  auto HoldsAPlan = [&](const TRectangle& Cell) {
    if (AxisCount < 2)
      return true;
    const std::uint64_t Modulus = Axes[Narrower].Modulus, Mask = Modulus - 1;
    const std::uint64_t Count = Cell.Last[Wider] - Cell.First[Wider];  // the j of x = First + j, at most
    const auto Start = static_cast<std::uint64_t>(static_cast<unsigned __int128>(Cell.First[Wider]) * Lambda) & Mask;
    const std::uint64_t Low = (Cell.First[Narrower] - Start) & Mask, Width = Cell.Last[Narrower] - Cell.First[Narrower];
    // (Lambda j) mod M_Y in [Low, Low + Width] mod M_Y, for some j <= Count.
    auto Within = [&](std::uint64_t From, std::uint64_t To) {
      const std::int64_t Least = LeastInRange(Lambda, Modulus, From, To);
      return Least >= 0 && static_cast<std::uint64_t>(Least) <= Count;
    };
    if (Low + Width <= Mask)
      return Within(Low, Low + Width);
    return Within(Low, Mask) || Within(0, Low + Width - Modulus);
  };

  // Best first: the rectangles open, the least that their totals can be at
  // the top.
  struct TOpen {
    TNumber Lowest, Most;
    TRectangle Cell;
  };
  auto Later = [](const TOpen& A, const TOpen& B) { return B.Lowest < A.Lowest; };
  auto Less = [](const TNumber& A, const TNumber& B) { return A < B; };
  std::vector<TOpen> Open;
  TRectangle Whole;
  for (std::size_t A = 0; A < 2; ++A)
    Whole.Last[A] = Axes[A].Modulus - 1;
  {
    TOpen Root{{}, {}, Whole};
    Look(Root.Cell, Root.Lowest, Root.Most);
    Open.push_back(Root);
  }
  std::int64_t Looks = 1;
  ++Work.Looks;
  // A gap costs a few ns; 64 of them are counted as one look.
  constexpr std::int64_t GapsPerLook = 64;
  std::vector<TRectangle> Parts;
  std::vector<TRectangle> Least;  // of one known total, the least left
  while (!Open.empty()) {
    const TNumber Total = Open.front().Lowest;
    Least.clear();
    while (!Open.empty() && Open.front().Lowest == Total) {
      std::pop_heap(Open.begin(), Open.end(), Later);
      const TOpen Cell = Open.back();
      Open.pop_back();
      if (Cell.Most == Cell.Lowest) {
        Least.push_back(Cell.Cell);
        continue;
      }
      Parts.clear();
      if (!Split(Cell.Cell, Parts))
        return false;  // a foreign band across a midpoint even at one pair of residues
      Looks += static_cast<std::int64_t>(Parts.size());
      Work.Looks += static_cast<std::int64_t>(Parts.size());
      if (Looks > Budget)
        return false;
      for (const TRectangle& Part : Parts) {
        if (!HoldsAPlan(Part))
          continue;
        TOpen Next{{}, {}, Part};
        Look(Part, Next.Lowest, Next.Most);
        // Each bound holds for every plan in it, the whole's too: where
        // they leave nothing between them, it holds no plan.
        if (Next.Most < Cell.Lowest || Cell.Most < Next.Lowest)
          continue;
        Next.Lowest = std::max(Next.Lowest, Cell.Lowest, Less);
        Next.Most = std::min(Next.Most, Cell.Most, Less);
        Open.push_back(Next);
        std::push_heap(Open.begin(), Open.end(), Later);
      }
    }
    // Every plan of the run not in Least has a total above Total; those in
    // Least have Total.
    std::int64_t Answer = -1;
    std::int64_t Gaps = (Budget - Looks) * GapsPerLook;
    for (const TRectangle& Cell : Least) {
      const std::int64_t At = LastInCell({std::max(Run.First, Answer + 1), Run.Last}, Axes, Cell, Gaps);
      if (At == -2)
        return false;
      Answer = std::max(Answer, At);
    }
    Looks = Budget - Gaps / GapsPerLook;
    if (Answer < 0)
      continue;
    if (LongWorkStopRequested())
      throw EAbort();
    Result = ScanPlans(Task, {Answer, Answer}, Work);
    // The search's own total, which the cell's must be.
    return Result.Found() && Result.Cheapest.TotalCost == ToDouble(Total, Unit);
  }
  return false;
}

// A double at most every total of Range, for a task without slope (see 8):
// the lowest to which a number within the bound of 6 around E can round;
// minus infinity where that bound reaches past the largest double.
template <std::size_t Limbs>
double LowestTotal(const TExactTotals<Limbs>& Totals, TAmount11Range Range, const TScale& Scale)
{
  using TNumber = TFixed<Limbs>;
  const TNumber Largest = std::max(Totals.Magnitude.At(Range.First), Totals.Magnitude.At(Range.Last),
                                   [](const TNumber& A, const TNumber& B) { return A < B; });
  const TNumber Slack = Largest + Largest.ShiftedRight(61) + TNumber::PowerOfTwo(0);  // D
  // Every X > E - 2^-62 D: X >= floor((2^62 E - D) / 2^62) + 1.
  const TNumber Least = (Totals.Exact.Base * (std::int64_t{1} << 62) - Slack).FloorShiftedRight(62) + TNumber::PowerOfTwo(0);
  return LowestDouble(Least, Scale);
}

// The cheapest of Open for a task without slope that 6 cannot decide: by 7,
// each run of plans whose roundings keep their classes is answered by its
// last 2^q plans; what 7 cannot vouch for is scanned.
// A run's tail shorter than this is scanned without a look at its cells; a
// look at a stretch of residues (1 to 5 us, with the width of the numbers)
// costs about as much as this many plans of a scan on one thread.
constexpr std::int64_t CellsWorthLooking = 512, PlansPerCell = 512;
// The looks that the cells of the runs of 2147483647-plan tasks were seen to
// need, most of them (the rest: up to 8,200 and more).
constexpr std::int64_t LooksCellsOftenNeed = 4096;

template <std::size_t Limbs>
TScan ScanRuns(const TTransportTask& Task, TAmount11Range Open, const TExactTotals<Limbs>& Totals,
               const TScale& Scale, double Lowest, TCheapestPlanWork& Work)
{
  // A plan with no sure class lies where a sum passes a power of two within
  // its margin; the stretch scanned from it doubles while that goes on.
  constexpr std::int64_t FirstStretch = 64;
  // From the last run back, stopping at the lowest total any plan can have:
  // the runs are found as they are reached (from their last plan, each as
  // long as it goes back), so that an answer near the end costs no more.
  TBackwardScan Backward(Task, Lowest, Work);
  std::int64_t Stretch = FirstStretch;
  std::vector<std::int64_t> RunOutOfLooks;  // the tails of the runs whose cells did, since the last answered
  for (std::int64_t To = Open.Last; To >= Open.First;) {
    if (RepeatBits(Totals, To, To) < 0) {
      const std::int64_t From = std::max(Open.First, To - Stretch + 1);
      if (Backward.Add({From, To}))
        return Backward.Result();
      To = From - 1;
      Stretch = std::min(Stretch * 2, PlansWorthSplitting);
      continue;
    }
    Stretch = FirstStretch;
    std::int64_t Holds = To, Fails = Open.First - 1;
    if (RepeatBits(Totals, Open.First, To) >= 0)
      Holds = Open.First;
    while (Holds - Fails > 1) {
      const std::int64_t Middle = Fails + (Holds - Fails) / 2;
      (RepeatBits(Totals, Middle, To) >= 0 ? Holds : Fails) = Middle;
    }
    TRunPlaces Places;
    const int Bits = RepeatBits(Totals, Holds, To, &Places);
    const std::int64_t Plans = To - Holds + 1;
    const std::int64_t Period = Bits < 62 ? std::int64_t{1} << Bits : Plans;
    const TAmount11Range Tail{Plans > Period ? To - Period + 1 : Holds, To};
    bool Answered = false;
    TScan Cells;
    // A run's cells may take as many looks as a scan of its tail would cost,
    // except where the cells of a run at least as long have run out of looks
    // since the last run they answered and the looks are fewer than cells
    // often need: the runs of a task are alike, so these will most likely run
    // out too, the more surely the fewer looks they have. There they get
    // Looks * (Looks / LooksCellsOftenNeed): half of 2048, an eighth of 512.
    // On many threads, where a look is worth only a few plans of each, a
    // task whose cells never answered lost as much to them as it saved; the
    // few looks left still answer the runs that need only a few. Either way
    // the run's answer is the same, from its cells or from the scan.
    std::int64_t Looks = Tail.Count() / (PlansPerCell * std::int64_t{ThreadsToUse()});
    if (Looks < LooksCellsOftenNeed &&
        std::any_of(RunOutOfLooks.begin(), RunOutOfLooks.end(), [&](std::int64_t Longer) { return Longer >= Tail.Count(); }))
      Looks = Looks * Looks / LooksCellsOftenNeed;
    const std::int64_t LooksBefore = Work.Looks;
    if (Tail.Count() >= CellsWorthLooking && ScanCells(Task, {Holds, To}, Totals, Scale.Unit, Places, Looks, Cells, Work)) {
      RunOutOfLooks.clear();
      Answered = Backward.AddScanned(Cells);
    } else {
      if (Work.Looks - LooksBefore >= Looks && Looks > 0)
        RunOutOfLooks.push_back(Tail.Count());
      Answered = Backward.Add(Tail);
    }
    if (Answered)
      return Backward.Result();
    To = Holds - 1;
  }
  Backward.Finish();
  return Backward.Result();
}

// The same, the runs and cells in two words where RunBits fit them, as they
// do for most tasks (costs within 57 bits of one another), in place of the
// four or more that the bound needs; the one width added for them.
template <std::size_t Limbs>
TScan ScanLevel(const TTransportTask& Task, TAmount11Range Open, const TExactTotals<Limbs>& Totals,
                const std::array<TCostBits, 4>& Costs, const TScale& Scale, TCheapestPlanWork& Work)
{
  const double Lowest = LowestTotal(Totals, Open, Scale);
  if (Scale.RunBits <= 2 * 64)
    return ScanRuns(Task, Open, TExactTotals<2>(Task, Open, Costs, Scale), Scale, Lowest, Work);
  return ScanRuns(Task, Open, Totals, Scale, Lowest, Work);
}

// ---------------------------------------------------------------------------
// A slope (see 8 above).

// The cheapest of Candidates, the plans that 3 leaves, for a task with a slope.
template <std::size_t Limbs>
TScan ScanSloped(const TTransportTask& Task, TAmount11Range Candidates, const TExactTotals<Limbs>& Totals,
                 const TScale& Scale, TCheapestPlanWork& Work)
{
  using TNumber = TFixed<Limbs>;
  using TLine = TLinear<Limbs>;
  // A few stretches' worth: scanned outright.
  constexpr std::int64_t WorthWaves = 4096;
  // The totals lie within a few doubles of each other; past this many the
  // rest is scanned outright.
  constexpr int MostWaves = 4;
  // (Numbers too narrow for the lines of 8 take the plain way too.)
  if (Candidates.Count() <= WorthWaves || Scale.MayOverflow || Scale.SlopedBits > 64 * static_cast<int>(Limbs))
    return ScanPlans(Task, Candidates, Work);

  // 2^123 X >= Low(a) = 2^123 E - (2^61 + 1) M.
  constexpr std::int64_t Scaled = std::int64_t{1} << 61;
  const TLine Low = Totals.Exact * Scaled * Scaled * 2 - Totals.Magnitude * (Scaled + 1);
  auto Least = [&](std::int64_t Amount11) { return -((-Low.At(Amount11)).FloorShiftedRight(123)); };  // ceiling
  const TNumber AtFirst = Least(Candidates.First), AtLast = Least(Candidates.Last);
  TNumber Value = RoundToDouble(AtFirst < AtLast ? AtFirst : AtLast, Scale.Unit);  // v

  TAmount11Range Covered;  // scanned, with Scanned its cheapest
  TScan Scanned;
  for (int Wave = 0; Wave < MostWaves; ++Wave) {
    const double Lowest = ToDouble(Value, Scale.Unit);
    const TNumber Largest = LargestRoundingTo(Value, Scale.Unit);  // theta(v)
    const TAmount11Range May = WhereNonNegative(TLine{Largest * Scaled * Scaled * 2, TNumber()} - Low, Candidates);
    if (May.Empty()) {  // cannot happen: the end that gave v is in it
      Value = RoundToDouble(Largest + TNumber::PowerOfTwo(0), Scale.Unit);
      continue;
    }
    // The plans of May after those covered, the covered ones, those before.
    TBackwardScan Backward(Task, Lowest, Work);
    const bool Answered =
        Covered.Empty() ? Backward.Add(May) || Backward.Finish()
                        : Backward.Add({Covered.Last + 1, May.Last}) || Backward.AddScanned(Scanned) ||
                              Backward.Add({May.First, Covered.First - 1}) || Backward.Finish();
    if (Answered)
      return Backward.Result();
    Scanned = Backward.Result();
    Covered = May;
    if (May.First == Candidates.First && May.Last == Candidates.Last)
      return Scanned;
    // No total is v: every one is at least the next double.
    Value = RoundToDouble(Largest + TNumber::PowerOfTwo(0), Scale.Unit);
  }
  TScan Result;
  if (Covered.Empty())
    return ScanPlans(Task, Candidates, Work);
  if (Candidates.First < Covered.First)
    Result = ScanPlans(Task, {Candidates.First, Covered.First - 1}, Work);
  MergeInOrder(Result, Scanned);
  if (Covered.Last < Candidates.Last)
    MergeInOrder(Result, ScanPlans(Task, {Covered.Last + 1, Candidates.Last}, Work));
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
    Result = Slope == 0 && !Totals.NothingRounds ? ScanLevel(Task, Candidates, Totals, Costs, Scale, Work)
             : Slope != 0                         ? ScanSloped(Task, Candidates, Totals, Scale, Work)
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
