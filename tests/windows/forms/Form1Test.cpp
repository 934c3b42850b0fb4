// The program's window on the Win32 backend, in the process itself, for what
// another process cannot see under Wine: what the backend asks the system to
// tell a screen reader of each control (Wine's oleacc shows no annotation
// across processes) and which label is the caption of which control, against
// tests/support/accessible-names.txt; the order in which a solve writes the
// five result labels, against tests/support/window-behaviour.txt; and a close
// mid-solve, observed to ask the search to stop; Form1 laid out at every
// scale the library may give it, its entries over the blanks; a paste
// beyond the memo's and the entries' cap. Form1 as main() makes it.

#include "forms/Placement.h"
#include "forms/win32/Win32Peers.h"
#include "forms/WindowLongWork.h"
#include "runtime/LongWork.h"
#include "numbers/DecimalSeparator.h"
#include "tests/support/WindowBehaviour.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/windows/Clipboard.h"
#include "tests/windows/StatementBlanks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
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

// Runs the thread's messages for Time.
void PumpFor(std::chrono::milliseconds Time)
{
  const auto Until = std::chrono::steady_clock::now() + Time;
  while (std::chrono::steady_clock::now() < Until) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::wstring WideOf(const std::vector<std::string>& Lines)
{
  std::wstring Text;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0)
      Text += L"\r\n";
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Lines[I].data(), static_cast<int>(Lines[I].size()), nullptr, 0);
    std::wstring Line(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Lines[I].data(), static_cast<int>(Lines[I].size()), Line.data(), Length);
    Text += Line;
  }
  return Text;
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

// Watches this process's window thread from another thread for an error
// box: when it first shows and what it says; then dismisses it.
class TBoxWatch {
public:
  explicit TBoxWatch(DWORD Thread)
      : Worker([this, Thread](std::stop_token Stop) {
          while (!Stop.stop_requested()) {
            HWND Box = nullptr;
            EnumThreadWindows(
                Thread,
                [](HWND Window, LPARAM Found) -> BOOL {
                  wchar_t Class[16] = {};
                  GetClassNameW(Window, Class, 16);
                  if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Window))
                    return TRUE;
                  *reinterpret_cast<HWND*>(Found) = Window;
                  return FALSE;
                },
                reinterpret_cast<LPARAM>(&Box));
            if (Box) {
              if (!Seen) {
                SeenAt = std::chrono::steady_clock::now();
                wchar_t Text[1024] = {};
                GetDlgItemTextW(Box, 0xFFFF, Text, 1024);  // the box's message
                Said = Text;
                Seen = true;
              }
              PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Box, IDOK)));
            }
            std::this_thread::sleep_for(1ms);
          }
        })
  {
  }
  std::atomic<bool> Seen{false};
  std::chrono::steady_clock::time_point SeenAt;
  std::wstring Said;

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

// The memo's font as it draws: its ascent, and the height of an x above
// the baseline.
std::pair<int, int> AscentAndXHeight(HWND Memo)
{
  const HDC Context = GetDC(Memo);
  const HGDIOBJ Was = SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Memo, WM_GETFONT, 0, 0)));
  TEXTMETRICW Text{};
  GetTextMetricsW(Context, &Text);
  GLYPHMETRICS Glyph{};
  const MAT2 Identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GetGlyphOutlineW(Context, L'x', GGO_METRICS, &Glyph, 0, nullptr, &Identity);
  SelectObject(Context, Was);
  ReleaseDC(Memo, Context);
  return {Text.tmAscent, Glyph.gmptGlyphOrigin.y};
}

double CpuSeconds()
{
  FILETIME Created{}, Ended{}, Kernel{}, User{};
  GetProcessTimes(GetCurrentProcess(), &Created, &Ended, &Kernel, &User);
  const auto Seconds = [](const FILETIME& Time) {
    return static_cast<double>((static_cast<ULONGLONG>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime) / 1e7;
  };
  return Seconds(Kernel) + Seconds(User);
}

// A megabyte pasted into an entry and into the statement, as a user's
// Ctrl+V does: each keeps its cap, the window goes on answering, and
// «Решить» shows its box for the entry that is no number, its text
// shortened. How long each step took, and the CPU the window used idle
// after, are told (Wine's EDIT is slow on long runs of digits; without the
// cap, its idle window kept a core busy and no box came for minutes).
TEST_F(TWin32Form1, MegabytePasteThenSolveShowsTheBox)
{
  EnterTask({"3", "2", "4", "1", "5", "1", "1", "5"});
  Form1->Show();
  const auto Since = [](std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
  };
  std::wstring Statement;
  while (Statement.size() < (1u << 20))
    Statement += L"вывозят             кг хлеба, а со второго -         кг \r\n";
  const struct {
    TControl* Target;
    std::wstring Pasted;
  } Pastes[] = {{Form1->Edit1, std::wstring(1u << 20, L'7')}, {Form1->Memo1, Statement}};
  std::ostringstream Told;
  for (const auto& Paste : Pastes) {
    const HWND Control = Win32Window(*Paste.Target);
    ASSERT_TRUE(SetClipboardText(Paste.Pasted)) << "the clipboard cannot be set";
    SendMessageW(Control, EM_SETSEL, 0, -1);
    const auto Start = std::chrono::steady_clock::now();
    SendMessageW(Control, WM_PASTE, 0, 0);
    Told << Paste.Target->Name() << " pasted in " << Since(Start) << " ms; ";
    EXPECT_EQ(GetWindowTextLengthW(Control), TMemo::MaxLength) << Paste.Target->Name();
  }
  SetFocus(Win32Window(*Form1->Edit1));
  // Painted first (Wine lays the whole entry out to paint it), then idle.
  PumpFor(1s);
  const double Cpu = CpuSeconds();
  const auto Idle = std::chrono::steady_clock::now();
  PumpFor(2s);
  Told << "then idle CPU " << static_cast<int>((CpuSeconds() - Cpu) * 100 / (static_cast<double>(Since(Idle)) / 1000))
       << " % over 2 s; ";

  const TBoxWatch Watch(GetCurrentThreadId());
  const auto Clicked = std::chrono::steady_clock::now();
  SendMessageW(Win32Window(*Form1->Button1), BM_CLICK, 0, 0);  // returns once the box is dismissed
  ASSERT_TRUE(Watch.Seen) << "no box";
  Told << "the box after " << std::chrono::duration_cast<std::chrono::milliseconds>(Watch.SeenAt - Clicked).count()
       << " ms";
  std::cout << "[megabyte paste] " << Told.str() << "\n";
  const std::wstring Tail = L"777' is not a valid integer value.";
  EXPECT_LT(Watch.Said.size(), 300u);
  EXPECT_EQ(Watch.Said.substr(0, 4), L"'777");
  ASSERT_GE(Watch.Said.size(), Tail.size());
  EXPECT_EQ(Watch.Said.substr(Watch.Said.size() - Tail.size()), Tail);
}

// How Form1 lies at the scale it is laid out at now: the statement's lines
// one pitch apart, unwrapped, all seven inside the memo; each entry's
// margins inside its run of spaces; the answer's line inside the client
// area. Empty: all holds; else what does not.
struct TLaidOut {
  std::vector<TEntryCover> Covers;
  std::string Faults;
};

TLaidOut LaidOut(int Dpi)
{
  TLaidOut Result;
  std::ostringstream Faults;
  const HWND Form = Win32Window(*Form1);
  const HWND Memo = Win32Window(*Form1->Memo1);
  DWORD_PTR Lines = 0;
  SendMessageTimeoutW(Memo, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 10000, &Lines);
  if (Lines != 7)
    Faults << "the statement shows as " << Lines << " lines; ";
  const int Pitch = Form1->Memo1->LineTop(1) - Form1->Memo1->LineTop(0);
  if (std::abs(Pitch - MulDiv(24, Dpi, 96)) > 1)
    Faults << "the lines are " << Pitch << " px apart; ";
  RECT Client{};
  GetClientRect(Memo, &Client);
  // A line's cell is one pitch high; its lowest pixels are the descenders'.
  if (Form1->Memo1->LineTop(6) + Pitch > Client.bottom + 2)
    Faults << "the last line (from " << Form1->Memo1->LineTop(6) << ") is cut at " << Client.bottom << "; ";
  const auto [Ascent, XHeight] = AscentAndXHeight(Memo);
  const std::wstring Text = WideOf(Form1->Memo1->Lines());
  for (const TStatementBlank& Blank : StatementBlanks) {
    Result.Covers.push_back(
        EntryCover(Form, Memo, Win32Window(*Form1->FindControl(Blank.Entry)), Text, Blank, Ascent, XHeight));
    const TEntryCover& Cover = Result.Covers.back();
    if (!Cover.Covers())
      Faults << Blank.Entry << " misses its blank " << Cover.Error << "(margins left " << Cover.Left << ", right "
             << Cover.Right << ", above " << Cover.Above << ", below " << Cover.Below << "); ";
  }
  RECT Inside{};
  GetClientRect(Form, &Inside);
  for (const TLabel* Answer : {Form1->Label5, Form1->Label6})
    if (BoundsInForm(Form, Win32Window(*Answer)).bottom > Inside.bottom)
      Faults << Answer->Name() << " lies below the client area; ";
  Result.Faults = Faults.str();
  return Result;
}

// A window of 144 DPI made smaller to fit its screen: laid out at each DPI
// it may be lowered to (the carried face's), every control at its stored
// bounds and font at that DPI, the statement whole, the entries over their
// blanks, the answer's line in the window. And what the peer tells the
// library of its screen there.
TEST_F(TWin32Form1, LoweredScalesKeepTheEntriesOverTheBlanks)
{
  auto& Peer = *static_cast<TWin32FormPeer*>(Form1->Peer());
  const HWND Form = Win32Window(*Form1);
  const TBounds Stored = Form1->Bounds();
  RECT At144{Stored.Left, Stored.Top, Stored.Left + MulDiv(Stored.Width, 144, 96),
             Stored.Top + MulDiv(Stored.Height, 144, 96)};
  SendMessageW(Form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&At144));
  ASSERT_EQ(Peer.Dpi(), 144u);
  const std::optional<TScreenFacts> Screen = Peer.Screen();
  ASSERT_TRUE(Screen);
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  const RECT StoredRect{Stored.Left, Stored.Top, Stored.Left + Stored.Width, Stored.Top + Stored.Height};
  GetMonitorInfoW(MonitorFromRect(&StoredRect, MONITOR_DEFAULTTONEAREST), &Monitor);
  const RECT& Work = Monitor.rcWork;
  EXPECT_EQ(Screen->WorkArea, (TBounds{Work.left, Work.top, Work.right - Work.left, Work.bottom - Work.top}));
  EXPECT_EQ(Screen->Scale, 1.5);
  EXPECT_EQ(Screen->Opens, (TBounds{Stored.Left, Stored.Top, 1130, 1118}));
  EXPECT_EQ(Screen->LowerScales, (std::vector<double>{1, 1.25}));

  for (const int Dpi : {96, 120, 144}) {
    SCOPED_TRACE(std::to_string(Dpi) + " DPI");
    Peer.Place({{0, 0, MulDiv(Stored.Width, Dpi, 96), MulDiv(Stored.Height, Dpi, 96)}, Dpi / 96.0});
    ASSERT_EQ(Peer.LayoutDpi(), static_cast<unsigned>(Dpi));
    EXPECT_EQ(Peer.Dpi(), 144u) << "the window's own DPI stays";
    for (const auto& Control : Form1->Controls()) {
      const RECT Box = BoundsInForm(Form, Win32Window(*Control));
      EXPECT_EQ(Box.left, MulDiv(Control->Bounds().Left, Dpi, 96)) << Control->Name();
      EXPECT_EQ(Box.top, MulDiv(Control->Bounds().Top, Dpi, 96)) << Control->Name();
      EXPECT_EQ(Box.bottom - Box.top, MulDiv(Control->Bounds().Height, Dpi, 96)) << Control->Name();
      LOGFONTW Font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Win32Window(*Control), WM_GETFONT, 0, 0)), sizeof Font, &Font);
      EXPECT_EQ(Font.lfHeight, MulDiv(Control->Font().Height, Dpi, 96)) << Control->Name();
    }
    const TLaidOut Seen = LaidOut(Dpi);
    EXPECT_EQ(Seen.Faults, "");
    std::cout << "[lowered to " << Dpi << " dpi]";
    for (std::size_t I = 0; I < Seen.Covers.size(); ++I)
      std::cout << " " << StatementBlanks[I].Entry << " margins " << Seen.Covers[I].Left << "/"
                << Seen.Covers[I].Right << "/" << Seen.Covers[I].Above << "/" << Seen.Covers[I].Below;
    std::cout << " (left/right/above/below)\n";
  }
  // Why no other: at the DPIs between, a blank slips out from under its
  // entry at some. Told, not checked: where GDI rounds the advances the
  // other way, as Windows's rasterizer may, another few would.
  std::string Slipped;
  for (int Dpi = 97; Dpi < 144; ++Dpi) {
    Peer.Place({{0, 0, MulDiv(Stored.Width, Dpi, 96), MulDiv(Stored.Height, Dpi, 96)}, Dpi / 96.0});
    if (!LaidOut(Dpi).Faults.empty())
      Slipped += " " + std::to_string(Dpi);
  }
  std::cout << "[between] laid out at these DPIs an entry misses its blank:" << Slipped << "\n";
}

// The window's outer bounds now.
TBounds OuterOf(HWND Window)
{
  RECT Outer{};
  GetWindowRect(Window, &Outer);
  return {Outer.left, Outer.top, Outer.right - Outer.left, Outer.bottom - Outer.top};
}

bool InsideOf(const TBounds& Inner, const TBounds& Outer)
{
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Left + Inner.Width <= Outer.Left + Outer.Width &&
         Inner.Top + Inner.Height <= Outer.Top + Outer.Height;
}

// The shown window placed again by the library's rule when its screen
// changes under it: the DPI (WM_DPICHANGED, the system's rectangle at the
// new DPI too large for the screen), the work area (a panel docked:
// SPI_SETWORKAREA's WM_SETTINGCHANGE), the display (WM_DISPLAYCHANGE); and
// left where it is once moved by someone else than the library.
TEST_F(TWin32Form1, ScreenChangesPlaceTheShownWindowAgain)
{
  auto& Peer = *static_cast<TWin32FormPeer*>(Form1->Peer());
  const HWND Form = Win32Window(*Form1);
  Form1->Show();
  PumpFor(100ms);
  const std::optional<TScreenFacts> Start = Peer.Screen();
  ASSERT_TRUE(Start);
  // Where the stored bounds fit, they are kept: this session's screen holds
  // the window at 96 DPI.
  ASSERT_EQ(Start->Scale, 1.0) << "the test wants a screen of 96 DPI";
  ASSERT_TRUE(InsideOf(Start->Opens, Start->WorkArea)) << "the test wants a screen the stored window fits";
  EXPECT_EQ(OuterOf(Form), Start->Opens);
  const TBounds Stored = Form1->Bounds();

  // The place the rule gives for the screen as the peer tells it now, and
  // the DPI the layout is then laid out at.
  const auto ExpectPlacedByTheRule = [&](const std::string& After) {
    SCOPED_TRACE(After);
    const std::optional<TScreenFacts> Now = Peer.Screen();
    ASSERT_TRUE(Now);
    const TPlacement Want = PlaceOnScreen(*Now);
    EXPECT_EQ(OuterOf(Form), Want.Outer);
    EXPECT_EQ(Peer.LayoutDpi(), static_cast<unsigned>(std::lround(Want.Scale * 96)));
    EXPECT_TRUE(InsideOf(OuterOf(Form), Now->WorkArea));
    ASSERT_TRUE(Form1->Placement());
    EXPECT_EQ(*Form1->Placement(), Want);
    std::cout << "[" << After << "] work area " << Now->WorkArea.Left << "," << Now->WorkArea.Top << " "
              << Now->WorkArea.Width << "x" << Now->WorkArea.Height << ": window at " << Want.Outer.Left << ","
              << Want.Outer.Top << " " << Want.Outer.Width << "x" << Want.Outer.Height << ", laid out at "
              << Peer.LayoutDpi() << " dpi\n";
  };

  // 144 DPI: 1130x1118 does not fit; lowered to 120 DPI, moved up.
  RECT At144{Stored.Left, Stored.Top, Stored.Left + MulDiv(Stored.Width, 144, 96),
             Stored.Top + MulDiv(Stored.Height, 144, 96)};
  SendMessageW(Form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&At144));
  ASSERT_EQ(Peer.Dpi(), 144u);
  ExpectPlacedByTheRule("144 dpi");
  EXPECT_LT(Peer.LayoutDpi(), 144u);
  EXPECT_TRUE(LaidOut(static_cast<int>(Peer.LayoutDpi())).Faults.empty());

  // Back at 96 DPI: its stored place again.
  RECT At96{Stored.Left, Stored.Top, Stored.Left + Stored.Width, Stored.Top + Stored.Height};
  SendMessageW(Form, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&At96));
  ExpectPlacedByTheRule("96 dpi again");
  EXPECT_EQ(OuterOf(Form), Start->Opens);

  // A panel takes the screen's lower part: the work area shrinks to 600
  // pixels high, the window moves up into it; then the panel goes.
  RECT Whole{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &Whole, 0));
  RECT Smaller = Whole;
  Smaller.bottom = Smaller.top + 600;
  struct TRestore {
    RECT Area;
    ~TRestore() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &Area, SPIF_SENDCHANGE); }
  } Restore{Whole};
  if (SystemParametersInfoW(SPI_SETWORKAREA, 0, &Smaller, SPIF_SENDCHANGE) && Peer.Screen() &&
      Peer.Screen()->WorkArea.Height == 600) {
    PumpFor(100ms);
    ExpectPlacedByTheRule("a work area 600 px high");
    EXPECT_EQ(OuterOf(Form).Top, Smaller.top) << "745 px in 600: at the top, cut at the bottom";
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &Whole, SPIF_SENDCHANGE);
    PumpFor(100ms);
    ExpectPlacedByTheRule("the work area whole again");
    EXPECT_EQ(OuterOf(Form), Start->Opens);
  } else {
    std::cout << "[work area] this system does not change its work area: not looked at\n";
  }

  // Moved by someone else (the user, another program): left alone from then.
  SetWindowPos(Form, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Peer.MovedByUser());
  const TBounds Moved = OuterOf(Form);
  SendMessageW(Form, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(OuterOf(Form), Moved);
  SendMessageW(Form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&At144));
  // The system's rectangle for the new DPI (as far as the system lets a
  // window be larger than the screen), not the library's.
  EXPECT_EQ(OuterOf(Form).Left, At144.left);
  EXPECT_EQ(OuterOf(Form).Top, At144.top);
  EXPECT_EQ(OuterOf(Form).Width, At144.right - At144.left);
  EXPECT_EQ(Peer.LayoutDpi(), 144u) << "a window the user placed is laid out at its own DPI";
}

} // namespace
