// The portable extended arithmetic against the x87 unit, the portable plan
// totals and search against the x87 ones, and the cheapest-plan finder on
// tasks without slope against the search. Every input is a case: the
// first byte chooses what is compared, the bytes after it give the operands
// (missing bytes read as zeros). An extended operand is any 80 bits, with its
// integer bit taken from the exponent as the format's own values have it.

#include "planning/CheapestPlan.h"
#include "planning/PlanSearch.h"
#include "text/Errors.h"
#include "numbers/Extended.h"
#include "tests/numbers/ExtendedTestSupport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The fuzzer entry at the end wraps the input in one TInput, and the function picked by the first
// byte draws its operands from that same reader. Each comparison computes a result twice from
// identical bits, on the x87 unit and in portable code, and compares bit patterns, exception
// outcomes or whole lists of plans. The first difference goes to Fail, which prints the operands
// and aborts; a normal return means agreement. The order of the reads is the input format, so
// reordering them changes what a stored input tests.
static_assert(BREAD_X87_LONG_DOUBLE, "the comparison needs the x87 unit");

namespace {

// A cursor over bytes it does not own, so the buffer must outlive it. At only moves forward and
// stops at Size.
class TInput {
public:
  TInput(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}

  template <class T>
  T Next()
  {
    T Value{};
    // Gathering the bytes in a zeroed array allows reads at any alignment and past the end: with
    // 01 02 03 left, a 32-bit read gives 0x00030201 on x86.
    unsigned char Bytes[sizeof(T)] = {};
    for (std::size_t I = 0; I < sizeof(T) && At < Size; ++I)
      Bytes[I] = Data[At++];
    std::memcpy(&Value, Bytes, sizeof(T));
    return Value;
  }

  TExtendedBits Extended()
  {
    // Takes ten bytes, the significand first. In the last two, bit 15 is the sign and the rest the
    // biased exponent: 0xC000 means negative with exponent 0x4000.
    const auto Significand = Next<std::uint64_t>();
    const auto SignAndExponent = Next<std::uint16_t>();
    return {(SignAndExponent & 0x8000) != 0, static_cast<std::uint16_t>(SignAndExponent & 0x7FFF), Significand};
  }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;
};

[[noreturn]] void Fail(const std::string& What)
{
  std::fprintf(stderr, "portable and x87 disagree: %s\n", What.c_str());
  // The abort is what makes the fuzzer count the input as a failure and keep it.
  std::abort();
}

std::string Show(const TExtendedBits& Bits) { return ExtendedTest::BitsText(Bits); }

std::string ShowDouble(double Value)
{
  char Text[48];
  // %a writes the double exactly in hexadecimal, so two values that differ in the last bit also
  // print differently. The longest finite text, such as -0x1.fffffffffffffp+1023, fits well within
  // the buffer.
  std::snprintf(Text, sizeof Text, "%a", Value);
  return Text;
}

// The checked rounding's outcome: the double's bits, or which error.
template <class T>
std::uint64_t Checked(const T& Value)
{
  try {
    return std::bit_cast<std::uint64_t>(ExtendedToDouble(Value));
  } catch (const EOverflow&) {
    return 1;  // the bits of no double that rounds from these
  } catch (const EInvalidOp&) {
    return 2;
  }
}

// Operation must be 0 to 3, since it also indexes Names. Comparing bits rather than values makes
// the sign of a zero and the payload of a NaN count, which == would not do.
void Arithmetic(int Operation, const TExtendedBits& A, const TExtendedBits& B)
{
  const long double X = X87FromBits(A), Y = X87FromBits(B);
  const TPortableExtended P = TPortableExtended::FromBits(A), Q = TPortableExtended::FromBits(B);
  static const char* const Names[] = {" + ", " - ", " * ", " / "};
  TExtendedBits Expected, Actual;
  switch (Operation) {
  case 0: Expected = X87Bits(X + Y); Actual = (P + Q).Bits(); break;
  case 1: Expected = X87Bits(X - Y); Actual = (P - Q).Bits(); break;
  case 2: Expected = X87Bits(X * Y); Actual = (P * Q).Bits(); break;
  default: Expected = X87Bits(X / Y); Actual = (P / Q).Bits(); break;
  }
  if (Expected != Actual)
    Fail(Show(A) + Names[Operation] + Show(B) + ": x87 " + Show(Expected) + ", portable " + Show(Actual));
}

void Comparison(const TExtendedBits& A, const TExtendedBits& B)
{
  const long double X = X87FromBits(A), Y = X87FromBits(B);
  const TPortableExtended P = TPortableExtended::FromBits(A), Q = TPortableExtended::FromBits(B);
  // Packs the six relations into one number, a bit each, so one test covers them all. For 1 and 2
  // the bits of <, <= and != give 1 + 8 + 32 = 41; with a NaN on either side only != holds, giving
  // 32.
  const int Expected = (X < Y) | (X == Y) << 1 | (X > Y) << 2 | (X <= Y) << 3 | (X >= Y) << 4 | (X != Y) << 5;
  const int Actual = (P < Q) | (P == Q) << 1 | (P > Q) << 2 | (P <= Q) << 3 | (P >= Q) << 4 | (P != Q) << 5;
  if (Expected != Actual)
    Fail("comparing " + Show(A) + " with " + Show(B));
}

// All three conversions run on each input. An extended significand has 64 bits, so finite doubles,
// int32 and uint64 values all convert without rounding.
void ConversionsIn(TInput& Input)
{
  const auto Double = Input.Next<double>();
  if (X87Bits(static_cast<long double>(Double)) != TPortableExtended(Double).Bits())
    Fail("from the double " + ShowDouble(Double));
  const auto Int32 = Input.Next<std::int32_t>();
  if (X87Bits(static_cast<long double>(Int32)) != TPortableExtended(Int32).Bits())
    Fail("from the int32 " + std::to_string(Int32));
  const auto UInt64 = Input.Next<std::uint64_t>();
  if (X87Bits(static_cast<long double>(UInt64)) != TPortableExtended(UInt64).Bits())
    Fail("from the uint64 " + std::to_string(UInt64));
}

void ConversionsOut(const TExtendedBits& A, std::uint8_t Scale)
{
  const long double X = X87FromBits(A);
  const TPortableExtended P = TPortableExtended::FromBits(A);
  const auto Expected = std::bit_cast<std::uint64_t>(static_cast<double>(X));
  const auto Actual = std::bit_cast<std::uint64_t>(static_cast<double>(P));
  // The plain casts are compared first, then the checked conversion, where both sides must also
  // agree on which error is thrown.
  if (Expected != Actual || Checked(X) != Checked(P))
    Fail("to double from " + Show(A));
  // The rounding to an integer is only asked of values from 0 to 2^64.
  TExtendedBits InRange = A;
  InRange.Negative = false;
  // 16383 is the exponent bias, so the power of two runs from -2 (Scale % 66 = 0) to 63 (65). The
  // values therefore lie from 0.25 to just below 2^64, which includes those that round to 0 or 1.
  InRange.Exponent = static_cast<std::uint16_t>(16383 - 2 + Scale % 66);
  if (NearestInteger(X87FromBits(InRange)) != NearestInteger(TPortableExtended::FromBits(InRange)))
    Fail("to the nearest integer from " + Show(InRange));
}

// The kernel's block of totals against the formula on the x87 unit. Costs
// must be finite there (the search takes another way otherwise), and the
// amounts of every plan of the block in 0..2^31-1.
void Totals(TInput& Input)
{
  TTransportTask Task;
  double* const Costs[] = {&Task.Cost11, &Task.Cost12, &Task.Cost21, &Task.Cost22};
  for (double* Cost : Costs) {
    *Cost = Input.Next<double>();
    // Clears the lowest exponent bit, turning the exponent 0x7FF of infinities and NaN into 0x7FE.
    // Infinity becomes 2^1023; sign and fraction stay.
    if (!std::isfinite(*Cost))
      *Cost = std::bit_cast<double>(std::bit_cast<std::uint64_t>(*Cost) & 0xFFEFFFFFFFFFFFFFull);
  }
  // Gives 1 to 256, the size of the arrays Fast and Scratch below.
  const int Count = 1 + Input.Next<std::uint8_t>();
  const std::int64_t Room = Count - 1, Largest = 2147483647;
  auto Amount = [&](bool Falling) {
    const std::int64_t Raw = Input.Next<std::uint32_t>() & 0x7FFFFFFF;
    // Along a block A11 and A22 rise by one per plan while A12 and A21 fall, Room steps in all.
    // With Count 256 a falling amount drawn as 10 is lifted to 255 and ends at 0; a rising one is
    // capped at 2147483392 and ends at 2147483647.
    return Falling ? std::max(Raw, Room) : std::min(Raw, Largest - Room);
  };
  const std::int64_t A11 = Amount(false), A12 = Amount(true), A21 = Amount(true), A22 = Amount(false);
  const PlanSearchDetail::TPortableTotals Kernel(Task);
  double Fast[256], Scratch[256];
  Kernel.Fill(Fast, A11, A12, A21, A22, Count);
  Kernel.FillFromScratch(Scratch, A11, A12, A21, A22, Count);
  for (int I = 0; I < Count; ++I) {
    // The order of the additions matters, as each rounds to 64 bits. The products can round too: a
    // 31-bit amount times a 53-bit cost may need 84 bits.
    const long double Total = static_cast<long double>(A11 + I) * Task.Cost11 +
                              static_cast<long double>(A12 - I) * Task.Cost12 +
                              static_cast<long double>(A21 - I) * Task.Cost21 +
                              static_cast<long double>(A22 + I) * Task.Cost22;
    const auto Expected = std::bit_cast<std::uint64_t>(static_cast<double>(Total));
    if (Expected != std::bit_cast<std::uint64_t>(Fast[I]) || Expected != std::bit_cast<std::uint64_t>(Scratch[I]))
      Fail("the total of plan " + std::to_string(I) + " of a block from (" + std::to_string(A11) + ", " +
           std::to_string(A12) + ", " + std::to_string(A21) + ", " + std::to_string(A22) + "), costs " +
           ShowDouble(Task.Cost11) + ", " + ShowDouble(Task.Cost12) + ", " + ShowDouble(Task.Cost21) + ", " +
           ShowDouble(Task.Cost22) + ": x87 " + ShowDouble(std::bit_cast<double>(Expected)) + ", in blocks " +
           ShowDouble(Fast[I]) + ", from scratch " + ShowDouble(Scratch[I]));
  }
}

// Plans reported before an exception stay in the list, so the comparison also covers how far each
// search got.
struct TSearchOutcome {
  std::vector<TTransportPlan> Plans;
  int Ending = 0;  // 0 completed, 1 EOverflow, 2 EInvalidOp
};

template <class TTotals>
TSearchOutcome Search(const TTransportTask& Task)
{
  TSearchOutcome Outcome;
  try {
    PlanSearchDetail::SearchPlansWith<TTotals>(Task, [&](const TTransportPlan& Plan) { Outcome.Plans.push_back(Plan); });
  } catch (const EOverflow&) {
    Outcome.Ending = 1;
  } catch (const EInvalidOp&) {
    Outcome.Ending = 2;
  }
  return Outcome;
}

// Whole searches, any costs (infinities and NaN too), quantities up to 2000.
void WholeSearch(TInput& Input)
{
  TTransportTask Task;
  Task.Supply1 = Input.Next<std::uint16_t>() % 2001;
  Task.Supply2 = Input.Next<std::uint16_t>() % 2001;
  Task.Need1 = Input.Next<std::uint16_t>() % 2001;
  // Derived so that supplies and needs balance. It can be negative (supplies 0 and 0, Need1 5 give
  // -5), and both searches must agree on that as well.
  Task.Need2 = Task.Supply1 + Task.Supply2 - Task.Need1;
  Task.Cost11 = Input.Next<double>();
  Task.Cost12 = Input.Next<double>();
  Task.Cost21 = Input.Next<double>();
  Task.Cost22 = Input.Next<double>();
  const TSearchOutcome Expected = Search<PlanSearchDetail::TX87Totals>(Task);
  const TSearchOutcome Actual = Search<PlanSearchDetail::TPortableBlockTotals>(Task);
  // Equal sizes are established first, because the loop indexes both lists with the same I.
  bool Same = Expected.Ending == Actual.Ending && Expected.Plans.size() == Actual.Plans.size();
  for (std::size_t I = 0; Same && I < Expected.Plans.size(); ++I) {
    const TTransportPlan &E = Expected.Plans[I], &A = Actual.Plans[I];
    Same = E.Amount11 == A.Amount11 && E.Amount12 == A.Amount12 && E.Amount21 == A.Amount21 &&
           E.Amount22 == A.Amount22 &&
           std::bit_cast<std::uint64_t>(E.TotalCost) == std::bit_cast<std::uint64_t>(A.TotalCost);
  }
  if (!Same)
    Fail("a search of " + std::to_string(Task.Supply1) + ", " + std::to_string(Task.Supply2) + ", " +
         std::to_string(Task.Need1) + ", " + std::to_string(Task.Need2) + " with costs " + ShowDouble(Task.Cost11) +
         ", " + ShowDouble(Task.Cost12) + ", " + ShowDouble(Task.Cost21) + ", " + ShowDouble(Task.Cost22));
}

// The cheapest-plan finder on tasks without slope (every cost equal, X X Y
// Y or X Y X Y), where it rules plans out by how the totals round, against
// keeping the cheapest of the search's plans on both paths. Quantities below
// 2^16: runs of repeating totals long enough to skip, and searches short
// enough not to slow the other cases down. A last byte (0 when missing: the
// tasks above) gives Y = -X, whose totals cancel; 2^29 more on both
// warehouses and 2^30 on the first school, the same number of plans with
// large amounts on two routes, so that runs are long and answered by their
// cells; and the last cost a few units in the last place away, a slope lost
// in the rounding.
void LevelCheapest(TInput& Input)
{
  TTransportTask Task;
  Task.Supply1 = static_cast<std::int32_t>(Input.Next<std::uint32_t>() % (1 << 16));
  Task.Supply2 = static_cast<std::int32_t>(Input.Next<std::uint32_t>() % (1 << 16));
  Task.Need1 = static_cast<std::int32_t>(Input.Next<std::uint32_t>() % (1 << 16));
  Task.Need2 = Task.Supply1 + Task.Supply2 - Task.Need1;
  double X = Input.Next<double>(), Y = Input.Next<double>();
  for (double* Cost : {&X, &Y})
    if (!std::isfinite(*Cost))
      *Cost = std::bit_cast<double>(std::bit_cast<std::uint64_t>(*Cost) & 0xFFEFFFFFFFFFFFFFull);
  const auto Arrangement = Input.Next<std::uint8_t>();
  const auto Shape = Input.Next<std::uint8_t>();
  if (Shape & 1)
    Y = -X;
  if (Shape & 2) {
    Task.Supply1 += 1 << 29;
    Task.Supply2 += 1 << 29;
    Task.Need1 += 1 << 30;
  }
  switch (Arrangement % 3) {
  case 0: Task.Cost11 = Task.Cost12 = Task.Cost21 = Task.Cost22 = X; break;
  case 1: Task.Cost11 = Task.Cost12 = X; Task.Cost21 = Task.Cost22 = Y; break;
  default: Task.Cost11 = Task.Cost21 = X; Task.Cost12 = Task.Cost22 = Y; break;
  }
  if (const int Steps = (Shape >> 2) & 7; Steps != 0 && Task.Cost22 != 0) {
    // Units in the last place of the magnitude, which stays finite.
    const auto Bits = std::bit_cast<std::uint64_t>(Task.Cost22);
    const auto Moved = static_cast<std::int64_t>(Bits & 0x7FFFFFFFFFFFFFFFull) + (Steps - 4);
    if (Moved > 0 && Moved < 0x7FF0000000000000ll)
      Task.Cost22 = std::bit_cast<double>((Bits & 0x8000000000000000ull) | static_cast<std::uint64_t>(Moved));
  }
  auto Kept = [&](auto&& Run) {
    TTransportPlan Plan{-1, 0, 0, 0, 0};
    int Ending = 0;
    try {
      Run(Plan);
    } catch (const EOverflow&) {
      Ending = 1;
    }
    return std::pair{Plan, Ending};
  };
  auto KeepCheapest = [&](auto Search) {
    return Kept([&](TTransportPlan& Best) {
      double Least = HUGE_VAL;
      Search([&](const TTransportPlan& Plan) {
        if (Plan.TotalCost <= Least) {
          Least = Plan.TotalCost;
          Best = Plan;
        }
      });
    });
  };
  const auto Expected = KeepCheapest([&](auto&& Step) { PlanSearchDetail::SearchPlansWith<PlanSearchDetail::TX87Totals>(Task, Step); });
  const auto Portable =
      KeepCheapest([&](auto&& Step) { PlanSearchDetail::SearchPlansWith<PlanSearchDetail::TPortableBlockTotals>(Task, Step); });
  const auto Found = Kept([&](TTransportPlan& Plan) { FindCheapestPlan(Task, Plan); });
  auto Same = [](const std::pair<TTransportPlan, int>& A, const std::pair<TTransportPlan, int>& B) {
    return A.second == B.second && A.first.Amount11 == B.first.Amount11 && A.first.Amount12 == B.first.Amount12 &&
           A.first.Amount21 == B.first.Amount21 && A.first.Amount22 == B.first.Amount22 &&
           std::bit_cast<std::uint64_t>(A.first.TotalCost) == std::bit_cast<std::uint64_t>(B.first.TotalCost);
  };
  if (!Same(Expected, Found) || !Same(Expected, Portable))
    Fail("the cheapest plan of " + std::to_string(Task.Supply1) + ", " + std::to_string(Task.Supply2) + ", " +
         std::to_string(Task.Need1) + ", " + std::to_string(Task.Need2) + " with costs " + ShowDouble(Task.Cost11) +
         ", " + ShowDouble(Task.Cost12) + ", " + ShowDouble(Task.Cost21) + ", " + ShowDouble(Task.Cost22) +
         ": the search keeps Amount11 " + std::to_string(Expected.first.Amount11) + " " +
         ShowDouble(Expected.first.TotalCost) + ", its portable path " + std::to_string(Portable.first.Amount11) +
         ", the finder " + std::to_string(Found.first.Amount11) + " " + ShowDouble(Found.first.TotalCost));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  TInput Input(Data, Size);
  const auto Choice = Input.Next<std::uint8_t>();
  switch (Choice % 8) {
  case 0: case 1: case 2: case 3: {
    // Declarators in one declaration are evaluated in order, so A takes the earlier bytes.
    const TExtendedBits A = Input.Extended(), B = Input.Extended();
    Arithmetic(Choice % 8, A, B);
    break;
  }
  case 4: {
    const TExtendedBits A = Input.Extended(), B = Input.Extended();
    Comparison(A, B);
    break;
  }
  case 5:
    ConversionsIn(Input);
    break;
  case 6: {
    // A is read in a statement of its own because the order of evaluating function arguments is
    // unspecified; the scale byte must come after it.
    const TExtendedBits A = Input.Extended();
    ConversionsOut(A, Input.Next<std::uint8_t>());
    break;
  }
  default:
    // Only remainder 7 gets here, and the top two bits, which do not affect the remainder, choose
    // further: 0x07 runs Totals, 0x47 LevelCheapest, 0x87 and 0xC7 WholeSearch.
    if (Choice & 0x80)
      WholeSearch(Input);
    else if (Choice & 0x40)
      LevelCheapest(Input);
    else
      Totals(Input);
    break;
  }
  return 0;
}
