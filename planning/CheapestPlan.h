#pragma once
// The cheapest balanced plan of a task, found without visiting every plan.
//
// FindCheapestPlan gives exactly what keeping the cheapest of SearchPlans'
// reports gives (each report replacing the kept plan when its TotalCost is
// <= the kept one's, so the later of equally cheap plans wins):
//   - the same plan and the same bits of its TotalCost;
//   - when the search would raise at some plan (EOverflow where a total
//     exceeds the largest double; EInvalidOp for a NaN total, which only
//     non-finite costs can give), the cheapest plan before that one, and then
//     the same error;
//   - no plan for a task without balanced plans (negative or unbalanced
//     quantities), which is no error.
//
// How (CheapestPlan.cpp has the proofs):
//   task --exact analysis--> which plans can overflow first, which can be
//        the cheapest --SearchPlanRange, kept cheapest--> the plan
// Every total it looks at is computed by the search itself (SearchPlanRange),
// so it is bit for bit the one SearchPlans reports. The analysis is done in
// exact integers, so what it rules out is the same on every machine:
//   - the exact total is linear in Amount11; each computed total lies within
//     a bound of it; only plans whose exact total lies within twice that
//     bound of the exact minimum can be the computed minimum;
//   - when every product and sum is exact and the slope is zero, all totals
//     are equal and the last plan is the answer;
//   - with no slope but rounding, when the bound around the one exact total
//     lies within what rounds to one double, every total is that double and
//     the last plan is the answer; otherwise the plans fall into runs where
//     every rounding keeps its binade or never rounds and the totals repeat
//     every 2^q plans, and each run is answered by its last 2^q plans;
//   - a run is answered by its cells, where they cost less than its scan:
//     stretches of the residues of Amount11 times one cost on which every
//     plan has one total, worked out exactly; the last plan of the cheapest
//     found by Euclid's algorithm;
//   - no total can lie below the double that the bound's lower end rounds
//     to: the plans left are scanned from the last back, and the first that
//     has that total is the answer (with a slope, the next double's plans
//     after that one's, and so on);
//   - what cannot be ruled out is scanned: long stretches are split across
//     the machine's cores, each part keeps its cheapest, and the parts are
//     merged in order.
// Non-finite costs take the plain way: every plan, split across the cores.
//
// Stop requests (LongWorkStopRequested) are looked at every 65536 plans on
// every thread, and before every stretch, part and cell; one raises EAbort,
// with Cheapest left as it was.

#include "planning/TransportTask.h"

#include <cstdint>

// What one call took, for tests and benchmarks.
struct TCheapestPlanWork {
  std::int64_t Evaluated = 0;  // plans whose totals were asked of the search
  unsigned Threads = 1;        // the most threads one part of it ran on
};

// Sets Cheapest to the plan described above and returns true; returns false
// and leaves Cheapest as it was when there is none. When the search would
// raise, Cheapest is set first (if a plan came before) and the error is
// raised. Safe to call from any thread, one call at a time per Cheapest.
bool FindCheapestPlan(const TTransportTask& Task, TTransportPlan& Cheapest, TCheapestPlanWork* Work = nullptr);

// The most threads FindCheapestPlan splits its work over; 0, the default,
// means one per processor the process may run on (LongWorkProcessors).
// Returns the previous setting.
unsigned SetCheapestPlanThreads(unsigned Threads);
