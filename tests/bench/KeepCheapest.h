#pragma once
// What the benchmarks hand the plan search: the cheapest plan so far (the
// last of equal ones, as the program keeps it) and how many it was shown.

#include "planning/TransportTask.h"

#include <cmath>
#include <cstdint>

struct TKeepCheapest {
  TTransportPlan Best{0, 0, 0, 0, HUGE_VAL};
  std::int64_t Plans = 0;

  void operator()(const TTransportPlan& Plan)
  {
    ++Plans;
    if (Plan.TotalCost <= Best.TotalCost)
      Best = Plan;
  }
};
