#pragma once
// The solve command behind the button "Решить".
//
//   entries Edit1..Edit8 --ReadTask--> TTransportTask --FindCheapestPlan-->
//   the cheapest of SearchPlans' plans (the later among equals) --ShowPlan--> Label6..Label10
//
// It knows the window only through TSolveControls: the text of an entry and
// the caption of a label, by number. TForm1 implements it; tests use a double.

#include "planning/TransportTask.h"
#include "platform/Errors.h"

#include <string>
#include <string_view>

class TSolveControls {
public:
  virtual std::string EntryText(int EditNumber) const = 0;                    // Edit1 .. Edit8
  virtual void SetLabelCaption(int LabelNumber, const std::string& Caption) = 0;  // Label6 .. Label10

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

// Reads Edit3, Edit4, Edit2, Edit1 (quantities) then Edit5..Edit8 (costs), in
// that order; the first text that does not convert raises EConvertError and
// the later entries are not read.
TTransportTask ReadTask(const TSolveControls& Controls);

// Writes Label7, Label8, Label9, Label10 (amounts, each + AmountSuffix) and
// then Label6 (total cost + CostSuffix).
void ShowPlan(TSolveControls& Controls, const TTransportPlan& Plan);

// The whole click: read the task, search its balanced plans, show the
// cheapest (the later of equally cheap ones). Conversion errors leave the
// labels as they were. With no balanced plan the labels are cleared and
// ENoBalancedPlan is raised. An overflow during the search shows the cheapest
// plan found before it, if any, and is raised again.
void SolveTask(TSolveControls& Controls);
