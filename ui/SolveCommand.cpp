#include "ui/SolveCommand.h"

#include "planning/CheapestPlan.h"
#include "numbers/Conversions.h"
#include "runtime/LongWork.h"

#include <cstdint>
#include <exception>
#include <string>

namespace {

std::string AmountCaption(std::int32_t Amount)
{
  return IntegerToText(Amount).append(AmountSuffix);
}

TResultCaptions PlanCaptions(const TTransportPlan& Plan)
{
  return {
      .Amount11 = AmountCaption(Plan.Amount11),
      .Amount12 = AmountCaption(Plan.Amount12),
      .Amount21 = AmountCaption(Plan.Amount21),
      .Amount22 = AmountCaption(Plan.Amount22),
      .TotalCost = FloatToText(Plan.TotalCost).append(CostSuffix),
  };
}

void ShowPlan(TSolveControls& Controls, const TTransportPlan& Plan) { Controls.ShowAnswer(PlanCaptions(Plan)); }

// No plan to show: every label cleared.
void ClearResults(TSolveControls& Controls) { Controls.ShowAnswer(std::nullopt); }

// Without a balanced plan the user needs to know which of the two reasons it
// is; amounts are never negative, so any negative quantity rules out a plan.
std::string NoPlanReason(const TTransportTask& Task)
{
  if (Task.Supply1 < 0 || Task.Supply2 < 0 || Task.Need1 < 0 || Task.Need2 < 0)
    return "Количество хлеба не может быть отрицательным: проверьте, сколько вывозят склады и "
           "сколько нужно школам";
  const std::int64_t Supplies = std::int64_t{Task.Supply1} + Task.Supply2;
  const std::int64_t Needs = std::int64_t{Task.Need1} + Task.Need2;
  return "Склады вывозят " + std::to_string(Supplies) + " кг хлеба, а школам нужно " +
         std::to_string(Needs) + " кг: вывоз и потребность должны совпадать";
}

} // namespace

TTransportTask ReadTask(const TTaskTexts& Texts)
{
  TTransportTask Task;
  Task.Supply1 = TextToInteger(Texts.Supply1);
  Task.Supply2 = TextToInteger(Texts.Supply2);
  Task.Need1 = TextToInteger(Texts.Need1);
  Task.Need2 = TextToInteger(Texts.Need2);
  Task.Cost11 = TextToDouble(Texts.Cost11);
  Task.Cost12 = TextToDouble(Texts.Cost12);
  Task.Cost21 = TextToDouble(Texts.Cost21);
  Task.Cost22 = TextToDouble(Texts.Cost22);
  return Task;
}

void SolveTask(TSolveControls& Controls)
{
  const TTransportTask Task = ReadTask(Controls.EntryTexts());

  // The cheapest of the search's plans, the later of equally cheap ones, as
  // if each were shown in turn; a stop request raises EAbort from the work.
  TTransportPlan Best;
  Best.Amount11 = -1;  // no plan yet: reported amounts are never negative
  try {
    RunLongWork([&] { FindCheapestPlan(Task, Best); });
  } catch (const EAbort&) {
    throw;  // the window is closing: leave it as it is
  } catch (...) {
    if (Best.Amount11 >= 0)
      ShowPlan(Controls, Best);
    throw;
  }

  if (Best.Amount11 < 0) {
    ClearResults(Controls);
    throw ENoBalancedPlan(NoPlanReason(Task));
  }
  ShowPlan(Controls, Best);
}
