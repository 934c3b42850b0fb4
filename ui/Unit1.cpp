/*
 * Carries text between the window's controls and the solve command through two tables that pair a
 * control with a record field. A click hands the form itself to SolveTask, which calls back into
 * EntryTexts and later ShowAnswer. Both go through the form's control pointers, which start null,
 * so the layout must have filled them first.
 */
#include "ui/Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

void TForm1::Button1Click(TObject*)
{
  SolveTask(*this);
}

// Edit numbers do not follow field order: Edit2 and Edit1 hold the needs. Row order matters too,
// as measure-press fills rows by index: its "3", "2", "4", "1" become supplies 3 and 2 and needs 4
// and 1, balanced at 5.
const TForm1::TTaskEntry TForm1::TaskEntries[8] = {
    {&TForm1::Edit3, &TTaskTexts::Supply1},
    {&TForm1::Edit4, &TTaskTexts::Supply2},
    {&TForm1::Edit2, &TTaskTexts::Need1},
    {&TForm1::Edit1, &TTaskTexts::Need2},
    {&TForm1::Edit5, &TTaskTexts::Cost11},
    {&TForm1::Edit6, &TTaskTexts::Cost12},
    {&TForm1::Edit7, &TTaskTexts::Cost21},
    {&TForm1::Edit8, &TTaskTexts::Cost22},
};

// A row left out would stay a pair of null member pointers, which ShowAnswer would then follow.
const TForm1::TAnswerLabel TForm1::AnswerLabels[5] = {
    {&TForm1::Label7, &TResultCaptions::Amount11},
    {&TForm1::Label8, &TResultCaptions::Amount12},
    {&TForm1::Label9, &TResultCaptions::Amount21},
    {&TForm1::Label10, &TResultCaptions::Amount22},
    {&TForm1::Label6, &TResultCaptions::TotalCost},
};

TTaskTexts TForm1::EntryTexts() const
{
  TTaskTexts Texts;
  for (const TTaskEntry& Row : TaskEntries)
    Texts.*Row.Text = (this->*Row.Entry)->Text();
  return Texts;
}

void TForm1::ShowAnswer(const TAnswer& Answer)
{
  const TResultCaptions Shown = Answer.value_or(TResultCaptions{});  // no answer: every label empty
  // Every label is rewritten on each call, so no caption of an earlier answer remains.
  for (const TAnswerLabel& Row : AnswerLabels)
    (this->*Row.Label)->SetCaption(Shown.*Row.Caption);
}

const TPublishedTable& TForm1::PublishedTable() const
{
  // Built once, on the first call; the rows name members, not one form's controls.
  static const TPublishedTable Table{"TForm1", {
      Published("Label1", &TForm1::Label1),
      Published("Label2", &TForm1::Label2),
      Published("Label3", &TForm1::Label3),
      Published("Label4", &TForm1::Label4),
      Published("Button1", &TForm1::Button1),
      Published("Label5", &TForm1::Label5),
      Published("Memo1", &TForm1::Memo1),
      Published("Label6", &TForm1::Label6),
      Published("Label10", &TForm1::Label10),
      Published("Label7", &TForm1::Label7),
      Published("Label8", &TForm1::Label8),
      Published("Label9", &TForm1::Label9),
      Published("Edit1", &TForm1::Edit1),
      Published("Edit2", &TForm1::Edit2),
      Published("Edit3", &TForm1::Edit3),
      Published("Edit4", &TForm1::Edit4),
      Published("Label11", &TForm1::Label11),
      Published("Label12", &TForm1::Label12),
      Published("Label13", &TForm1::Label13),
      Published("Label14", &TForm1::Label14),
      Published("Edit5", &TForm1::Edit5),
      Published("Edit6", &TForm1::Edit6),
      Published("Edit7", &TForm1::Edit7),
      Published("Edit8", &TForm1::Edit8),
      Published("Button1Click", &TForm1::Button1Click),
  }};
  return Table;
}
