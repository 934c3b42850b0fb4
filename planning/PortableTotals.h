#pragma once
// The plan totals of the portable path, exact by construction: each total is
// Amount11*Cost11 + Amount12*Cost12 + Amount21*Cost21 + Amount22*Cost22, left
// to right, every product and sum rounded to 64 bits and the total to a
// double, exactly as the extended format computes it, but in integers.
//
// Consecutive plans differ by one kilogram on each route, so a block of them
// is worked out together. Where the costs' binary exponents lie close enough
// together (every typed cost such as 12,5 or 0,35 does), the block runs in
// 128-bit fixed point with the rounding positions fixed for the whole block
// (see PortableTotals.cpp for why that is safe); anywhere else, and in the
// few blocks where a rounding position changes, each total is computed from
// scratch with the same integer arithmetic as TPortableExtended.

#include "planning/TransportTask.h"
#include "numbers/ExtendedCore.h"

#include <cstdint>

namespace PlanSearchDetail {

class TPortableTotals {
public:
  // Costs must be finite (the search takes another way when they are not).
  explicit TPortableTotals(const TTransportTask& Task);

  // Totals[0..Count) for Count plans from the given one on, each next plan
  // one kilogram more on routes 11 and 22 and one less on 12 and 21. Every
  // amount of those plans must lie in 0..2^31-1. A total that overflows the
  // double is an infinity (ExtendedToDouble then raises its error). Returns
  // how many of them ran in fixed point (the tests of its margins ask).
  // Neither raises (noexcept: in the WebAssembly build, a call that may
  // raise made from a try block goes through JavaScript, here once a block).
  int Fill(double* Totals, std::int64_t Amount11, std::int64_t Amount12, std::int64_t Amount21,
           std::int64_t Amount22, int Count) const noexcept;

  // The same totals, each one from scratch: what Fill falls back to.
  void FillFromScratch(double* Totals, std::int64_t Amount11, std::int64_t Amount12, std::int64_t Amount21,
                       std::int64_t Amount22, int Count) const noexcept;

private:
  struct TRoute {
    ExtendedCore::TFinite Cost;  // unpacked, for the totals from scratch
    bool Zero = true;            // the cost is +0 or -0: every product is a zero
    // |Cost| = Odd x 2^Exponent with Odd odd (when not Zero).
    std::uint64_t Odd = 0;
    int Exponent = 0;
    // The cost in fixed point, Odd x 2^(Exponent - Lowest), when that fits in
    // WeightBits <= 128 bits; WeightBits is its length either way.
    unsigned __int128 Weight = 0;
    int WeightBits = 0;
  };

  enum class TFixedPoint { Ran, PositionChanges, TooWide };
  int FillRun(double* Totals, const std::int64_t* Amounts, int Count) const;
  TFixedPoint FillFixedPoint(double* Totals, const std::int64_t* Amounts, int Count) const;

  TRoute Routes[4];
  bool AnyNonZero = false;
  double ZeroTotal = 0;  // the total of every plan when no cost is nonzero
  int Lowest = 0;        // the weight of the fixed point's last bit: 2^Lowest
};

} // namespace PlanSearchDetail
