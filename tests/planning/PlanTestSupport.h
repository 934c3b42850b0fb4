#pragma once
// Shared by the plan search's tests: the cost formula as written, random
// costs, and costs as failure messages show them.

#include "planning/TransportTask.h"
#include "text/Errors.h"
#include "numbers/BitCast.h"
#include "numbers/Extended.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace PlanTest {

inline std::string CostText(double Value)
{
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.17g [%a]", Value, Value);
  return Text;
}

inline std::string CostsText(const TTransportTask& Task)
{
  return CostText(Task.Cost11) + ", " + CostText(Task.Cost12) + ", " + CostText(Task.Cost21) + ", " +
         CostText(Task.Cost22);
}

// The cost formula as written, in TExtended, with the rounding to double it
// ends in: nullopt stands for EOverflow (NaN totals do not occur with the
// finite costs the reference is used with).
inline std::optional<double> LiteralTotal(const TTransportTask& Task, std::int64_t A11, std::int64_t A12,
                                          std::int64_t A21, std::int64_t A22)
{
  auto Amount = [](std::int64_t A) { return static_cast<TExtended>(static_cast<std::int32_t>(A)); };
  const TExtended Total = Amount(A11) * Task.Cost11 + Amount(A12) * Task.Cost12 + Amount(A21) * Task.Cost21 +
                          Amount(A22) * Task.Cost22;
  try {
    return ExtendedToDouble(Total);
  } catch (const EOverflow&) {
    return std::nullopt;
  }
}

// Costs of every kind the search must get right (each draw in a statement of
// its own, so that every compiler draws in the same order): zeros of both signs, small
// whole numbers, typed decimals (12,5 or 0,35), a few bits, full 53-bit
// significands, double subnormals, and some near the top of the range, so
// that some totals overflow.
inline double RandomCost(std::mt19937_64& Random)
{
  const double Sign = Random() % 2 ? 1 : -1;
  switch (Random() % 10) {
  case 0:
    return Sign * 0.0;
  case 1:
    return static_cast<double>(static_cast<std::int64_t>(Random() % 201) - 100);
  case 2: {
    const double Fraction = static_cast<double>(Random() >> 11) * 0x1p-53;
    return Sign * std::ldexp(Fraction, 1020 + static_cast<int>(Random() % 5));
  }
  case 3:
    return Sign * static_cast<double>(Random() % 1000000) / 100;
  case 4:
    return Sign * BitCast<double>(Random() >> 12);  // a subnormal
  case 5: {
    const auto Bits = static_cast<double>(1 + Random() % 64);
    return Sign * std::ldexp(Bits, static_cast<int>(Random() % 81) - 40);
  }
  default: {
    const double Significand = 1 + static_cast<double>(Random() >> 12) * 0x1p-52;
    return Sign * std::ldexp(Significand, static_cast<int>(Random() % 41) - 20);
  }
  }
}

} // namespace PlanTest
