// The program's window on the Win32 backend, in the process itself, for what
// another process cannot see under Wine: what the backend asks the system to
// tell a screen reader of each control (Wine's oleacc shows no annotation
// across processes) and which label is the caption of which control, against
// tests/support/accessible-names.txt; the order in which a solve writes the
// five result labels, against tests/support/window-behaviour.txt; and a close
// mid-solve, observed to ask the search to stop. Form1 as main() makes it.

#include "forms/win32/Win32Peers.h"
#include "forms/WindowLongWork.h"
#include "runtime/LongWork.h"
#include "numbers/DecimalSeparator.h"
#include "tests/support/WindowBehaviour.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// The two tables, compiled into the test.
extern const char AccessibleNamesTable[];
extern const char WindowBehaviourTable[];

namespace {

const TWindowBehaviour& Behaviour()
{
  static const TWindowBehaviour Table = ReadWindowBehaviour(WindowBehaviourTable);
  return Table;
}

struct TAccessibleRow {
  std::string Control;
  std::string Name;         // "=": the text the control shows
  std::string Description;  // "" for none
  std::string LabelledBy;   // "" for none
};

std::vector<TAccessibleRow> AccessibleRows()
{
  const auto Field = [](std::string Text) {
    Text = WindowBehaviourDetail::Trimmed(Text);
    return Text == "-" ? std::string() : Text;
  };
  std::vector<TAccessibleRow> Rows;
  std::istringstream Lines(AccessibleNamesTable);
  for (std::string Line; std::getline(Lines, Line);) {
    if (WindowBehaviourDetail::Trimmed(Line).empty() || Line.front() == '#')
      continue;
    std::vector<std::string> Fields;
    std::istringstream Split(Line);
    for (std::string Part; std::getline(Split, Part, '|');)
      Fields.push_back(Field(Part));
    if (Fields.size() != 5)
      throw std::runtime_error("accessible-names: not five fields in: " + Line);
    Rows.push_back({Fields[0], Fields[2], Fields[3], Fields[4]});
  }
  return Rows;
}

TWin32ChildWindow* PeerOf(const std::string& Name)
{
  const TControl* Control = Form1 ? Form1->FindControl(Name) : nullptr;
  return Control ? dynamic_cast<TWin32ChildWindow*>(Control->Peer()) : nullptr;
}

HWND WindowOf(const std::string& Name)
{
  const TWin32ChildWindow* Peer = PeerOf(Name);
  return Peer ? Peer->Handle() : nullptr;
}

void EnterTask(const std::array<std::string, 8>& Typed)
{
  for (std::size_t I = 0; I < 8; ++I)
    (Form1->*TForm1::TaskEntries[I].Entry)->SetText(Typed[I]);
}

// Form1 made as main() makes it, in the table's separator; freed after.
class TWin32Form1 : public ::testing::Test {
protected:
  void SetUp() override
  {
    Application->Initialize();
    SetDecimalSeparator(Behaviour().Separator);
    Application->CreateForm(Form1);
  }
  void TearDown() override
  {
    delete Form1;
    Form1 = nullptr;
  }
};

// Every control as the table has it: the name the backend gives the system
// (a control's own; a label is heard by what it shows), the description,
// and the caption each is the control of.
TEST_F(TWin32Form1, AnnotationsAndCaptionsAsTheTableSays)
{
  const std::vector<TAccessibleRow> Rows = AccessibleRows();
  ASSERT_EQ(Rows.size(), Form1->Controls().size()) << "the table has a row for every control";
  for (const TAccessibleRow& Row : Rows) {
    SCOPED_TRACE(Row.Control);
    const TWin32ChildWindow* Peer = PeerOf(Row.Control);
    ASSERT_TRUE(Peer) << "no window for the table's control";
    const bool Label = dynamic_cast<const TWin32LabelPeer*>(Peer) != nullptr;
    std::string Name = Row.Name == "=" ? std::string() : Row.Name;
    if (Row.Name == "=" && !Label && !Row.LabelledBy.empty())
      Name = Form1->FindControl(Row.LabelledBy) ? static_cast<TLabel*>(Form1->FindControl(Row.LabelledBy))->Caption()
                                                : "";
    EXPECT_EQ(Peer->AnnotatedName(), Name);
    EXPECT_EQ(Peer->AnnotatedDescription(), Row.Description);
    const TWin32LabelPeer* Caption = Peer->CaptionLabel();
    if (Row.LabelledBy.empty()) {
      EXPECT_EQ(Caption, nullptr) << "labelled by " << (Caption ? Caption->Control().Name() : "");
    } else {
      EXPECT_EQ(Caption, dynamic_cast<const TWin32LabelPeer*>(PeerOf(Row.LabelledBy)))
          << "labelled by " << (Caption ? Caption->Control().Name() : "none");
      if (Caption) {
        EXPECT_EQ(Caption->FocusControl(), Peer);
      }
    }
  }
}

// Each control's window in the font the layout gives it (its own, or the
// form's for ParentFont), at the window's density, in the carried face.
TEST_F(TWin32Form1, FontsAsTheLayoutGivesThem)
{
  const auto& Form = *static_cast<TWin32FormPeer*>(Form1->Peer());
  for (const auto& Control : Form1->Controls()) {
    SCOPED_TRACE(Control->Name());
    const HWND Window = Win32Window(*Control);
    LOGFONTW Font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)), sizeof Font, &Font));
    const TFont& Want = Control->Font();
    EXPECT_EQ(Font.lfHeight, Form.Scale(Want.Height));
    EXPECT_EQ(Font.lfWeight, Want.Style.Bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(Font.lfItalic != 0, Want.Style.Italic);
    EXPECT_EQ(std::wstring(Font.lfFaceName), Want.Name == "MS Sans Serif" ? L"Form Sans" : L"?");
  }
  // The layout's two: the window's and the big one of the captions and the
  // statement.
  EXPECT_EQ(Form1->Edit3->Font().Height, -11);
  EXPECT_EQ(Form1->Memo1->Font().Height, -21);
  EXPECT_EQ(Form1->Label6->Font().Height, -21);
}

// What each of the five result labels' windows is told, in order: kept by
// subclassing them, as a screen reader's hook would see it.
std::vector<std::pair<int, std::wstring>>* Written = nullptr;
std::map<HWND, WNDPROC> Procedures;

LRESULT CALLBACK Recording(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (Message == WM_SETTEXT && Written)
    Written->emplace_back(GetDlgCtrlID(Window), reinterpret_cast<const wchar_t*>(LParam));
  return CallWindowProcW(Procedures.at(Window), Window, Message, WParam, LParam);
}

// Dismisses the error boxes of this process's window thread, from another
// thread, while it lives.
class TBoxDismisser {
public:
  explicit TBoxDismisser(DWORD Thread)
      : Worker([Thread](std::stop_token Stop) {
          while (!Stop.stop_requested()) {
            EnumThreadWindows(
                Thread,
                [](HWND Window, LPARAM) -> BOOL {
                  wchar_t Class[16] = {};
                  GetClassNameW(Window, Class, 16);
                  if (std::wstring(Class) == L"#32770" && IsWindowVisible(Window))
                    PostMessageW(Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(Window, IDOK)));
                  return TRUE;
                },
                0);
            std::this_thread::sleep_for(10ms);
          }
        })
  {
  }

private:
  std::jthread Worker;
};

// Every solve writes all five, in the table's order: with an answer, and as
// it clears them for a task without a plan (behind its box).
TEST_F(TWin32Form1, ResultLabelsWrittenInTheTablesOrder)
{
  std::vector<int> Order;
  for (const std::string& Name : Behaviour().Writes) {
    const HWND Label = WindowOf(Name);
    ASSERT_TRUE(Label) << Name;
    Order.push_back(GetDlgCtrlID(Label));
    Procedures[Label] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recording)));
  }
  ASSERT_EQ(Order.size(), 5u);
  const TBoxDismisser Dismisser(GetCurrentThreadId());
  for (const TSolveCase::TShown Kind : {TSolveCase::TShown::Answer, TSolveCase::TShown::Cleared}) {
    const auto Case = std::find_if(Behaviour().Solves.begin(), Behaviour().Solves.end(),
                                   [&](const TSolveCase& Row) { return Row.Shown == Kind; });
    ASSERT_NE(Case, Behaviour().Solves.end());
    SCOPED_TRACE(Case->Name);
    std::vector<std::pair<int, std::wstring>> Seen;
    Written = &Seen;
    EnterTask(Case->Typed);
    SendMessageW(WindowOf("Button1"), BM_CLICK, 0, 0);
    Written = nullptr;
    std::vector<int> Labels;
    for (const auto& Write : Seen)
      Labels.push_back(Write.first);
    EXPECT_EQ(Labels, Order);
    for (std::size_t I = 0; I < 5; ++I) {
      const TForm1::TAnswerLabel& Row = TForm1::AnswerLabels[I];
      const std::string Want = Kind == TSolveCase::TShown::Answer ? Case->Captions[I] : std::string();
      EXPECT_EQ((Form1->*Row.Label)->Caption(), Want) << (Form1->*Row.Label)->Name();
    }
  }
  for (const auto& [Label, Procedure] : Procedures)
    SetWindowLongPtrW(Label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  Procedures.clear();
}

// Closing the window while a long search runs asks the search to stop: the
// program's own path, from the click in its event loop to the loop's end.
// The search, 2^31 balanced plans whose totals cancel with a slope lost in
// the rounding (the window test's longest task), looks at every plan for a
// second or more; a close that did not ask would wait for all of it and
// leave no stop request behind.
TEST_F(TWin32Form1, CloseMidSolveAsksTheSearchToStop)
{
  EnterTask({"2147483647", "2147483647", "2147483647", "2147483647", "0.3", "0.3", "-0.3", "-0.30000000000000004"});
  PostMessageW(WindowOf("Button1"), BM_CLICK, 0, 0);
  const HWND Window = Win32Window(*Form1);
  std::atomic<bool> Closed{false};
  const std::jthread Closer([&](std::stop_token Stop) {
    while (!Stop.stop_requested() && !LongWorkRunning())
      std::this_thread::sleep_for(1ms);
    if (Stop.stop_requested())
      return;
    PostMessageW(Window, WM_CLOSE, 0, 0);
    Closed = true;
    // A close the window lost would leave the loop running: once the search
    // is over, the window is closed again, so that the test ends and fails.
    while (!Stop.stop_requested() && LongWorkRunning())
      std::this_thread::sleep_for(1ms);
    for (int Again = 0; Again < 100 && !Stop.stop_requested() && IsWindow(Window); ++Again) {
      PostMessageW(Window, WM_CLOSE, 0, 0);
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto Start = std::chrono::steady_clock::now();
  Application->Run();  // frees the form as the program's end does
  Form1 = nullptr;
  const auto Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
  ASSERT_TRUE(Closed) << "the search never ran as long work";
  EXPECT_TRUE(LongWorkStopRequested()) << "the close did not ask the search to stop (the event loop ended after "
                                       << Took.count() << " ms)";
}

} // namespace
