// Form1 on the fake backend (tests/forms/FakeBackend.h), no toolkit at all:
// the behaviour table's solve cases and the order of the five writes, the
// gate's cases a fake can drive (Click(), with the error box up), and the
// state every peer is given from Unit1.ui. The toolkits' window tests drive
// the same table through their widgets.

#include "tests/forms/FakeBackend.h"
#include "tests/support/WindowBehaviour.h"
#include "numbers/DecimalSeparator.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

extern const char WindowBehaviourTable[];
extern const char Unit1Layout[];

namespace {

const TWindowBehaviour& Behaviour()
{
  static const TWindowBehaviour Table = ReadWindowBehaviour(WindowBehaviourTable);
  return Table;
}

class FakeWindowTest : public testing::Test {
protected:
  void SetUp() override
  {
    Fake().Reset();
    Fake().Layouts["TForm1"] = Unit1Layout;
    Application->Initialize();
    Application->SetTitle(Behaviour().Title);
    SetDecimalSeparator(Behaviour().Separator);
    Application->CreateForm(Form1);
    Form1->Show();
  }
  void TearDown() override
  {
    Application->Shutdown();
    Form1 = nullptr;
  }

  static void Type(const TSolveCase& Case)
  {
    const TTaskTexts Texts{Case.Typed[0], Case.Typed[1], Case.Typed[2], Case.Typed[3],
                           Case.Typed[4], Case.Typed[5], Case.Typed[6], Case.Typed[7]};
    for (const TForm1::TTaskEntry& Row : TForm1::TaskEntries)
      (Form1->*Row.Entry)->SetText(Texts.*Row.Text);
  }

  static std::vector<std::string> Shown()
  {
    std::vector<std::string> Captions;
    for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
      Captions.push_back((Form1->*Row.Label)->Caption());
    return Captions;
  }

  // Clicks Button1 and closes the box it opens; its text, or "".
  static std::string Solve()
  {
    Fake().OpenBoxes.clear();
    Form1->Button1->Click();
    if (Fake().OpenBoxes.empty())
      return "";
    const std::string Text = Fake().OpenBoxes.front().Text;
    EXPECT_EQ(Fake().OpenBoxes.front().Title, Behaviour().Title);
    Fake().CloseBox();
    return Text;
  }
};

} // namespace

TEST_F(FakeWindowTest, EverySolveCaseOfTheTable)
{
  const TSolveCase& Example = Behaviour().Solve("the statement's example");
  for (const TSolveCase& Case : Behaviour().Solves) {
    SCOPED_TRACE(Case.Name);
    for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
      (Form1->*Row.Label)->SetCaption("");
    Type(Case);
    EXPECT_EQ(Solve(), Case.Box);
    if (Case.Shown == TSolveCase::TShown::Answer) {
      EXPECT_EQ(Shown(), std::vector<std::string>(Case.Captions.begin(), Case.Captions.end()));
      continue;
    }
    EXPECT_EQ(Shown(), std::vector<std::string>(5));
    Type(Example);
    EXPECT_EQ(Solve(), "");
    const std::vector<std::string> Before = Shown();
    Type(Case);
    EXPECT_EQ(Solve(), Case.Box);
    EXPECT_EQ(Shown(), Case.Shown == TSolveCase::TShown::Kept ? Before : std::vector<std::string>(5));
  }
}

// All five, in the table's order, every time: an answer, the same answer
// again, and the clearing after a task without a plan.
TEST_F(FakeWindowTest, TheFiveWritesInTheTablesOrder)
{
  std::vector<std::string> Expected;
  for (const std::string& Name : Behaviour().Writes)
    Expected.push_back(Name + ".SetCaption");
  const auto Writes = [] {
    std::vector<std::string> Seen;
    for (const std::string& Line : Fake().Log)
      if (Line.find(".SetCaption") != std::string::npos && Line.compare(0, 5, "Label") == 0)
        Seen.push_back(Line.substr(0, Line.find(".SetCaption") + 11));
    return Seen;
  };
  for (const char* Row : {"the statement's example", "the statement's example", "supplies and needs that differ"}) {
    SCOPED_TRACE(Row);
    Type(Behaviour().Solve(Row));
    Fake().Log.clear();
    Solve();
    EXPECT_EQ(Writes(), Expected);
  }
}

TEST_F(FakeWindowTest, NoSolveWhileTheErrorBoxIsUp)
{
  for (const TGateCase& Case : Behaviour().Gates) {
    if (Case.Way != "Click()" || Case.While != "its error box is up")
      continue;
    Type(Behaviour().Solve("every entry empty"));
    Form1->Button1->Click();
    ASSERT_EQ(Fake().OpenBoxes.size(), 1u);
    Type(Behaviour().Solve("the statement's example"));
    Form1->Button1->Click();
    EXPECT_EQ(Fake().OpenBoxes.size(), 1u) << Case.Then;
    EXPECT_EQ(Shown(), std::vector<std::string>(5)) << Case.Then;
    Fake().CloseBox();
    Form1->Button1->Click();
    EXPECT_EQ(Shown()[4], Behaviour().Solve("the statement's example").Captions[4]);
  }
}

// What each control's peer is told, for the controls the table names, in its
// order, each of its class.
TEST_F(FakeWindowTest, ControlsAsTheTableNamesThem)
{
  ASSERT_EQ(Form1->Controls().size(), Behaviour().Controls.size());
  for (std::size_t Index = 0; Index < Behaviour().Controls.size(); ++Index) {
    const TBehaviourControl& Want = Behaviour().Controls[Index];
    const TControl& Control = *Form1->Controls()[Index];
    EXPECT_EQ(Control.Name(), Want.Name);
    EXPECT_EQ(Control.ClassName(), Want.Class);
    ASSERT_NE(Control.Peer(), nullptr) << Want.Name;
  }
  std::vector<std::string> Tabs;
  for (const TControl* Stop : Form1->TabOrder())
    Tabs.push_back(Stop->Name());
  // The table starts from Button1 and comes back to it.
  std::vector<std::string> FromButton{"Button1"};
  FromButton.insert(FromButton.end(), Behaviour().TabOrder.begin(), Behaviour().TabOrder.end() - 1);
  EXPECT_EQ(Tabs, FromButton);
}

// The statement's seven lines fit in the memo as stored, at its pitch, with
// as much room below the last line as the text has above the first (that
// room takes the frame, and the descenders of a face whose cell is taller
// than the pitch); and the memo ends above the first cost caption, moving
// nothing else.
TEST_F(FakeWindowTest, TheMemoHoldsItsSevenLinesAboveTheCostCaptions)
{
  const TMemo& Memo = *Form1->Memo1;
  const int Lines = static_cast<int>(Memo.Lines().size());
  EXPECT_EQ(Lines, 7);
  EXPECT_GE(Memo.Bounds().Height, Memo.TextTop() + Lines * Memo.LinePitch() + Memo.TextTop());
  EXPECT_LE(Memo.Bounds().Top + Memo.Bounds().Height, Form1->Label11->Bounds().Top);
}
