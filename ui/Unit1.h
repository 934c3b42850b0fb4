#pragma once
// Unit1: the program's one window.
//
//   TForm1 (a TForm, and the TSolveControls of the solve command)
//     fields   Label1..Label14, Edit1..Edit8, Memo1, Button1: filled by name
//              from the stored layout Unit1.ui when the form is created
//     handler  Button1Click, bound to Button1's OnClick by the layout
//
//   Button1 clicked ──▶ Button1Click ──▶ SolveTask(*this)
//       SolveTask reads Edit1..Edit8 through EntryText and writes the answer
//       to Label6..Label10 through SetLabelCaption; an error it raises ends
//       the click and is shown by the application's error box.
//
//   Form1: the one TForm1, made by Application->CreateForm in main.

#include "platform/qt/Forms.h"
#include "ui/SolveCommand.h"

class TForm1 : public TForm, public TSolveControls {
public:  // published: the stored layout binds these by name
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label5 = nullptr;
  TMemo* Memo1 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label10 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;
  TLabel* Label9 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TLabel* Label11 = nullptr;
  TLabel* Label12 = nullptr;
  TLabel* Label13 = nullptr;
  TLabel* Label14 = nullptr;
  TEdit* Edit5 = nullptr;
  TEdit* Edit6 = nullptr;
  TEdit* Edit7 = nullptr;
  TEdit* Edit8 = nullptr;
  void Button1Click(TObject* Sender);

public:
  explicit TForm1(TComponent* Owner);

  // TSolveControls: Edit1..Edit8 and Label6..Label10 by number.
  std::string EntryText(int EditNumber) const override;
  void SetLabelCaption(int LabelNumber, const std::string& Caption) override;

protected:
  const TPublishedTable& PublishedTable() const override;
};

extern TForm1* Form1;
