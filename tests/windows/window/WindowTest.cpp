// The Win32 window as another program and a user meet it: this backend's
// driver (tests/windows/window/WindowDriver.h: Win32 messages and synthesized
// input from another process, under Wine) plus the tables every backend's
// window test reads: the window's behaviour (tests/support/window-behaviour.txt:
// the controls in their order and how their widths go, the tab order, the
// solve cases, the error box's title, icon and buttons, the gate's cases),
// what a screen reader hears (tests/support/accessible-names.txt) and the
// stored layout itself (ui/Unit1.ui, read by this test's own reader of the
// file: every control where it puts it, the quantity entries over the
// statement's runs of spaces at the DPI the window is laid out at). Besides:
// the window's class, caption, styles and icon; where it opens at 96, 120 and
// 144 DPI on desktops of 1280x1024, 1366x768 and 1920x1080, whole on the
// screen, and where it goes when the desktop changes under it; a close
// mid-solve; the separator change; the x87 set-up from Windows's default
// precision; Enter and Escape. The program is started a few times only: once
// for most checks (Form1Test), once for each DPI and desktop, once for the
// desktop's changes, twice to time a close (idle, and mid-solve).
//
// The environment names the files (Unix paths, as CMake gives them):
//   BREAD_PROGRAM          bread-transport.exe
//   BREAD_LAYOUT           ui/Unit1.ui
//   BREAD_ACCESSIBLE_NAMES tests/support/accessible-names.txt
//   BREAD_SHOTS            where the screenshots go (the build folder)
// The behaviour's table is compiled in.

#include "numbers/Conversions.h"
#include "tests/support/WindowBehaviour.h"
#include "tests/support/StoredLayout.h"
#include "tests/windows/Clipboard.h"
#include "tests/windows/StatementBlanks.h"
#include "tests/windows/window/WindowDriver.h"

#include <windows.h>

#include <oleacc.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

using namespace std::chrono_literals;

extern const char WindowBehaviourTable[];

namespace {

const TWindowBehaviour& Behaviour()
{
  static const TWindowBehaviour Table = ReadWindowBehaviour(WindowBehaviourTable);
  return Table;
}

TTask TypedOf(const TSolveCase& Case) { return TTask(Case.Typed.begin(), Case.Typed.end()); }
TAnswer ShownOf(const TSolveCase& Case) { return TAnswer(Case.Captions.begin(), Case.Captions.end()); }

// Bounds for the program's steps on a loaded machine; a step that passes
// takes milliseconds.
constexpr auto StartBound = 60s;
constexpr auto StepBound = 30s;

std::string Setting(const char* Name)
{
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

const TStoredLayout& Stored()
{
  static const std::optional<TStoredLayout> Layout = ReadStoredLayout(Utf8(WindowsPath(Setting("BREAD_LAYOUT"))));
  if (!Layout) {
    std::cerr << "cannot read the stored layout BREAD_LAYOUT=" << Setting("BREAD_LAYOUT") << "\n";
    std::abort();
  }
  return *Layout;
}

const TStoredWidget& StoredControl(const std::string& Name)
{
  const TStoredWidget* Widget = Stored().Find(Name);
  if (!Widget) {
    std::cerr << "the stored layout has no control " << Name << "\n";
    std::abort();
  }
  return *Widget;
}

int Scaled(int Pixels, int Dpi) { return MulDiv(Pixels, Dpi, 96); }

// Wine's screen density for programs started from now on.
void SetLogPixels(DWORD Dpi)
{
  const struct {
    const wchar_t* Key;
  } Keys[] = {{L"Control Panel\\Desktop"}, {L"Software\\Wine\\Fonts"}};
  for (const auto& Entry : Keys) {
    HKEY Key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Entry.Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExW(Key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Dpi), sizeof Dpi);
      RegCloseKey(Key);
    }
  }
}

// The program at a screen density: started with Wine's LogPixels at Dpi,
// which goes back to 96 once it runs.
std::unique_ptr<TProgramWindow> StartProgram(DWORD Dpi)
{
  SetLogPixels(Dpi);
  struct TRestore {
    ~TRestore() { SetLogPixels(96); }
  } Restore;
  return std::make_unique<TProgramWindow>(TProgramWindow::Start(WindowsPath(Setting("BREAD_PROGRAM")), StartBound));
}

// Texts typed as written in the test with a full stop, in the separator of
// the user's settings now.
std::string WithSeparator(std::string Text)
{
  const std::string Separator = Utf8(UserDecimalSeparator());
  std::string Result;
  for (char C : Text)
    Result += C == '.' ? Separator : std::string(1, C);
  return Result;
}

TTask Task(std::initializer_list<const char*> Texts)
{
  TTask Result;
  for (const char* Text : Texts)
    Result.push_back(WithSeparator(Text));
  return Result;
}

std::string Amount(const std::string& Kilograms) { return Kilograms + " килограмм хлеба."; }
std::string Cost(const std::string& Total) { return WithSeparator(Total) + " у.е."; }

TTask ExampleTask() { return TypedOf(Behaviour().Solve("the statement's example")); }
// The cheapest of the example's plans: what the program shows.
TAnswer ExampleAnswer() { return ShownOf(Behaviour().Solve("the statement's example")); }

std::string Show(const TAnswer& Answer)
{
  std::string Text = "{";
  for (const std::string& Caption : Answer)
    Text += "\"" + Caption + "\" ";
  return Text + "}";
}

// The statement's runs of spaces that the quantity entries cover.
struct TBlank {
  const char* Entry;
  int Line; // 1-based
  const wchar_t* Before;
  int Spaces;
};
constexpr TBlank Blanks[] = {
    {"Edit3", 3, L"вывозят", 13},
    {"Edit4", 3, L"второго -", 9},
    {"Edit2", 4, L"школу -", 10},
    {"Edit1", 5, L"вторую -", 9},
};

// PT Sans made fit for the EDIT control and renamed, as its licence asks of
// a modified copy (forms/win32/Win32Fonts.h).
constexpr const wchar_t* CarriedFamily = L"Form Sans";

// The face the program carries, loaded into this process at the cell height
// the memo's lines are apart (an edit control's line pitch is its font's
// cell height), for the band where the letters of a line stand.
struct TFaceMetrics {
  int Ascent = 0;
  int XHeight = 0;
};

class TCarriedFace {
public:
  // The program's own resource FORMFACE: the face it registers for itself.
  TCarriedFace()
  {
    HMODULE Image = LoadLibraryExW(WindowsPath(Setting("BREAD_PROGRAM")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Image)
      return;
    if (HRSRC Found = FindResourceW(Image, L"FORMFACE", RT_RCDATA)) {
      HGLOBAL Data = LoadResource(Image, Found);
      DWORD Faces = 0;
      if (Data && SizeofResource(Image, Found) > 0)
        Added = AddFontMemResourceEx(LockResource(Data), SizeofResource(Image, Found), nullptr, &Faces);
      Loaded = Added && Faces > 0;
    }
    FreeLibrary(Image);
  }
  ~TCarriedFace()
  {
    if (Added)
      RemoveFontMemResourceEx(Added);
  }
  TCarriedFace(const TCarriedFace&) = delete;
  TCarriedFace& operator=(const TCarriedFace&) = delete;
  bool Loaded = false;

  // For a font of CellHeight; Height < 0: of that character height.
  HFONT Font(int Height) const
  {
    return CreateFontW(Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, CarriedFamily);
  }

  TFaceMetrics Metrics(int CellHeight) const
  {
    HDC Dc = CreateCompatibleDC(nullptr);
    HFONT Made = Font(CellHeight);
    HGDIOBJ Old = SelectObject(Dc, Made);
    TEXTMETRICW Text{};
    GetTextMetricsW(Dc, &Text);
    GLYPHMETRICS Glyph{};
    const MAT2 Identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GetGlyphOutlineW(Dc, L'x', GGO_METRICS, &Glyph, 0, nullptr, &Identity);
    wchar_t Face[LF_FACESIZE] = {};
    GetTextFaceW(Dc, LF_FACESIZE, Face);
    SelectObject(Dc, Old);
    DeleteObject(Made);
    DeleteDC(Dc);
    FaceName = Face;
    return {Text.tmAscent, Glyph.gmptGlyphOrigin.y};
  }

  int TextWidth(const std::wstring& Text, int Height) const
  {
    HDC Dc = CreateCompatibleDC(nullptr);
    HFONT Made = Font(Height);
    HGDIOBJ Old = SelectObject(Dc, Made);
    SIZE Size{};
    GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &Size);
    SelectObject(Dc, Old);
    DeleteObject(Made);
    DeleteDC(Dc);
    return Size.cx;
  }

  mutable std::wstring FaceName;

private:
  HANDLE Added = nullptr;
};

POINT PositionOf(const TProgramWindow& Window, HWND Memo, int Index)
{
  DWORD_PTR Result = 0;
  SendMessageTimeoutW(Memo, EM_POSFROMCHAR, static_cast<WPARAM>(Index), 0, SMTO_NORMAL, 10000, &Result);
  POINT At{static_cast<short>(LOWORD(Result)), static_cast<short>(HIWORD(Result))};
  MapWindowPoints(Memo, Window.Form(), &At, 1);
  return At;
}

std::string RectText(const RECT& R)
{
  return "[" + std::to_string(R.left) + ", " + std::to_string(R.top) + " - " + std::to_string(R.right) + ", " +
         std::to_string(R.bottom) + "]";
}

// The layout checks at the density the program was started with: every
// control where the stored layout puts it (scaled by Dpi/96), the statement
// unwrapped with its lines one pitch apart, the quantity entries over their
// runs of spaces, each caption short of its neighbour. Prints what it
// measured.
void CheckLayout(const TProgramWindow& Window, int Dpi)
{
  TCarriedFace Face;
  ASSERT_TRUE(Face.Loaded) << "cannot load the face the program carries (its resource FORMFACE)";

  // Controls, in the stored order, which is the table's; a width that
  // follows the caption is the caption's in the carried face (an empty one
  // measures as a space), any other as stored.
  const int Slack = Dpi == 96 ? 0 : 1;
  ASSERT_EQ(Behaviour().Controls.size(), Stored().Controls.size());
  for (std::size_t Index = 0; Index < Stored().Controls.size(); ++Index) {
    const TStoredWidget& Want = Stored().Controls[Index];
    const TBehaviourControl& Told = Behaviour().Controls[Index];
    SCOPED_TRACE(Want.Name);
    ASSERT_EQ(Told.Name, Want.Name) << "the table and the layout differ in their order";
    HWND Control = GetDlgItem(Window.Form(), ControlId(Want.Name));
    ASSERT_NE(Control, nullptr) << "no child window with the ID of " << Want.Name;
    const RECT Got = Window.ClientBounds(Control);
    const int Left = Scaled(Want.Bounds.Left, Dpi), Top = Scaled(Want.Bounds.Top, Dpi);
    EXPECT_NEAR(Got.left, Left, Slack) << RectText(Got);
    EXPECT_NEAR(Got.top, Top, Slack) << RectText(Got);
    EXPECT_NEAR(Got.bottom - Got.top, Scaled(Want.Bounds.Height, Dpi), Slack) << RectText(Got);
    if (Told.WidthFollowsCaption) {
      const std::wstring Caption = Window.Text(Control);
      const int Ink = Face.TextWidth(Caption.empty() ? L" " : Caption, -Scaled(-Want.FontHeight, Dpi));
      EXPECT_NEAR(Got.right - Got.left, Ink, Slack) << RectText(Got) << " for a caption " << Ink << " px wide";
    } else {
      EXPECT_NEAR(Got.right - Got.left, Scaled(Want.Bounds.Width, Dpi), Slack) << RectText(Got);
    }
  }
  HWND Memo = Window.Control("Memo1");
  const std::wstring Text = Window.Text(Memo);
  const std::vector<std::wstring> Lines = StatementLines(Text);
  ASSERT_EQ(Lines.size(), 7u);

  // No statement line wraps, and the lines are one pitch apart.
  DWORD_PTR LineCount = 0;
  SendMessageTimeoutW(Memo, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 10000, &LineCount);
  EXPECT_EQ(LineCount, 7u) << "the memo shows its 7 statement lines as " << LineCount << " lines: one wraps";
  std::vector<int> LineStarts;
  int Index = 0;
  for (const std::wstring& Line : Lines) {
    LineStarts.push_back(Index);
    Index += static_cast<int>(Line.size()) + 2;
  }
  const int Pitch = PositionOf(Window, Memo, LineStarts[1]).y - PositionOf(Window, Memo, LineStarts[0]).y;
  for (std::size_t Line = 1; Line < LineStarts.size(); ++Line) {
    const int Step = PositionOf(Window, Memo, LineStarts[Line]).y - PositionOf(Window, Memo, LineStarts[Line - 1]).y;
    EXPECT_EQ(Step, Pitch) << "line " << Line + 1 << " starts " << Step << " px below line " << Line;
  }
  EXPECT_NEAR(Pitch, Scaled(24, Dpi), 1) << "the statement's lines are " << Pitch << " px apart";
  // All seven lines show: the text not scrolled, and each line's cell (the
  // font's cell is one pitch high) inside the memo's client area; the memo
  // still ends above the caption below it.
  DWORD_PTR FirstVisible = 1;
  SendMessageTimeoutW(Memo, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 10000, &FirstVisible);
  EXPECT_EQ(FirstVisible, 0u) << "the memo is scrolled";
  RECT Client{};
  GetClientRect(Memo, &Client);
  MapWindowPoints(Memo, Window.Form(), reinterpret_cast<POINT*>(&Client), 2);
  for (std::size_t Line = 0; Line < LineStarts.size(); ++Line) {
    const int Top = PositionOf(Window, Memo, LineStarts[Line]).y;
    EXPECT_GE(Top, Client.top) << "line " << Line + 1 << " starts above the memo's client area " << RectText(Client);
    EXPECT_LE(Top + Pitch, Client.bottom) << "line " << Line + 1 << " (from " << Top << ") ends below the memo's client area "
                                          << RectText(Client);
  }
  std::cout << "[layout " << Dpi << " dpi] memo client area " << RectText(Client) << ", last line "
            << PositionOf(Window, Memo, LineStarts.back()).y << ".." << PositionOf(Window, Memo, LineStarts.back()).y + Pitch
            << "\n";
  EXPECT_LT(Window.ClientBounds(Memo).bottom, Window.ClientBounds(Window.Control("Label11")).top);

  const TFaceMetrics Metrics = Face.Metrics(Pitch);
  std::cout << "[layout " << Dpi << " dpi] memo line pitch " << Pitch << " px; carried face \"" << Utf8(Face.FaceName)
            << "\" at that cell height: ascent " << Metrics.Ascent << ", x-height " << Metrics.XHeight << "\n";
  EXPECT_EQ(Face.FaceName, CarriedFamily);

  // The quantity entries over the runs of spaces: inside the run across,
  // and over the band from x-height to baseline.
  for (const TBlank& Blank : Blanks) {
    SCOPED_TRACE(Blank.Entry);
    const std::wstring& Line = Lines[static_cast<std::size_t>(Blank.Line - 1)];
    const std::size_t At = Line.find(Blank.Before);
    ASSERT_NE(At, std::wstring::npos) << "the words before the blank are not on line " << Blank.Line;
    const int From = LineStarts[static_cast<std::size_t>(Blank.Line - 1)] + static_cast<int>(At + std::wcslen(Blank.Before));
    ASSERT_EQ(Text.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(Blank.Spaces)),
              std::wstring(static_cast<std::size_t>(Blank.Spaces), L' '));
    const POINT RunStart = PositionOf(Window, Memo, From);
    const POINT RunEnd = PositionOf(Window, Memo, From + Blank.Spaces);
    ASSERT_EQ(RunStart.y, RunEnd.y) << "the run of spaces wraps";
    const int Baseline = RunStart.y + Metrics.Ascent;
    const RECT Box = Window.ClientBounds(Window.Control(Blank.Entry));
    std::cout << "[layout " << Dpi << " dpi] " << Blank.Entry << " " << RectText(Box) << " over the run x " << RunStart.x
              << ".." << RunEnd.x << ", line top " << RunStart.y << ", x-height at " << Baseline - Metrics.XHeight
              << ", baseline " << Baseline << ": margins left " << Box.left - RunStart.x << ", right "
              << RunEnd.x - Box.right << ", above " << (Baseline - Metrics.XHeight) - Box.top << ", below "
              << Box.bottom - Baseline << "\n";
    EXPECT_GE(Box.left, RunStart.x) << "the entry starts left of its run";
    EXPECT_LE(Box.right, RunEnd.x) << "the entry ends right of its run";
    EXPECT_LE(Box.top, Baseline - Metrics.XHeight) << "the letters' band shows above the entry";
    EXPECT_GE(Box.bottom, Baseline) << "the letters' band shows below the entry";
    // Created after the memo, the entry lies above it.
    POINT Middle{(Box.left + Box.right) / 2, (Box.top + Box.bottom) / 2};
    EXPECT_EQ(ChildWindowFromPointEx(Window.Form(), Middle, CWP_SKIPINVISIBLE), Window.Control(Blank.Entry));
  }

  // Each caption stops short of the control to its right, its text measured
  // in the carried face so that a label cut short cannot pass.
  const std::pair<const char*, const char*> Neighbours[] = {
      {"Label1", "Label7"},  {"Label2", "Label8"},  {"Label3", "Label9"},  {"Label4", "Label10"}, {"Label5", "Label6"},
      {"Label11", "Edit5"}, {"Label12", "Edit6"}, {"Label13", "Edit7"}, {"Label14", "Edit8"},
  };
  for (const auto& [Caption, Neighbour] : Neighbours) {
    SCOPED_TRACE(Caption);
    const RECT Label = Window.ClientBounds(Window.Control(Caption));
    const int Ink = Face.TextWidth(Window.Text(Window.Control(Caption)), -Scaled(-StoredControl(Caption).FontHeight, Dpi));
    const int Right = Label.left + std::max<int>(Ink, Label.right - Label.left);
    const RECT Next = Window.ClientBounds(Window.Control(Neighbour));
    std::cout << "[layout " << Dpi << " dpi] " << Caption << " ends at " << Right << " (text " << Ink << " px), "
              << Neighbour << " starts at " << Next.left << "\n";
    EXPECT_LE(Right, Next.left) << Caption << " reaches into " << Neighbour;
  }
}

// A task's total as the program sums it, in this process with the x87 unit
// at ControlWord: 0x37F (64-bit precision, the program's own set-up), or
// 0x27F (Windows's default, 53 bits).
__attribute__((noinline)) double TotalAtPrecision(unsigned short ControlWord, const std::int32_t (&Amounts)[4],
                                                  const double (&Costs)[4])
{
  unsigned short Saved = 0;
  __asm__ volatile("fnstcw %0" : "=m"(Saved));
  __asm__ volatile("fldcw %0" : : "m"(ControlWord));
  volatile long double Sum = static_cast<long double>(Amounts[0]) * Costs[0];
  for (int I = 1; I < 4; ++I)
    Sum = Sum + static_cast<long double>(Amounts[I]) * Costs[I];
  const double Total = static_cast<double>(Sum);
  __asm__ volatile("fldcw %0" : : "m"(Saved));
  return Total;
}

// The 15 digits the writing of Total (> 0) keeps, its scaling to 18 digits
// made with the x87 unit at ControlWord, as FloatToText scales
// (numbers/Conversions.cpp). FloatToText sets the unit up itself, so the
// digits at 53 bits are this test's own.
__attribute__((noinline)) std::uint64_t WrittenDigits(unsigned short ControlWord, double Total)
{
  const int Scale = 17 - static_cast<int>(std::floor(std::log10(Total)));
  unsigned short Saved = 0;
  const unsigned short Full = 0x37F;
  __asm__ volatile("fnstcw %0" : "=m"(Saved));
  __asm__ volatile("fldcw %0" : : "m"(Full));
  volatile long double Power = 1;
  for (int I = 0; I < std::abs(Scale); ++I)
    Power = Power * 10;  // exact up to 10^27
  __asm__ volatile("fldcw %0" : : "m"(ControlWord));
  volatile long double Scaled = Scale >= 0 ? Total * Power : Total / Power;
  long double Digits = std::nearbyint(static_cast<long double>(Scaled));
  if (Digits >= 1e18L)
    Digits = std::nearbyint(Digits / 10);
  __asm__ volatile("fldcw %0" : : "m"(Saved));
  const auto Kept = static_cast<std::uint64_t>(Digits);
  return Kept / 1000 + (Kept / 100 % 10 >= 5 ? 1 : 0);
}

struct TAccessibleRow {
  std::string Control;
  std::string Role;
  std::string Name;        // "=": the text the control shows
  std::string Description; // "" for none
  std::string LabelledBy;
};

std::vector<TAccessibleRow> AccessibleRows()
{
  std::ifstream File(Utf8(WindowsPath(Setting("BREAD_ACCESSIBLE_NAMES"))));
  std::vector<TAccessibleRow> Rows;
  std::string Line;
  const auto Field = [](const std::string& Text) {
    const std::string Trimmed = StoredLayoutDetail::Trimmed(Text);
    return Trimmed == "-" ? std::string() : Trimmed;
  };
  while (std::getline(File, Line)) {
    if (StoredLayoutDetail::Trimmed(Line).empty() || Line[0] == '#')
      continue;
    std::vector<std::string> Fields;
    std::stringstream Split(Line);
    for (std::string Part; std::getline(Split, Part, '|');)
      Fields.push_back(Field(Part));
    if (Fields.size() == 5)
      Rows.push_back({Fields[0], Fields[1], Fields[2], Fields[3], Fields[4]});
  }
  return Rows;
}

std::string BstrText(BSTR Text)
{
  std::string Result = Text ? Utf8(std::wstring(Text, SysStringLen(Text))) : std::string();
  SysFreeString(Text);
  return Result;
}

// Every test here sees windows in physical pixels, as the program (aware of
// each monitor's density) lays them out. And a program that crashes ends:
// no debugger waits for a person (the error mode is the started program's too).
const bool ProcessSetUp = [] {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  using TSetContext = BOOL(WINAPI*)(HANDLE);
  if (const auto Set = reinterpret_cast<TSetContext>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
    return Set(reinterpret_cast<HANDLE>(-4)) != FALSE; // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  return SetProcessDPIAware() != FALSE;
}();

} // namespace

// One run of the program at 96 DPI for most checks, in the regional
// settings' separator that the table's rows are typed in; each test leaves
// it without a box, as it found it. The first tests see it as it starts.
class Form1Test : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    UsersSeparator = UserDecimalSeparator();
    SetUserDecimalSeparator(Wide(Behaviour().Separator));
    try {
      Program = StartProgram(96).release();
    } catch (const TDriveError& Error) {
      StartError = Error.what();
    }
  }
  static void TearDownTestSuite()
  {
    if (!Program)
      return;
    if (Program->Running()) {
      DWORD Status = 1;
      try {
        Program->Close(StepBound, Status);
      } catch (const TDriveError& Error) {
        ADD_FAILURE() << Error.what();
      }
      EXPECT_EQ(Status, 0u) << "the program's exit status after its window closed";
    }
    delete Program;
    Program = nullptr;
    SetUserDecimalSeparator(UsersSeparator);
  }
  void SetUp() override
  {
    ASSERT_TRUE(Program) << StartError;
    ASSERT_TRUE(Program->Running()) << "the program ended";
  }
  void TearDown() override
  {
    // A box a failed test left up would block every later one.
    if (!Program)
      return;
    for (HWND Box : Program->Boxes())
      Program->Dismiss(Program->ReadBox(Box), StepBound);
  }

  const TProgramWindow& Window() const { return *Program; }

  static TProgramWindow* Program;
  static std::string StartError;
  static std::wstring UsersSeparator;
};

TProgramWindow* Form1Test::Program = nullptr;
std::string Form1Test::StartError;
std::wstring Form1Test::UsersSeparator;

TEST_F(Form1Test, StartsAsTheLayoutStoresIt)
{
  const TStoredWidget& Form = Stored().Form;
  wchar_t Class[32] = {};
  GetClassNameW(Window().Form(), Class, 32);
  EXPECT_EQ(Utf8(Class), "TForm1");
  EXPECT_EQ(Window().TextUtf8(Window().Form()), Form.Text);
  const RECT Outer = Window().WindowBounds();
  std::cout << "[window] outer bounds " << Outer.left << "," << Outer.top << " " << Outer.right - Outer.left << "x"
            << Outer.bottom - Outer.top << "\n";
  EXPECT_EQ(Outer.left, Form.Bounds.Left);
  EXPECT_EQ(Outer.top, Form.Bounds.Top);
  EXPECT_EQ(Outer.right - Outer.left, Form.Bounds.Width);
  EXPECT_EQ(Outer.bottom - Outer.top, Form.Bounds.Height);

  // An ordinary resizable top-level window, opened in its normal state.
  const auto Style = static_cast<DWORD>(GetWindowLongW(Window().Form(), GWL_STYLE));
  EXPECT_TRUE(Style & WS_THICKFRAME) << "not resizable";
  EXPECT_TRUE(Style & WS_SYSMENU);
  EXPECT_TRUE(Style & WS_MINIMIZEBOX);
  EXPECT_TRUE(Style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(IsIconic(Window().Form()) || IsZoomed(Window().Form()));
  // MAINICON: the program carries it, and the window shows an icon.
  HMODULE Image = LoadLibraryExW(WindowsPath(Setting("BREAD_PROGRAM")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_TRUE(Image && FindResourceW(Image, L"MAINICON", RT_GROUP_ICON)) << "the program has no icon MAINICON";
  if (Image)
    FreeLibrary(Image);
  // Which icon the window shows, another process cannot learn under Wine
  // (WM_GETICON and GetClassLongPtr give nothing across processes there).
  DWORD_PTR Icon = 0;
  for (WPARAM Kind : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL2}})
    if (!Icon)
      SendMessageTimeoutW(Window().Form(), WM_GETICON, Kind, 0, SMTO_NORMAL, 10000, &Icon);
  if (!Icon)
    Icon = GetClassLongPtrW(Window().Form(), GCLP_HICON);
  std::cout << "[window] icon as another process sees it: " << (Icon ? "one" : "none") << "\n";

  // The controls' texts: the captions stored, the entries and the result
  // labels empty, the memo the statement's lines.
  for (const TStoredWidget& Want : Stored().Controls) {
    SCOPED_TRACE(Want.Name);
    HWND Control = GetDlgItem(Window().Form(), ControlId(Want.Name));
    ASSERT_NE(Control, nullptr);
    std::string Expected = Want.Text;
    if (Want.Class == "TMemo") {
      Expected.clear();
      for (std::size_t Line = 0; Line < Want.Lines.size(); ++Line)
        Expected += (Line ? "\r\n" : "") + Want.Lines[Line];
    }
    EXPECT_EQ(Window().TextUtf8(Control), Expected);
  }
}

TEST_F(Form1Test, ControlsAreNativeWindowsOfTheStandardClasses)
{
  for (const TStoredWidget& Want : Stored().Controls) {
    SCOPED_TRACE(Want.Name);
    HWND Control = GetDlgItem(Window().Form(), ControlId(Want.Name));
    ASSERT_NE(Control, nullptr) << "no child window with ID " << ControlId(Want.Name);
    EXPECT_EQ(GetParent(Control), Window().Form());
    wchar_t Class[32] = {};
    GetClassNameW(Control, Class, 32);
    const std::string Expected = Want.Class == "TLabel" ? "static" : Want.Class == "TButton" ? "button" : "edit";
    std::string Got = Utf8(Class);
    std::transform(Got.begin(), Got.end(), Got.begin(), [](char C) { return static_cast<char>(std::tolower(C)); });
    EXPECT_EQ(Got, Expected);
    const auto Style = static_cast<DWORD>(GetWindowLongW(Control, GWL_STYLE));
    // Labels take no focus; the rest are in the tab order.
    const bool TabStop = std::find(Stored().TabStops.begin(), Stored().TabStops.end(), Want.Name) != Stored().TabStops.end();
    EXPECT_EQ((Style & WS_TABSTOP) != 0, TabStop);
    if (Want.Class == "TEdit") {
      EXPECT_FALSE(Style & ES_MULTILINE);
    }
    if (Want.Class == "TButton") {
      // Neither the default nor the cancel button: Enter and Escape leave it.
      EXPECT_NE(Style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
      EXPECT_NE(ControlId(Want.Name), IDOK);
      EXPECT_NE(ControlId(Want.Name), IDCANCEL);
    }
  }
  // Made in the table's order: later ones lie above earlier ones, the
  // quantity entries above the statement.
  std::vector<std::string> Stacked;
  for (HWND Child = GetWindow(Window().Form(), GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
    Stacked.insert(Stacked.begin(), std::to_string(GetDlgCtrlID(Child)));
  std::vector<std::string> Made;
  for (const TBehaviourControl& Control : Behaviour().Controls) {
    Made.push_back(std::to_string(ControlId(Control.Name)));
    const std::string Class = Control.Class;
    const TStoredWidget& Stored = StoredControl(Control.Name);
    EXPECT_EQ(Stored.Class, Class) << Control.Name << ": the table and the layout differ";
  }
  EXPECT_EQ(Stacked, Made) << "the controls' windows lie in another order (ids from the bottom up)";
}

// An ordinary editable multi-line box: word wrap (no automatic horizontal
// scrolling), Enter a new line, no scroll bars.
TEST_F(Form1Test, MemoWrapsWithoutScrollBars)
{
  HWND Memo = Window().Control("Memo1");
  const auto Style = static_cast<DWORD>(GetWindowLongW(Memo, GWL_STYLE));
  EXPECT_TRUE(Style & ES_MULTILINE);
  EXPECT_FALSE(Style & ES_AUTOHSCROLL) << "a multi-line edit with ES_AUTOHSCROLL does not wrap";
  EXPECT_TRUE(Style & ES_WANTRETURN);
  EXPECT_FALSE(Style & ES_READONLY);
  EXPECT_FALSE(Style & WS_VSCROLL);
  EXPECT_FALSE(Style & WS_HSCROLL);
}

TEST_F(Form1Test, LayoutAt96Dpi) { CheckLayout(Window(), 96); }

// What a press does with the entries' texts: the table's rows without a
// box (those with one are ErrorBoxes'), the statement's example first, as
// a user reads the window and types.
void CheckShown(const TProgramWindow& Window, const TSolveCase& Row, const TAnswer& Before)
{
  switch (Row.Shown) {
  case TSolveCase::TShown::Answer:
    EXPECT_EQ(Window.Answer(), ShownOf(Row)) << Show(Window.Answer());
    break;
  case TSolveCase::TShown::Cleared:
    EXPECT_EQ(Window.Answer(), TAnswer(5)) << "the labels were not cleared: " << Show(Window.Answer());
    break;
  case TSolveCase::TShown::Kept:
    EXPECT_EQ(Window.Answer(), Before) << "the failed solve changed the labels: " << Show(Window.Answer());
    break;
  }
}

TEST_F(Form1Test, SolveThroughTheControls)
{
  std::vector<const TSolveCase*> Rows{&Behaviour().Solve("the statement's example")};
  for (const TSolveCase& Row : Behaviour().Solves)
    if (Row.Box.empty() && &Row != Rows.front())
      Rows.push_back(&Row);
  ASSERT_GT(Rows.size(), 1u);
  for (const TSolveCase* Row : Rows) {
    SCOPED_TRACE(Row->Name);
    const TAnswer Before = Window().Answer();
    Window().EnterTask(TypedOf(*Row));
    const std::optional<TBoxSeen> Box = Window().Solve(StepBound);
    EXPECT_FALSE(Box) << "a box: " << (Box ? Box->Text : "");
    CheckShown(Window(), *Row, Before);
    if (Row == Rows.front()) {
      const std::string Shot = Setting("BREAD_SHOTS") + "/win32-window-after-solve.png";
      EXPECT_TRUE(SaveScreen(Shot)) << "no screenshot " << Shot;
      // A second click with the same entries shows the same.
      EXPECT_FALSE(Window().Solve(StepBound));
      EXPECT_EQ(Window().Answer(), ExampleAnswer());
    }
  }
}

// As a user does it: each entry clicked and typed into, Button1 clicked.
TEST_F(Form1Test, TypedAndClickedAsAUserDoes)
{
  Window().EnterTask(TTask(8));
  Window().BringToFront();
  const TTask Typed = Task({"7", "5", "4", "8", "2", "3", "4", "1"});
  for (std::size_t I = 0; I < Typed.size(); ++I) {
    HWND Entry = Window().Control(EditId(TaskEntryNumbers[I]));
    Window().ClickAt(Entry);
    ASSERT_TRUE(WaitUntil(StepBound, [&] { return Window().Focus() == Entry; }))
        << "the click gave Edit" << TaskEntryNumbers[I] << " no focus; the focus is on ID "
        << GetDlgCtrlID(Window().Focus()) << ", the front window " << GetForegroundWindow() << ", the form "
        << Window().Form();
    for (char Digit : Typed[I])
      Window().Key(static_cast<WORD>(Digit));  // a digit's virtual key is its character
    EXPECT_TRUE(WaitUntil(StepBound, [&] { return Window().TextUtf8(Entry) == Typed[I]; }))
        << "the entry holds \"" << Window().TextUtf8(Entry) << "\" after typing \"" << Typed[I] << "\"";
  }
  const TAnswer Shown = {Amount("4"), Amount("3"), Amount("0"), Amount("5"), Cost("22")};
  Window().Press(TPress::Mouse);
  EXPECT_TRUE(WaitUntil(StepBound, [&] { return Window().Answer() == Shown; })) << Show(Window().Answer());
  EXPECT_TRUE(Window().Boxes().empty());
}

// The table's rows with a box, each after the example has been solved: the
// box's text, title, icon and buttons, owned by the form and modal; then the
// labels as the row says. The box of every entry empty first, for the
// screenshot.
TEST_F(Form1Test, ErrorBoxes)
{
  std::vector<const TSolveCase*> Rows{&Behaviour().Solve("every entry empty")};
  for (const TSolveCase& Row : Behaviour().Solves)
    if (!Row.Box.empty() && &Row != Rows.front())
      Rows.push_back(&Row);
  ASSERT_GT(Rows.size(), 1u);
  ASSERT_EQ(Behaviour().BoxIcon, "error");
  for (const TSolveCase* Row : Rows) {
    SCOPED_TRACE(Row->Name);
    ASSERT_FALSE(Row->Box.empty());
    Window().EnterTask(ExampleTask());
    ASSERT_FALSE(Window().Solve(StepBound));
    ASSERT_EQ(Window().Answer(), ExampleAnswer());
    Window().EnterTask(TypedOf(*Row));
    Window().Press(TPress::BmClick);
    const TBoxSeen Box = Window().WaitForBox(StepBound);
    EXPECT_EQ(Box.Text, Row->Box);
    EXPECT_EQ(Box.Title, Behaviour().Title);
    std::string How;
    EXPECT_TRUE(Window().ShowsErrorIcon(Box, 5s, How)) << How;
    EXPECT_EQ(Box.Buttons, Behaviour().BoxButtons);
    EXPECT_NE(GetDlgItem(Box.Box, IDOK), nullptr) << "the box has no OK button";
    EXPECT_TRUE(Box.OwnedByForm) << "the box is not owned by the form";
    EXPECT_TRUE(Box.FormDisabled) << "the form takes input while the box is up";
    if (Row == Rows.front()) {
      const std::string Shot = Setting("BREAD_SHOTS") + "/win32-error-box.png";
      EXPECT_TRUE(SaveScreen(Shot)) << "no screenshot " << Shot;
    }
    Window().Dismiss(Box, StepBound);
    Window().Settle(StepBound);
    EXPECT_TRUE(IsWindowEnabled(Window().Form()));
    CheckShown(Window(), *Row, ExampleAnswer());
  }
}

// A long text pasted into an entry: the box quotes only its head and tail.
// (The Qt build's test pastes a megabyte; under Wine a WM_SETTEXT of a few
// hundred kilobytes from another process ends the receiving program, any
// program, and Wine's EDIT takes seconds for twenty thousand characters.
// Two thousand are well past what the box shows.)
TEST_F(Form1Test, LongEntryGivesShortBox)
{
  TTask Typed = ExampleTask();
  Typed[3] = std::string(2000, '7');
  Window().EnterTask(Typed);
  EXPECT_EQ(Window().Text(Window().Control("Edit1")).size(), 2000u) << "the entry cut the text";
  Window().Press(TPress::BmClick);
  const TBoxSeen Box = Window().WaitForBox(StepBound);
  EXPECT_LT(Wide(Box.Text).size(), 300u);
  EXPECT_EQ(Box.Text.substr(0, 4), "'777");
  const std::string Tail = "777' is not a valid integer value.";
  ASSERT_GE(Box.Text.size(), Tail.size());
  EXPECT_EQ(Box.Text.substr(Box.Text.size() - Tail.size()), Tail);
  Window().Dismiss(Box, StepBound);
}

// The table's gate rows for While, as this driver presses them, and Win32's
// own way besides: a WM_COMMAND another program sends. Click(), the
// library's own call, is made inside the program alone: no way from here.
std::vector<TPress> GateWays(const std::string& While)
{
  std::vector<TPress> Ways;
  for (const TGateCase& Case : Behaviour().Gates) {
    if (Case.While != While)
      continue;
    EXPECT_EQ(Case.Then, "dropped") << Case.Way << " while " << While;
    if (Case.Way == "mouse")
      Ways.push_back(TPress::Mouse);
    else if (Case.Way == "Space")
      Ways.push_back(TPress::Space);
    else if (Case.Way == "toolkit click")
      Ways.push_back(TPress::BmClick);
    else if (Case.Way == "accessibility action")
      Ways.push_back(TPress::Accessibility);
    else if (Case.Way == "Click()")
      std::cout << "[gate] " << Case.Way << " while " << While << ": made inside the program only\n";
    else
      ADD_FAILURE() << "the table's way " << Case.Way << " is none this driver knows";
  }
  EXPECT_FALSE(Ways.empty()) << "the table has no gate rows for " << While;
  Ways.push_back(TPress::WmCommand);
  return Ways;
}

// While the error box is up every way in is dropped: the example typed in
// meanwhile would show if a solve got through, or a second box.
TEST_F(Form1Test, NoCommandWhileTheBoxIsUp)
{
  const TSolveCase& Clearing = Behaviour().Solve("supplies and needs that differ");
  ASSERT_EQ(Clearing.Shown, TSolveCase::TShown::Cleared);
  for (TPress Way : GateWays("its error box is up")) {
    SCOPED_TRACE(PressName(Way));
    Window().EnterTask(TypedOf(Clearing));  // no plan: clears the labels
    Window().Press(TPress::BmClick);
    const TBoxSeen Box = Window().WaitForBox(StepBound);
    Window().EnterTask(ExampleTask());
    try {
      Window().Press(Way);
    } catch (const TDriveError& Lacking) {
      std::cout << "[gate] " << PressName(Way) << ": " << Lacking.what() << "\n";
      Window().Dismiss(Box, StepBound);
      continue;
    }
    Window().Settle(StepBound);
    EXPECT_EQ(Window().Boxes().size(), 1u) << "a second box";
    Window().Dismiss(Box, StepBound);
    Window().Settle(StepBound);
    EXPECT_TRUE(Window().Boxes().empty()) << "a box after the first";
    EXPECT_EQ(Window().Answer(), TAnswer(5)) << "a solve got through: " << Show(Window().Answer());
    // The box gone, the same way solves again.
    if (Way == TPress::Mouse || Way == TPress::Space)
      Window().BringToFront();
    Window().Press(Way);
    EXPECT_TRUE(WaitUntil(StepBound, [&] { return Window().Answer() == ExampleAnswer(); }))
        << "the way in did not solve once the box was gone: " << Show(Window().Answer());
  }
}

// The longest task: 2^31 balanced plans whose totals cancel to nearly 0
// (0.3 0.3 -0.3 and the double after -0.3), with a slope of one unit in the
// last place of the costs: the totals near the cheapest spread over many
// doubles, none of which the bounds can rule out, so every plan is looked
// at; a second or more of search on any machine. (0.1 0.2 0.3 0.4 would not
// do: its last plan's total is the lowest any plan can have, found at once.)
TTask LongestTask()
{
  return Task({"2147483647", "2147483647", "2147483647", "2147483647", "0.3", "0.3", "-0.3", "-0.30000000000000004"});
}
TAnswer LongestAnswer()
{
  return {Amount("2146959999"), Amount("523648"), Amount("523648"), Amount("2146959999"), Cost("-1.19267497211695E-7")};
}
// Long enough to act in while it runs: the command has not ended a moment
// after the press (it may have on a very fast machine).
constexpr auto Moment = 300ms;

// While a solve runs every way in is dropped. The first solve read its
// entries at its start; they are made bad meanwhile, so a second command
// that got through would end in a box.
TEST_F(Form1Test, NoSecondCommandWhileASolveRuns)
{
  Window().EnterTask(LongestTask());
  const TProgramWindow::TCommand First = Window().Click();
  if (WaitUntil(Moment, [&] { return First.Ended(); }))
    GTEST_SKIP() << "the search ended within " << Moment.count() << " ms: this machine is too fast for the check";
  Window().EnterTask(Task({"x", "2", "4", "1", "5", "1", "1", "5"}));
  for (TPress Way : GateWays("a solve runs")) {
    try {
      Window().Press(Way);
    } catch (const TDriveError& Lacking) {
      std::cout << "[gate] " << PressName(Way) << ": " << Lacking.what() << "\n";
    }
  }
  // The window goes on answering meanwhile.
  DWORD_PTR Ignored = 0;
  EXPECT_TRUE(SendMessageTimeoutW(Window().Form(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &Ignored))
      << "the window did not answer within 1 s during the solve";
  EXPECT_FALSE(First.Ended()) << "the solve ended while the presses were made: the check proves nothing";
  EXPECT_TRUE(WaitUntil(120s, [&] { return First.Ended() || !Window().Boxes().empty(); }))
      << "the long solve did not end within 2 minutes";
  Window().Settle(StepBound);
  EXPECT_TRUE(Window().Boxes().empty()) << "a second command ran: "
                                        << (Window().Boxes().empty() ? "" : Window().ReadBox(Window().Boxes()[0]).Text);
  EXPECT_EQ(Window().Answer(), LongestAnswer()) << Show(Window().Answer());
}

// The classic bits from Windows's own default (53-bit precision): every
// thread of the program is put there while it idles, and the next solve
// must still sum and write in 64-bit precision. Each task's caption differs
// between the two precisions (checked here first, with the program's own
// sum and FloatToText): in the sum of cancelling products, in the cheapest
// of two million plans split over the search's threads, and in the writing
// of a total whose 16th digit the scaling to 18 digits decides.
TEST_F(Form1Test, X87SetUpFromWindowsDefault)
{
  const struct {
    const char* Name;
    TTask Typed;
    std::int32_t Amounts[4];
    double Costs[4];
    std::string Total;
  } Rows[] = {
      {"two plans, the cheapest of cancelling products",
       Task({"2147483647", "1", "2147483647", "1", "0.1", "1000", "1000", "-214748364.7"}),
       {2147483647, 0, 0, 1}, {0.1, 1000, 1000, -214748364.7}, "2.38360371440649E-8"},
      {"two million plans, split over the search's threads",
       Task({"2097152", "2147483646", "2147483647", "2097151", "0.1", "0", "0", "-0.1"}),
       {2097152, 0, 2145386495, 2097151}, {0.1, 0, 0, -0.1}, "0.0999999999999943"},
      {"one plan, its total written",
       Task({"1", "0", "1", "0", "2.059806196244915", "0", "0", "0"}),
       {1, 0, 0, 0}, {2.059806196244915, 0, 0, 0}, "2.05980619624492"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const double Classic = TotalAtPrecision(0x37F, Row.Amounts, Row.Costs);
    ASSERT_EQ(FloatToText(Classic, "."), Row.Total);
    ASSERT_TRUE(TotalAtPrecision(0x27F, Row.Amounts, Row.Costs) != Classic ||
                WrittenDigits(0x27F, Classic) != WrittenDigits(0x37F, Classic))
        << "the task's caption does not depend on the precision";
    const TAnswer Expected = {Amount(std::to_string(Row.Amounts[0])), Amount(std::to_string(Row.Amounts[1])),
                              Amount(std::to_string(Row.Amounts[2])), Amount(std::to_string(Row.Amounts[3])),
                              Cost(Row.Total)};
    Window().EnterTask(Row.Typed);
    Window().Settle(StepBound);
    EXPECT_GT(Window().SetX87ControlWord(0x27F), 0) << "no thread of the program took the control word";
    const std::optional<TBoxSeen> Box = Window().Solve(StepBound);
    EXPECT_FALSE(Box) << Box->Text;
    EXPECT_EQ(Window().Answer(), Expected) << Show(Window().Answer());
  }
}

// Enter or Escape in an entry presses no button (the entries hold a bad
// task: a press would show the box) and closes nothing.
TEST_F(Form1Test, EnterAndEscapeInAnEntryPressNothing)
{
  Window().EnterTask(Task({"x", "2", "4", "1", "5", "1", "1", "5"}));
  Window().BringToFront();
  for (const char* Entry : {"Edit1", "Edit3", "Edit8"}) {
    for (WORD Key : {WORD{VK_RETURN}, WORD{VK_ESCAPE}}) {
      SCOPED_TRACE(std::string(Entry) + (Key == VK_RETURN ? " Enter" : " Escape"));
      Window().ClickAt(Window().Control(Entry));
      ASSERT_TRUE(WaitUntil(StepBound, [&] { return Window().Focus() == Window().Control(Entry); }))
          << "the click gave the entry no focus";
      Window().Key(Key);
      Window().Settle(StepBound);
      EXPECT_TRUE(Window().Boxes().empty()) << "the key pressed the button";
      EXPECT_TRUE(IsWindowVisible(Window().Form())) << "the key closed the window";
      for (HWND Box : Window().Boxes())
        Window().Dismiss(Window().ReadBox(Box), StepBound);
    }
  }
}

// Tab goes round the table's order, which is the stored layout's from
// Button1 on, the memo passing it on instead of typing it; Space on the
// focused button solves.
TEST_F(Form1Test, TabOrderAndSpace)
{
  const std::vector<std::string>& Order = Behaviour().TabOrder;
  ASSERT_GE(Order.size(), 2u);
  ASSERT_EQ(Order.back(), "Button1") << "the table's round ends where it starts";
  std::vector<std::string> FromButton(Stored().TabStops.begin(), Stored().TabStops.end());
  ASSERT_FALSE(FromButton.empty());
  std::rotate(FromButton.begin(), FromButton.begin() + 1, FromButton.end());
  EXPECT_EQ(Order, FromButton) << "the table's tab order is not the stored layout's";
  Window().EnterTask(ExampleTask());
  const std::wstring Statement = Window().Text(Window().Control("Memo1"));
  Window().BringToFront();
  // Clicked on the stop before Button1, the first Tab reaches the button.
  const std::string Before = Order[Order.size() - 2];
  Window().ClickAt(Window().Control(Before));
  ASSERT_TRUE(WaitUntil(StepBound, [&] { return Window().Focus() == Window().Control(Before); }))
      << "the click gave " << Before << " no focus";
  std::vector<std::string> Presses{"Button1"};
  Presses.insert(Presses.end(), Order.begin(), Order.end());  // and round again
  for (const std::string& Next : Presses) {
    const HWND Was = Window().Focus();
    Window().Key(VK_TAB);
    ASSERT_TRUE(WaitUntil(StepBound, [&] { return Window().Focus() != Was; })) << "Tab moved the focus nowhere";
    EXPECT_EQ(Window().Focus(), Window().Control(Next)) << "Tab did not move the focus to " << Next;
  }
  EXPECT_EQ(Window().Text(Window().Control("Memo1")), Statement) << "Tab typed into the memo";
  ASSERT_EQ(Window().Focus(), Window().Control("Button1"));
  Window().Key(VK_SPACE);
  EXPECT_TRUE(WaitUntil(StepBound, [&] { return Window().Answer() == ExampleAnswer(); }))
      << "Space on the focused button did not solve: " << Show(Window().Answer());
}

// The regional settings' separator changed and announced: the next solve
// reads and writes with it. A made-up separator, so that no default can
// pass for it.
TEST_F(Form1Test, SeparatorChangeReachesTheNextSolve)
{
  const std::wstring Before = UserDecimalSeparator();
  struct TRestore {
    std::wstring Separator;
    ~TRestore() { SetUserDecimalSeparator(Separator); }
  } Restore{Before};
  SetUserDecimalSeparator(L";");
  ASSERT_EQ(UserDecimalSeparator(), L";");
  Window().Settle(StepBound);
  const TTask Typed = {"3", "2", "4", "1", "5", "0;5", "1", "5"};
  const std::optional<TBoxSeen> Box = [&] {
    Window().EnterTask(Typed);
    return Window().Solve(StepBound);
  }();
  // Wine's GetLocaleInfoEx keeps, in each process, the value it read first
  // (seen: even that process's own RegSetValueEx of sDecimal goes unseen, only
  // its own SetLocaleInfoW resets it): a program that asks it again on "intl"
  // gets the old separator under Wine.
  EXPECT_FALSE(Box) << "the program did not take the new separator: " << (Box ? Box->Text : "");
  if (Box)
    Window().Dismiss(*Box, StepBound);
  EXPECT_EQ(Window().Answer(), (TAnswer{Amount("2"), Amount("1"), Amount("2"), Amount("0"), "12;5 у.е."}))
      << Show(Window().Answer());
  // The old separator no longer converts.
  const std::string Old = Utf8(Before);
  Window().EnterTask({"3", "2", "4", "1", "5", "0" + Old + "5", "1", "5"});
  const std::optional<TBoxSeen> Rejected = Window().Solve(StepBound);
  ASSERT_TRUE(Rejected) << "the old separator still converts";
  EXPECT_EQ(Rejected->Text, "'0" + Old + "5' is not a valid floating point value.");
  Window().Dismiss(*Rejected, StepBound);
}

// What a screen reader hears through oleacc (Wine's, as far as it goes):
// each control's role, name and description as the table says.
TEST_F(Form1Test, AccessibleNamesThroughOleacc)
{
  const std::vector<TAccessibleRow> Rows = AccessibleRows();
  ASSERT_FALSE(Rows.empty()) << "cannot read BREAD_ACCESSIBLE_NAMES=" << Setting("BREAD_ACCESSIBLE_NAMES");
  // A fresh start's labels: the result labels empty again.
  Window().EnterTask(Task({"5", "5", "5", "6", "5", "1", "1", "5"}));
  Window().Press(TPress::BmClick);
  Window().Dismiss(Window().WaitForBox(StepBound), StepBound);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Wine's ntdll names itself.
  const bool UnderWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  int Compared = 0, NotShown = 0, NoObject = 0;
  for (const TAccessibleRow& Row : Rows) {
    SCOPED_TRACE(Row.Control);
    HWND Control = Window().Control(Row.Control);
    IAccessible* Object = nullptr;
    // __uuidof: MinGW's import library hands IID_IAccessible over as a
    // function's address, not as the interface's ID.
    const HRESULT Found = AccessibleObjectFromWindow(Control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&Object));
    if (Found != S_OK || !Object) {
      std::cout << "[oleacc] " << Row.Control << ": no accessible object (hr 0x" << std::hex
                << static_cast<unsigned long>(Found) << std::dec << ")\n";
      ++NoObject;
      continue;
    }
    VARIANT Self{};
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    BSTR Name = nullptr, Description = nullptr;
    const HRESULT NameResult = Object->get_accName(Self, &Name);
    const HRESULT DescriptionResult = Object->get_accDescription(Self, &Description);
    VARIANT Role{};
    Object->get_accRole(Self, &Role);
    Object->Release();
    const std::string GotName = BstrText(Name), GotDescription = BstrText(Description);
    std::string Want = Row.Name;
    if (Want == "=") {
      Want = Window().TextUtf8(Control);
      if (Want.empty() && !Row.LabelledBy.empty())
        Want = Window().TextUtf8(Window().Control(Row.LabelledBy));
    }
    const long WantRole = Row.Role == "Button" ? ROLE_SYSTEM_PUSHBUTTON
                          : Row.Role == "EditableText" ? ROLE_SYSTEM_TEXT
                                                       : ROLE_SYSTEM_STATICTEXT;
    std::cout << "[oleacc] " << Row.Control << ": role " << (Role.vt == VT_I4 ? Role.lVal : -1) << ", name (hr 0x"
              << std::hex << static_cast<unsigned long>(NameResult) << std::dec << ") \"" << GotName
              << "\", description (hr 0x" << std::hex << static_cast<unsigned long>(DescriptionResult) << std::dec
              << ") \"" << GotDescription << "\"\n";
    // Wine's oleacc answers with its own generic objects: a role of
    // ROLE_SYSTEM_CLIENT for a static or a button, a name only where the
    // window has a text, no description, no annotation of the program's.
    // Under Wine only what it shows is compared; elsewhere everything.
    const long GotRole = Role.vt == VT_I4 ? Role.lVal : -1;
    const bool RoleShown = !UnderWine || GotRole != ROLE_SYSTEM_CLIENT;
    const bool NameShown = !UnderWine || NameResult == S_OK;
    const bool DescriptionShown = !UnderWine || DescriptionResult == S_OK;
    if (RoleShown) {
      EXPECT_EQ(GotRole, WantRole);
    }
    if (NameShown) {
      EXPECT_EQ(GotName, Want);
    }
    if (DescriptionShown) {
      EXPECT_EQ(GotDescription, Row.Description);
    }
    Compared += RoleShown + NameShown + DescriptionShown;
    NotShown += !RoleShown + !NameShown + !DescriptionShown;
  }
  CoUninitialize();
  std::cout << "[oleacc] " << Compared << " roles, names and descriptions compared with the table; " << NotShown
            << " not shown by this system's oleacc; " << NoObject << " controls without an accessible object\n";
  if (!UnderWine) {
    EXPECT_EQ(NoObject, 0);
  }
}

// Where the window opens, and the DPI its layout is laid out at, on a
// desktop of Width x Height at Dpi: at its stored place where it fits there;
// else moved up (and left) into the screen; else laid out at the highest
// DPI the carried face is made for (96, 120, 144) at which it fits, and
// placed so; else at one device pixel per layout pixel, at the top. Wine's
// desktops have no taskbar: the work area is the whole screen. Each case is
// a Wine desktop of its own.
struct TStartCase {
  int Dpi;
  int Width;
  int Height;
  RECT Outer;  // left, top, width, height
  int LayoutDpi;
  const char* Shot;  // the screen after a solve, in BREAD_SHOTS; or none
};

const TStartCase StartCases[] = {
    {120, 1280, 1024, {328, 93, 941, 931}, 120, "win32-start-120dpi-1280x1024.png"},
    {144, 1280, 1024, {328, 92, 942, 932}, 120, "win32-start-144dpi-1280x1024.png"},
    {96, 1366, 768, {328, 23, 753, 745}, 96, "win32-start-96dpi-1366x768.png"},
    {120, 1366, 768, {328, 23, 753, 745}, 96, nullptr},
    {144, 1366, 768, {328, 23, 753, 745}, 96, "win32-start-144dpi-1366x768.png"},
    {96, 1920, 1080, {328, 206, 753, 745}, 96, nullptr},
    {144, 1920, 1080, {328, 148, 942, 932}, 120, "win32-start-144dpi-1920x1080.png"},
};

class Form1StartTest : public ::testing::TestWithParam<TStartCase> {};

// The window whole on the screen: its bounds as the rule puts them, its
// client area inside the work area, every control where the layout puts it
// at the layout's DPI and the entries over the blanks; after a solve, the
// answer's line inside the window and on the screen.
TEST_P(Form1StartTest, WholeOnTheScreen)
{
  const TStartCase& Case = GetParam();
  // On a Wine desktop of that size, one for each case, the session's size
  // too: after another desktop has been, this process's idea of the
  // session's screen is that desktop's for a while, and a desktop made again
  // under the name of one just closed may still be Wine's old one going.
  const TWineDesktop Desktop(L"Screen" + std::to_wstring(Case.Width) + L"x" + std::to_wstring(Case.Height) + L"at" +
                                 std::to_wstring(Case.Dpi),
                             Case.Width, Case.Height);
  const std::unique_ptr<TProgramWindow> Program = StartProgram(static_cast<DWORD>(Case.Dpi));
  const RECT Outer = Program->WindowBounds();
  std::cout << "[start " << Case.Dpi << " dpi, " << Case.Width << "x" << Case.Height << "] outer bounds "
            << Outer.left << "," << Outer.top << " " << Outer.right - Outer.left << "x" << Outer.bottom - Outer.top
            << "\n";
  EXPECT_EQ(Outer.left, Case.Outer.left);
  EXPECT_EQ(Outer.top, Case.Outer.top);
  EXPECT_EQ(Outer.right - Outer.left, Case.Outer.right);
  EXPECT_EQ(Outer.bottom - Outer.top, Case.Outer.bottom);

  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(Program->Form(), MONITOR_DEFAULTTONEAREST), &Monitor));
  const RECT Work = Monitor.rcWork;
  RECT Client{};
  GetClientRect(Program->Form(), &Client);
  MapWindowPoints(Program->Form(), nullptr, reinterpret_cast<POINT*>(&Client), 2);
  const auto Inside = [](const RECT& Inner, const RECT& Outer) {
    return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
           Inner.bottom <= Outer.bottom;
  };
  EXPECT_TRUE(Inside(Client, Work)) << "the client area " << RectText(Client) << " is not inside the work area "
                                    << RectText(Work);
  CheckLayout(*Program, Case.LayoutDpi);

  Program->EnterTask(ExampleTask());
  const std::optional<TBoxSeen> Box = Program->Solve(StepBound);
  EXPECT_FALSE(Box) << Box->Text;
  EXPECT_EQ(Program->Answer(), ExampleAnswer()) << Show(Program->Answer());
  for (const char* Name : {"Label5", "Label6"}) {
    SCOPED_TRACE(Name);
    RECT Label{};
    GetWindowRect(Program->Control(Name), &Label);
    EXPECT_TRUE(Inside(Label, Client)) << RectText(Label) << " not inside the client area " << RectText(Client);
    EXPECT_TRUE(Inside(Label, Work)) << RectText(Label) << " not on the screen " << RectText(Work);
  }
  if (Case.Shot) {
    const std::string Shot = Setting("BREAD_SHOTS") + "/" + Case.Shot;
    EXPECT_TRUE(SaveScreen(Shot)) << "no screenshot " << Shot;
  }
  DWORD Status = 1;
  Program->Close(StepBound, Status);
  EXPECT_EQ(Status, 0u);
}

INSTANTIATE_TEST_SUITE_P(Wine, Form1StartTest, ::testing::ValuesIn(StartCases),
                         [](const ::testing::TestParamInfo<TStartCase>& Info) {
                           return std::to_string(Info.param.Dpi) + "Dpi_" + std::to_string(Info.param.Width) + "x" +
                                  std::to_string(Info.param.Height);
                         });

// A running window placed again when the screen changes under it (the
// session's desktop made smaller and larger again, as the Display settings
// do: WM_DISPLAYCHANGE), until the user moves it: from then on it stays
// where the user put it.
TEST(Form1ScreenChangeTest, PlacedAgainUntilTheUserMovesIt)
{
  const std::unique_ptr<TProgramWindow> Program = StartProgram(96);
  const auto At = [&] {
    const RECT Outer = Program->WindowBounds();
    return std::to_string(Outer.left) + "," + std::to_string(Outer.top) + " " + std::to_string(Outer.right - Outer.left) +
           "x" + std::to_string(Outer.bottom - Outer.top);
  };
  ASSERT_EQ(At(), "328,206 753x745");
  {
    const TDesktopSize Smaller(1024, 768);
    EXPECT_TRUE(WaitUntil(StepBound, [&] { return At() == "271,23 753x745"; })) << "at " << At() << " on 1024x768";
  }
  EXPECT_TRUE(WaitUntil(StepBound, [&] { return At() == "328,206 753x745"; })) << "at " << At() << " on 1280x1024";

  // Moved as a user moves it with the mouse: its caption dragged 40 pixels
  // left. Where exactly Wine's move loop leaves it is Wine's; that it stays
  // there is the program's.
  const RECT Before = Program->WindowBounds();
  const POINT Caption{Before.left + 200, Before.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  Program->Drag(Caption, {Caption.x - 40, Caption.y});
  ASSERT_TRUE(WaitUntil(StepBound, [&] { return At() != "328,206 753x745"; })) << "the drag left it at " << At();
  Program->Settle(StepBound);
  const std::string Moved = At();
  {
    const TDesktopSize Smaller(1024, 768);
    Program->Settle(StepBound);
    EXPECT_EQ(At(), Moved) << "a window the user moved was placed again";
  }
  Program->Settle(StepBound);
  EXPECT_EQ(At(), Moved);
  std::cout << "[screen change] the user's drag left the window at " << Moved << "\n";
  DWORD Status = 1;
  Program->Close(StepBound, Status);
  EXPECT_EQ(Status, 0u);
}

// What the program's process has used: its peak memory (the most it had
// committed, and resident), and its CPU time so far.
struct TProcessUse {
  std::size_t PeakCommitted = 0;
  std::size_t PeakResident = 0;
  double CpuSeconds = 0;
};

TProcessUse UseOf(HANDLE Process)
{
  TProcessUse Use;
  PROCESS_MEMORY_COUNTERS Memory{};
  Memory.cb = sizeof Memory;
  if (GetProcessMemoryInfo(Process, &Memory, sizeof Memory)) {
    Use.PeakCommitted = Memory.PeakPagefileUsage;
    Use.PeakResident = Memory.PeakWorkingSetSize;
  }
  FILETIME Created{}, Ended{}, Kernel{}, User{};
  if (GetProcessTimes(Process, &Created, &Ended, &Kernel, &User)) {
    const auto Seconds = [](const FILETIME& Time) {
      return static_cast<double>((static_cast<ULONGLONG>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime) / 1e7;
    };
    Use.CpuSeconds = Seconds(Kernel) + Seconds(User);
  }
  return Use;
}

// Ten megabytes on the clipboard, pasted by Ctrl+V into an entry and into
// the statement of a program started for it: each keeps 32,767 characters,
// the cap, and «Решить» then shows its box (the entry's text is no number;
// with the statement, an entry holds a letter). The figures are told, not
// judged: the paste's time, the process's peak memory, its CPU while idle
// after, the time from the press to the box.
TEST(Form1PasteTest, TenMegabytesCutToTheCap)
{
  struct TCase {
    const char* Target;
    std::wstring Pasted;
  };
  std::wstring Statement;
  Statement.reserve(5u << 20);
  while (Statement.size() < (5u << 20))
    Statement += L"вывозят             кг хлеба, а со второго -         кг \r\n";
  // 10 MB as UTF-16, which is what the clipboard holds.
  const TCase Cases[] = {{"Edit3", std::wstring(5u << 20, L'7')}, {"Memo1", Statement}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Target);
    const std::unique_ptr<TProgramWindow> Program = StartProgram(96);
    TTask Typed = ExampleTask();
    if (std::string(Case.Target) == "Memo1")
      Typed[0] = "x";  // Edit3: the box after the solve
    Program->EnterTask(Typed);
    const HWND Target = Program->Control(Case.Target);
    ASSERT_TRUE(SetClipboardText(Case.Pasted)) << "the clipboard cannot be set";
    Program->ClickAt(Target);
    ASSERT_TRUE(WaitUntil(StepBound, [&] { return Program->Focus() == Target; })) << "the click did not focus it";
    Program->Chord(VK_CONTROL, 'A');
    const auto Pressed = std::chrono::steady_clock::now();
    Program->Chord(VK_CONTROL, 'V');
    const auto Length = [&] {
      DWORD_PTR Result = 0;
      SendMessageTimeoutW(Target, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &Result);
      return static_cast<std::size_t>(Result);
    };
    EXPECT_TRUE(WaitUntil(std::chrono::seconds(60), [&] { return Length() >= 32767u; })) << "the paste did not come";
    Program->Settle(std::chrono::seconds(60));
    const auto Pasted = std::chrono::steady_clock::now();
    EXPECT_EQ(Length(), 32767u);

    // Idle, the focus in the target, after its first paint.
    Program->Settle(StepBound);
    const TProcessUse Before = UseOf(Program->Process());
    const auto IdleFrom = std::chrono::steady_clock::now();
    Sleep(2000);  // a span to measure over: nothing is waited for
    const TProcessUse After = UseOf(Program->Process());
    const double IdleSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - IdleFrom).count();

    const auto Press = std::chrono::steady_clock::now();
    Program->Press(TPress::BmClick);
    const TBoxSeen Box = Program->WaitForBox(std::chrono::seconds(60));
    const auto BoxUp = std::chrono::steady_clock::now();
    const TProcessUse Peak = UseOf(Program->Process());
    std::cout << "[paste 10 MB into " << Case.Target << "] kept " << Length() << ", paste "
              << std::chrono::duration_cast<std::chrono::milliseconds>(Pasted - Pressed).count()
              << " ms, idle CPU " << static_cast<int>(std::lround((After.CpuSeconds - Before.CpuSeconds) * 100 / IdleSeconds))
              << " %, «Решить» to the box "
              << std::chrono::duration_cast<std::chrono::milliseconds>(BoxUp - Press).count() << " ms, peak memory "
              << Peak.PeakCommitted / (1 << 20) << " MB committed, " << Peak.PeakResident / (1 << 20)
              << " MB resident; the box: " << Box.Text.substr(0, 60) << "\n";
    if (std::string(Case.Target) == "Edit3") {
      const std::string Tail = "777' is not a valid integer value.";
      ASSERT_GE(Box.Text.size(), Tail.size());
      EXPECT_EQ(Box.Text.substr(Box.Text.size() - Tail.size()), Tail);
      EXPECT_LT(Wide(Box.Text).size(), 300u);
    }
    Program->Dismiss(Box, StepBound);
    DWORD Status = 1;
    Program->Close(StepBound, Status);
    EXPECT_EQ(Status, 0u);
  }
}

// Closing the window mid-solve ends the program within half a second: the
// search stops and the event loop ends at once. Under Wine a process's end
// reaches another process some 2 s after its window went, whatever the
// program (a bare window of a few lines takes as long): so the window's end
// (destroyed, hidden) is held to 0.5 s, and the process's to 0.5 s past that
// of an idle close.
TEST(Form1CloseTest, CloseMidSolveEndsTheProgramAtOnce)
{
  DWORD Status = 1;
  std::chrono::milliseconds IdleGone{}, MidSolveGone{};
  const auto IdleEnd = StartProgram(96)->Close(StepBound, Status, &IdleGone);
  EXPECT_EQ(Status, 0u);

  const std::unique_ptr<TProgramWindow> Program = StartProgram(96);
  Program->EnterTask(LongestTask());
  const TProgramWindow::TCommand Solve = Program->Click();
  if (WaitUntil(Moment, [&] { return Solve.Ended(); }))
    GTEST_SKIP() << "the search ended within " << Moment.count() << " ms: this machine is too fast for the check";
  Status = 1;
  const auto MidSolveEnd = Program->Close(StepBound, Status, &MidSolveGone);
  std::cout << "[close] idle: window gone after " << IdleGone.count() << " ms, process after " << IdleEnd.count()
            << " ms; mid-solve: window gone after " << MidSolveGone.count() << " ms, process after "
            << MidSolveEnd.count() << " ms\n";
  EXPECT_LE(MidSolveGone, 500ms) << "the window outlived WM_CLOSE by " << MidSolveGone.count() << " ms";
  EXPECT_LE(MidSolveEnd, IdleEnd + 500ms) << "the process ended " << (MidSolveEnd - IdleEnd).count()
                                          << " ms later than after an idle close";
  EXPECT_EQ(Status, 0u);
}
