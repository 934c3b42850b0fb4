#pragma once
// The records of one solve. Route numbering: the first digit names the
// warehouse, the second the school (Cost12: first warehouse to second school).

#include <cstdint>

struct TTransportTask {
  std::int32_t Supply1 = 0;  // kg per day leaving the first warehouse
  std::int32_t Supply2 = 0;  // ... the second warehouse
  std::int32_t Need1 = 0;    // kg per day needed by the first school
  std::int32_t Need2 = 0;    // ... the second school
  double Cost11 = 0;         // money units per kg on each route
  double Cost12 = 0;
  double Cost21 = 0;
  double Cost22 = 0;
};

struct TTransportPlan {
  std::int32_t Amount11 = 0;  // kg on each route; never negative in a reported plan
  std::int32_t Amount12 = 0;
  std::int32_t Amount21 = 0;
  std::int32_t Amount22 = 0;
  double TotalCost = 0;

  friend bool operator==(const TTransportPlan&, const TTransportPlan&) = default;
};
