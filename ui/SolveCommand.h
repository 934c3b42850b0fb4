#pragma once
// The solve command behind the button "Решить".
//
//   TTaskTexts --ReadTask--> TTransportTask --FindCheapestPlan--> the cheapest
//   of SearchPlans' plans (the later among equals) --> TResultCaptions --> TAnswer
//
// It knows the window only through TSolveControls: the window hands over the
// eight texts of its entries as one record with a field for each input of
// the task, and takes the answer as one record with a field for each result
// label, or no record at all, which clears the labels. Which entry and which
// label stands for which field is the window's business (TForm1); tests use
// a stand-in.

#include "planning/TransportTask.h"
#include "text/Errors.h"

#include <optional>
#include <string>
#include <string_view>

// What the user typed, one text for each field of TTransportTask.
struct TTaskTexts {
  std::string Supply1;
  std::string Supply2;
  std::string Need1;
  std::string Need2;
  std::string Cost11;
  std::string Cost12;
  std::string Cost21;
  std::string Cost22;
};

// The captions that show a plan, one for each field of TTransportPlan.
struct TResultCaptions {
  std::string Amount11;
  std::string Amount12;
  std::string Amount21;
  std::string Amount22;
  std::string TotalCost;

  bool operator==(const TResultCaptions&) const = default;
};

// What the result labels are to show: a plan's captions, or nothing (every
// label cleared).
using TAnswer = std::optional<TResultCaptions>;

class TSolveControls {
public:
  virtual TTaskTexts EntryTexts() const = 0;
  virtual void ShowAnswer(const TAnswer& Answer) = 0;

protected:
  ~TSolveControls() = default;
};

inline constexpr std::string_view AmountSuffix = " килограмм хлеба.";
inline constexpr std::string_view CostSuffix = " у.е.";

// A task that has no balanced plan: a negative quantity, or supplies and needs
// that differ. The message says which, in the user's words.
class ENoBalancedPlan : public Exception {
public:
  using Exception::Exception;
};

// Converts Supply1, Supply2, Need1, Need2 (integers) then Cost11 .. Cost22
// (floating point), in that order; the first text that does not convert
// raises EConvertError, so it is the one the user is told of.
TTransportTask ReadTask(const TTaskTexts& Texts);

// The whole click: read the task, search its balanced plans, show the
// cheapest (the later of equally cheap ones), each amount followed by
// AmountSuffix and the total cost by CostSuffix. Conversion errors leave the
// labels as they were. With no balanced plan the labels are cleared and
// ENoBalancedPlan is raised. An overflow during the search shows the cheapest
// plan found before it, if any, and is raised again.
void SolveTask(TSolveControls& Controls);
