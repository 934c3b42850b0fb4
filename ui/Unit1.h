#pragma once
// Unit1: the program's one window.
//
//   TForm1 (a TForm, and the TSolveControls of the solve command)
//     fields   Label1..Label14, Edit1..Edit8, Memo1, Button1: filled by name
//              from the stored layout Unit1.ui when the form is created
//     handler  Button1Click, bound to Button1's OnClick by the layout
//
//   Button1 clicked ──▶ Button1Click ──▶ SolveTask(*this)
//       SolveTask asks for the entries' texts (EntryTexts) and hands back
//       the answer (ShowAnswer); TaskEntries and AnswerLabels say which
//       control stands for which field. An error it raises ends the click and
//       is shown by the application's error box.
//
//   Form1: the one TForm1, made by Application->CreateForm in main.

#include "forms/FormLibrary.h"
#include "ui/SolveCommand.h"

#include <string>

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

  // Which entry holds each text of the task and which label shows each
  // caption of the answer: the one place that ties the window's controls to
  // the solve command. The labels are written in this order.
  struct TTaskEntry {
    TEdit* TForm1::*Entry;
    std::string TTaskTexts::*Text;
  };
  struct TAnswerLabel {
    TLabel* TForm1::*Label;
    std::string TResultCaptions::*Caption;
  };
  static const TTaskEntry TaskEntries[8];
  static const TAnswerLabel AnswerLabels[5];

  TTaskTexts EntryTexts() const override;
  void ShowAnswer(const TAnswer& Answer) override;

  const TPublishedTable& PublishedTable() const override;
};

extern TForm1* Form1;
