#pragma once
// What the tests of the main window share: Form1 made as main() makes it, a
// task typed in and the answer read out through Unit1's own TaskEntries and
// AnswerLabels, so that which control stands for which field is written in
// Unit1 alone.

#include "tests/forms/qt/QtTestSupport.h"
#include "tests/support/WindowBehaviour.h"
#include "ui/Unit1.h"

#include <QTest>

#include <string>

// tests/support/window-behaviour.txt, compiled into the test.
extern const char WindowBehaviourTable[];

inline const TWindowBehaviour& Behaviour()
{
  static const TWindowBehaviour Table = ReadWindowBehaviour(WindowBehaviourTable);
  return Table;
}

// The typed texts of a row of the table as the task's texts.
inline TTaskTexts TaskOf(const TSolveCase& Case)
{
  return {Case.Typed[0], Case.Typed[1], Case.Typed[2], Case.Typed[3],
          Case.Typed[4], Case.Typed[5], Case.Typed[6], Case.Typed[7]};
}

// How QCOMPARE shows a record of captions when it fails.
inline char* toString(const TResultCaptions& Captions)
{
  return QTest::toString(QStringLiteral("{\"%1\", \"%2\", \"%3\", \"%4\", \"%5\"}")
                             .arg(QString::fromStdString(Captions.Amount11), QString::fromStdString(Captions.Amount12),
                                  QString::fromStdString(Captions.Amount21), QString::fromStdString(Captions.Amount22),
                                  QString::fromStdString(Captions.TotalCost)));
}

// Application->CreateForm(Form1) and shows it; fails when it does not show
// within a minute.
#define CREATE_AND_SHOW_FORM1()                                                                    \
  do {                                                                                             \
    Application->CreateForm(Form1);                                                                \
    Form1->Show();                                                                                 \
    QVERIFY2(QTest::qWaitForWindowExposed(QtPeer(Form1), 60000), "still waiting for Form1 to show"); \
  } while (false)

inline void FreeForm1()
{
  delete Form1;
  Form1 = nullptr;
}

inline void EnterTask(const TTaskTexts& Texts)
{
  for (const TForm1::TTaskEntry& Row : TForm1::TaskEntries)
    (Form1->*Row.Entry)->SetText(Texts.*Row.Text);
}

inline TResultCaptions Results()
{
  TResultCaptions Captions;
  for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
    Captions.*Row.Caption = (Form1->*Row.Label)->Caption();
  return Captions;
}

// The label that shows Caption.
inline TLabel* ResultLabel(std::string TResultCaptions::*Caption)
{
  for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
    if (Row.Caption == Caption)
      return Form1->*Row.Label;
  return nullptr;
}

inline std::string Amount(const char* Kilograms) { return std::string(Kilograms).append(AmountSuffix); }
inline std::string Cost(const char* Total) { return std::string(Total).append(CostSuffix); }

// The task of the statement's example: 3, 2, 4 and 1 kg, costs 5, 1, 1 and 5.
inline TTaskTexts ExampleTask() { return TaskOf(Behaviour().Solve("the statement's example")); }
