#include "ui/Unit1.h"

#include <stdexcept>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

void TForm1::Button1Click(TObject*)
{
  SolveTask(*this);
}

std::string TForm1::EntryText(int EditNumber) const
{
  const TEdit* const Edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  if (EditNumber < 1 || EditNumber > 8)
    throw std::out_of_range("TForm1 has no Edit" + std::to_string(EditNumber));
  return Edits[EditNumber - 1]->Text();
}

void TForm1::SetLabelCaption(int LabelNumber, const std::string& Caption)
{
  TLabel* const Results[] = {Label6, Label7, Label8, Label9, Label10};
  if (LabelNumber < 6 || LabelNumber > 10)
    throw std::out_of_range("TForm1 has no result label Label" + std::to_string(LabelNumber));
  Results[LabelNumber - 6]->SetCaption(Caption);
}

const TPublishedTable& TForm1::PublishedTable() const
{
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
