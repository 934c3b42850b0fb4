// The Win32 backend's peers, in the process itself: a small .ui read into a
// form of the test's own by the form library, its controls as the standard
// child windows with their fixed IDs, in the layout's order; the layouts the
// form is not made of, by the library's reader or by the backend; the keys
// the form takes before the controls see them; Tab; a change of DPI; what
// the long work hooks do with a close and a quit. Runs under Wine in the
// Windows build, on the session's display.

#include "forms/FormLibrary.h"
#include "forms/win32/Win32Peers.h"
#include "forms/WindowLongWork.h"
#include "runtime/LongWork.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/windows/Clipboard.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

class TTestForm : public TForm {
public:
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TMemo* Memo1 = nullptr;
  TButton* Button1 = nullptr;
  int Clicks = 0;
  std::function<void()> OnClick;
  void Button1Click(TObject*)
  {
    ++Clicks;
    if (OnClick)
      OnClick();
  }

  explicit TTestForm(TComponent* Owner = nullptr) : TForm(Owner) {}

  const TPublishedTable& PublishedTable() const override
  {
    static const TPublishedTable Table{"TTestForm", {
        Published("Label1", &TTestForm::Label1),
        Published("Label2", &TTestForm::Label2),
        Published("Edit1", &TTestForm::Edit1),
        Published("Memo1", &TTestForm::Memo1),
        Published("Button1", &TTestForm::Button1),
        Published("Button1Click", &TTestForm::Button1Click),
    }};
    return Table;
  }
};

// The test form's layout, as the program keeps its own: the .ui compiled in
// as the RCDATA resource named after the form class (layouts/TTestForm.ui).
const std::string& Whole()
{
  static const std::string Text = WindowBackend().FindLayout("TTestForm").Text.value_or("");
  return Text;
}

// Whole() with From replaced by To (From must be there).
std::string WholeWith(const std::string& From, const std::string& To)
{
  std::string Text = Whole();
  const std::size_t At = Text.find(From);
  if (At == std::string::npos)
    throw std::logic_error("the test layout has no " + From);
  return Text.replace(At, From.size(), To);
}

// Where the control Name's <widget> stands in Whole(), and how long it is.
std::pair<std::size_t, std::size_t> WidgetAt(const std::string& Name)
{
  const std::size_t Named = Whole().find("name=\"" + Name + "\"");
  const std::size_t Start = Whole().rfind("<widget", Named);
  const std::size_t End = Whole().find("</widget>", Named) + std::string("</widget>\n").size();
  if (Named == std::string::npos || Start == std::string::npos)
    throw std::logic_error("the test layout has no control " + Name);
  return {Start, End - Start};
}

std::string Without(const std::string& Name)
{
  const auto [At, Length] = WidgetAt(Name);
  return std::string(Whole()).erase(At, Length);
}

// Whole() with Widget as its last control.
std::string Adding(const std::string& Widget)
{
  std::string Text = Whole();
  return Text.insert(Text.rfind("</widget>", Text.find("<tabstops>")), Widget + "\n");
}

std::string Control(const char* Class, const char* Name)
{
  return std::string("<widget class=\"") + Class + "\" name=\"" + Name +
         "\"><property name=\"geometry\"><rect><x>1</x><y>1</y><width>1</width><height>1</height></rect>"
         "</property></widget>";
}

// The backend started, as the program starts it, for every test.
class TWin32Forms : public ::testing::Test {
protected:
  void SetUp() override { Application->Initialize(); }
};

std::unique_ptr<TTestForm> Loaded()
{
  auto Made = std::make_unique<TTestForm>();
  LoadFormLayout(*Made);
  return Made;
}

TWin32FormPeer& PeerOf(const TForm& Form) { return *static_cast<TWin32FormPeer*>(Form.Peer()); }

std::wstring ClassOf(HWND Window)
{
  wchar_t Name[64] = {};
  GetClassNameW(Window, Name, 64);
  return Name;
}

std::wstring TextOf(HWND Window)
{
  wchar_t Text[256] = {};
  GetWindowTextW(Window, Text, 256);
  return Text;
}

// Runs the thread's messages until Done or Bound has passed.
template <class TDone>
bool PumpUntil(std::chrono::milliseconds Bound, TDone Done)
{
  const auto Until = std::chrono::steady_clock::now() + Bound;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= Until)
      return false;
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

TEST_F(TWin32Forms, LayoutBecomesStandardChildWindowsWithFixedIds)
{
  const auto Made = Loaded();
  ASSERT_TRUE(Made->Label1 && Made->Label2 && Made->Edit1 && Made->Memo1 && Made->Button1);
  const HWND Form = Win32Window(*Made);
  ASSERT_TRUE(Form);
  struct TCase {
    TControl* Control;
    const wchar_t* Class;
    int Id;
  };
  const TCase Cases[] = {
      {Made->Label1, L"Static", 101}, {Made->Label2, L"Static", 102}, {Made->Memo1, L"Edit", 401},
      {Made->Edit1, L"Edit", 201},    {Made->Button1, L"Button", 301},
  };
  for (const TCase& Case : Cases) {
    const HWND Control = Win32Window(*Case.Control);
    ASSERT_TRUE(Control) << Case.Control->Name();
    EXPECT_EQ(GetParent(Control), Form) << Case.Control->Name();
    EXPECT_EQ(_wcsicmp(ClassOf(Control).c_str(), Case.Class), 0) << Case.Control->Name();
    EXPECT_EQ(GetDlgCtrlID(Control), Case.Id) << Case.Control->Name();
    EXPECT_EQ(GetDlgItem(Form, Case.Id), Control) << Case.Control->Name();
  }
  // Later controls lie above earlier ones: the top of the z-order is the
  // last made, and each lies above the one made before it.
  EXPECT_EQ(GetWindow(Form, GW_CHILD), Win32Window(*Made->Button1));
  EXPECT_EQ(GetWindow(Win32Window(*Made->Edit1), GW_HWNDNEXT), Win32Window(*Made->Memo1));
  EXPECT_EQ(GetWindow(Win32Window(*Made->Memo1), GW_HWNDNEXT), Win32Window(*Made->Label2));

  EXPECT_EQ(ClassOf(Form), L"TTestForm");
  EXPECT_EQ(TextOf(Form), L"Проба");
  const auto MemoStyle = static_cast<DWORD>(GetWindowLongW(Win32Window(*Made->Memo1), GWL_STYLE));
  EXPECT_TRUE(MemoStyle & ES_MULTILINE);
  EXPECT_TRUE(MemoStyle & ES_WANTRETURN);
  EXPECT_FALSE(MemoStyle & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL));
  const auto ButtonStyle = static_cast<DWORD>(GetWindowLongW(Win32Window(*Made->Button1), GWL_STYLE));
  EXPECT_EQ(ButtonStyle & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
  // The tab stops, and they alone, say so to other programs.
  for (const TControl* Control : {static_cast<TControl*>(Made->Label1), static_cast<TControl*>(Made->Label2),
                                  static_cast<TControl*>(Made->Memo1), static_cast<TControl*>(Made->Edit1),
                                  static_cast<TControl*>(Made->Button1)})
    EXPECT_EQ((GetWindowLongW(Win32Window(*Control), GWL_STYLE) & WS_TABSTOP) != 0, Control->TabStop())
        << Control->Name();
}

TEST_F(TWin32Forms, TextsSurviveTheCrossingBothWays)
{
  const auto Made = Loaded();
  EXPECT_EQ(Made->Label1->Caption(), "Подпись:");
  EXPECT_EQ(TextOf(Win32Window(*Made->Label1)), L"Подпись:");
  EXPECT_EQ(TextOf(Win32Window(*Made->Button1)), L"Решить");
  EXPECT_EQ(Made->Memo1->Lines(), (std::vector<std::string>{"первая строка ", "", "a\tb\\c"}));
  for (const std::string& Text : std::vector<std::string>{"", " 12", "1,5", "Пять кг", "😀", std::string(1000, '7')}) {
    Made->Edit1->SetText(Text);
    EXPECT_EQ(Made->Edit1->Text(), Text);
  }
  // What the user typed is the entry's, whoever asks.
  SetWindowTextW(Win32Window(*Made->Edit1), L"Набрано");
  EXPECT_EQ(Made->Edit1->Text(), "Набрано");
  Made->Memo1->SetLines({});
  EXPECT_TRUE(Made->Memo1->Lines().empty());
}

// An entry holds TEdit::MaxLength characters, however the text comes: a
// longer one is cut there.
TEST_F(TWin32Forms, EntryHoldsMaxLengthCharacters)
{
  const auto Made = Loaded();
  const HWND Edit = Win32Window(*Made->Edit1);
  EXPECT_EQ(SendMessageW(Edit, EM_GETLIMITTEXT, 0, 0), TEdit::MaxLength);
  Made->Edit1->SetText(std::string(TEdit::MaxLength + 10, '7'));
  EXPECT_EQ(Made->Edit1->Text(), std::string(TEdit::MaxLength, '7'));
}

// The statement takes TMemo::MaxLength characters as the entry takes
// TEdit::MaxLength, a line break counting as its two: a paste (from the
// clipboard, or another program's EM_REPLACESEL) beyond what is left is cut
// there, and a key typed at the cap is refused. What the memo then holds is
// within the cap as TMemo counts it.
TEST_F(TWin32Forms, PasteBeyondTheCapIsCut)
{
  const auto Made = Loaded();
  const int Max = TMemo::MaxLength;
  ASSERT_EQ(TEdit::MaxLength, Max);
  // Short lines for the statement: Wine's multi-line EDIT wraps a long
  // paragraph in time that grows with its square (seconds for 32,767
  // characters of words in this memo, minutes for as many digits), and the
  // wrapping is no part of the cap.
  const auto Repeated = [](const std::wstring& Piece, std::size_t Length) {
    std::wstring Text;
    while (Text.size() < Length)
      Text += Piece;
    return Text;
  };
  const std::wstring Words = Repeated(L"Условие: в городе имеются два склада хлеба и две школы.\r\n", 40000);
  const std::wstring Lines = Repeated(L"строка 12\r\n", 40000);
  struct TCase {
    const char* Name;
    TControl* Target;
    std::wstring Before;  // all selected, or the caret at the end (AtEnd)
    bool AtEnd;
    std::wstring Pasted;
    bool Clipboard;  // else EM_REPLACESEL
    std::size_t Held;
  };
  const TCase Cases[] = {
      {"40000 digits pasted into the empty entry", Made->Edit1, L"", false, std::wstring(40000, L'7'), true, 32767},
      {"40000 digits sent over the entry's text", Made->Edit1, L"12", false, std::wstring(40000, L'7'), false, 32767},
      {"into the room left at the entry's end", Made->Edit1, std::wstring(32760, L'x'), true, L"2345678901", true,
       32767},
      {"words pasted over the statement", Made->Memo1, L"Условие", false, Words, true, 32767},
      {"lines pasted over the statement", Made->Memo1, L"", false, Lines, true, 32767},
      {"lines sent over the statement", Made->Memo1, L"", false, Lines, false, 32767},
      {"a line break into the room left at the statement's end", Made->Memo1, Words.substr(0, 32765),
       true, L"\r\nab", true, 32767},
      {"a short paste into the statement", Made->Memo1, L"a", true, L"bc\r\nd", true, 6},
  };
  EXPECT_EQ(SendMessageW(Win32Window(*Made->Memo1), EM_GETLIMITTEXT, 0, 0), Max);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const HWND Control = Win32Window(*Case.Target);
    SetWindowTextW(Control, Case.Before.c_str());
    const int Length = GetWindowTextLengthW(Control);
    SendMessageW(Control, EM_SETSEL, Case.AtEnd ? Length : 0, Length);
    if (Case.Clipboard) {
      ASSERT_TRUE(SetClipboardText(Case.Pasted)) << "the clipboard cannot be set";
      SendMessageW(Control, WM_PASTE, 0, 0);
    } else {
      SendMessageW(Control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Case.Pasted.c_str()));
    }
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(Control)), Case.Held);
    if (Case.Target == Made->Memo1) {
      const std::vector<std::string> Held = Made->Memo1->Lines();
      EXPECT_EQ(LinesWithin(Held, Max), Held) << "the memo holds more than TMemo counts within the cap";
    }
    // A key at the cap is refused; below it, typed.
    SendMessageW(Control, EM_SETSEL, GetWindowTextLengthW(Control), GetWindowTextLengthW(Control));
    SendMessageW(Control, WM_CHAR, L'5', 1);
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(Control)), std::min<std::size_t>(Case.Held + 1, 32767));
  }
}

// What the backend asks the system to tell a screen reader: a control's own
// name and description; a control without a name of its own is named by the
// label that is its caption, as that caption reads now; a label by itself.
TEST_F(TWin32Forms, AnnotationsFromTheLayout)
{
  auto Made = std::make_unique<TTestForm>();
  LoadFormLayout(*Made, WholeWith("<property name=\"accessibleName\"><string>Поле</string></property>", ""), "test.ui");
  const auto Peer = [](const TControl* Control) { return dynamic_cast<TWin32ChildWindow*>(Control->Peer()); };
  EXPECT_EQ(Peer(Made->Memo1)->AnnotatedName(), "Условие");
  EXPECT_EQ(Peer(Made->Edit1)->AnnotatedName(), "Подпись:");
  EXPECT_EQ(Peer(Made->Edit1)->CaptionLabel(), Peer(Made->Label1));
  EXPECT_EQ(Peer(Made->Label1)->AnnotatedName(), "");
  Made->Label1->SetCaption("Другая подпись:");
  EXPECT_EQ(Peer(Made->Edit1)->AnnotatedName(), "Другая подпись:");
  Made->Edit1->SetAccessibleName("Своё");
  Made->Edit1->SetAccessibleDescription("Описание");
  EXPECT_EQ(Peer(Made->Edit1)->AnnotatedName(), "Своё");
  EXPECT_EQ(Peer(Made->Edit1)->AnnotatedDescription(), "Описание");
  Made->Label1->SetFocusControl(nullptr);
  Made->Edit1->SetAccessibleName("");
  EXPECT_EQ(Peer(Made->Edit1)->CaptionLabel(), nullptr);
  EXPECT_EQ(Peer(Made->Edit1)->AnnotatedName(), "");
}

TEST_F(TWin32Forms, LabelWidthFollowsItsCaption)
{
  const auto Made = Loaded();
  const auto Width = [](const TLabel* Label) {
    RECT Bounds{};
    GetWindowRect(Win32Window(*Label), &Bounds);
    return Bounds.right - Bounds.left;
  };
  const long Empty = Width(Made->Label2);
  EXPECT_GT(Empty, 0) << "an empty label keeps a sliver";
  Made->Label2->SetCaption("3 килограмм хлеба.");
  const long Shown = Width(Made->Label2);
  EXPECT_GT(Shown, 8 * Empty);
  Made->Label2->SetCaption("");
  EXPECT_EQ(Width(Made->Label2), Empty);
  // Off: the stored width again, whatever the caption.
  Made->Label2->SetCaption("3 килограмм хлеба.");
  Made->Label2->SetAutoSize(false);
  EXPECT_EQ(Width(Made->Label2), 5);
}

TEST_F(TWin32Forms, HandlerBoundByName)
{
  const auto Made = Loaded();
  SendMessageW(Win32Window(*Made->Button1), BM_CLICK, 0, 0);
  EXPECT_EQ(Made->Clicks, 1);
  // Another program's WM_COMMAND may leave out the button's handle.
  SendMessageW(Win32Window(*Made), WM_COMMAND, MAKEWPARAM(301, BN_CLICKED), 0);
  EXPECT_EQ(Made->Clicks, 2);
  // Notifications of the entries are no clicks.
  SendMessageW(Win32Window(*Made), WM_COMMAND, MAKEWPARAM(201, EN_CHANGE),
               reinterpret_cast<LPARAM>(Win32Window(*Made->Edit1)));
  EXPECT_EQ(Made->Clicks, 2);
}

// A layout the library's reader refuses, or whose control the backend has
// no window for, makes no form and no window.
TEST_F(TWin32Forms, LayoutsTheFormIsNotMadeOf)
{
  const std::string Caption = "<string>Подпись:</string></property>";
  struct TCase {
    const char* Name;
    std::string Layout;
    const char* Message;
  };
  const TCase Cases[] = {
      {"a field without its control", Without("Label2"), "no component Label2"},
      {"a control of another class than its field",
       WholeWith("<widget class=\"TEdit\" name=\"Edit1\">", "<widget class=\"TButton\" name=\"Edit1\">"), "Edit1"},
      {"a handler that is not published", WholeWith("<string>Button1Click</string>", "<string>Button2Click</string>"),
       "Button2Click"},
      {"a buddy naming no control", WholeWith("<cstring>Edit1</cstring>", "<cstring>Edit9</cstring>"), "Edit9"},
      {"a property the library does not know",
       WholeWith(Caption, Caption + "<property name=\"toolTip\"><string>t</string></property>"), "toolTip"},
      {"an unknown colour", WholeWith("<string>clBtnFace</string>", "<string>clRed</string>"), "clRed"},
      {"font height 0", WholeWith("<number>-21</number>", "<number>0</number>"), "font height 0"},
      {"an unknown font style",
       WholeWith(Caption, Caption + "<property name=\"FontStyle\" stdset=\"0\"><string>fsWide</string></property>"),
       "fsWide"},
      {"a class that is no control", Adding("<widget class=\"QSlider\" name=\"Slider1\"/>"), "QSlider"},
      // The backend's own refusals: a control's id comes from its name.
      {"a name without its number", Adding(Control("TLabel", "Caption")),
       "Caption: a control's name is its class's name and a number from 1 to 99"},
      {"a number past 99", Adding(Control("TEdit", "Edit100")), "Edit100: a control's name"},
      {"two controls of one name", Adding(Whole().substr(WidgetAt("Label1").first, WidgetAt("Label1").second)),
       "name of its own"},
      {"another form's layout", WholeWith("<class>TTestForm</class>", "<class>TForm1</class>"), "TForm1"},
      {"a number that is none", WholeWith("<y>40</y><width>5</width>", "<y>40</y><width>x</width>"), "no number"},
      {"a tab stop naming no control", WholeWith("<tabstop>Edit1</tabstop>", "<tabstop>Edit9</tabstop>"), "Edit9"},
      {"a tab stop twice", WholeWith("<tabstop>Edit1</tabstop>", "<tabstop>Memo1</tabstop>"), "twice"},
      {"no geometry",
       WholeWith("<property name=\"geometry\"><rect><x>100</x><y>100</y><width>33</width><height>21</height></rect>"
                 "</property>", ""),
       "geometry"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Made = std::make_unique<TTestForm>();
    try {
      LoadFormLayout(*Made, Case.Layout, "test.ui");
      ADD_FAILURE() << "the layout was read";
    } catch (const Exception& Error) {
      EXPECT_NE(Error.Message().find(Case.Message), std::string::npos) << Error.Message();
    }
    EXPECT_FALSE(Made->HasWindow()) << "a window was made of a refused layout";
    EXPECT_EQ(FindWindowW(L"TTestForm", nullptr), nullptr) << "a window of the refused layout is left";
  }
  // A form class the program keeps no layout for.
  class TNoLayout : public TTestForm {
    const TPublishedTable& PublishedTable() const override
    {
      static const TPublishedTable Table{"TNoLayout", {}};
      return Table;
    }
  } Unknown;
  try {
    LoadFormLayout(Unknown);
    ADD_FAILURE() << "a layout was found";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Layout TNoLayout not found");
  }
}

// Enter and Escape in an entry reach neither the entry nor the window (no
// default or cancel button, no beep); Enter in the memo breaks its line.
TEST_F(TWin32Forms, KeysTheFormTakes)
{
  const auto Made = Loaded();
  struct TCase {
    const char* Name;
    TControl* Target;
    UINT Message;
    WPARAM Key;
    bool Taken;
  };
  const TCase Cases[] = {
      {"Enter down in the entry", Made->Edit1, WM_KEYDOWN, VK_RETURN, true},
      {"Enter typed in the entry", Made->Edit1, WM_CHAR, L'\r', true},
      {"Ctrl+Enter typed in the entry", Made->Edit1, WM_CHAR, L'\n', true},
      {"Escape down in the entry", Made->Edit1, WM_KEYDOWN, VK_ESCAPE, true},
      {"Escape typed in the entry", Made->Edit1, WM_CHAR, 0x1B, true},
      {"a digit in the entry", Made->Edit1, WM_CHAR, L'7', false},
      {"Enter in the memo", Made->Memo1, WM_KEYDOWN, VK_RETURN, false},
      {"Enter typed in the memo", Made->Memo1, WM_CHAR, L'\r', false},
      {"Escape typed in the memo", Made->Memo1, WM_CHAR, 0x1B, true},
      {"Space on the button", Made->Button1, WM_KEYDOWN, VK_SPACE, false},
      {"Tab anywhere", Made->Memo1, WM_KEYDOWN, VK_TAB, true},
  };
  for (const TCase& Case : Cases) {
    MSG Message{Win32Window(*Case.Target), Case.Message, Case.Key, 1, 0, {0, 0}};
    EXPECT_EQ(PeerOf(*Made).PreTranslateMessage(Message), Case.Taken) << Case.Name;
  }
  // A message for a window of someone else's is none of the form's, nor of
  // any form's.
  MSG Elsewhere{GetDesktopWindow(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_FALSE(PeerOf(*Made).PreTranslateMessage(Elsewhere));
  EXPECT_EQ(TWin32FormPeer::Holding(GetDesktopWindow()), nullptr);
  EXPECT_EQ(TWin32FormPeer::Holding(Win32Window(*Made->Edit1)), &PeerOf(*Made));
}

TEST_F(TWin32Forms, TabGoesThroughTheStoredOrder)
{
  const auto Made = Loaded();
  Made->Show();
  SetForegroundWindow(Win32Window(*Made));
  SetFocus(Win32Window(*Made->Button1));
  ASSERT_EQ(GetFocus(), Win32Window(*Made->Button1)) << "the test window cannot take the focus";
  const auto Press = [&](bool Shift) {
    // The form reads Shift from the keyboard's state.
    BYTE Keys[256] = {};
    GetKeyboardState(Keys);
    Keys[VK_SHIFT] = Shift ? 0x80 : 0;
    SetKeyboardState(Keys);
    MSG Message{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    EXPECT_TRUE(PeerOf(*Made).PreTranslateMessage(Message));
    Keys[VK_SHIFT] = 0;
    SetKeyboardState(Keys);
    return GetFocus();
  };
  EXPECT_EQ(Press(false), Win32Window(*Made->Memo1));
  EXPECT_EQ(Press(false), Win32Window(*Made->Edit1));
  EXPECT_EQ(Press(false), Win32Window(*Made->Button1));  // round again
  EXPECT_EQ(Press(true), Win32Window(*Made->Edit1));
  EXPECT_EQ(Press(true), Win32Window(*Made->Memo1));
}

// A move to a monitor of another density: the stored layout scaled anew,
// from the stored values, and back.
TEST_F(TWin32Forms, DpiChangeScalesTheStoredLayout)
{
  const auto Made = Loaded();
  const HWND Form = Win32Window(*Made);
  const auto Bounds = [&](const TControl* Control) {
    RECT Box{};
    GetWindowRect(Win32Window(*Control), &Box);
    MapWindowPoints(nullptr, Form, reinterpret_cast<POINT*>(&Box), 2);
    return Box;
  };
  const unsigned Start = PeerOf(*Made).Dpi();
  for (const unsigned Dpi : {120u, 144u, Start}) {
    SCOPED_TRACE(Dpi);
    RECT Window{10, 20, 10 + MulDiv(400, static_cast<int>(Dpi), 96), 20 + MulDiv(300, static_cast<int>(Dpi), 96)};
    SendMessageW(Form, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&Window));
    EXPECT_EQ(PeerOf(*Made).Dpi(), Dpi);
    const RECT Edit = Bounds(Made->Edit1);
    EXPECT_EQ(Edit.left, MulDiv(100, static_cast<int>(Dpi), 96));
    EXPECT_EQ(Edit.top, MulDiv(100, static_cast<int>(Dpi), 96));
    EXPECT_EQ(Edit.right - Edit.left, MulDiv(33, static_cast<int>(Dpi), 96));
    const RECT Label = Bounds(Made->Label1);
    EXPECT_EQ(Label.bottom - Label.top, MulDiv(24, static_cast<int>(Dpi), 96));
    // The memo's first line starts where the layout says, at this density.
    EXPECT_EQ(Made->Memo1->LineTop(0), MulDiv(8, static_cast<int>(Dpi), 96));
    RECT Outer{};
    GetWindowRect(Form, &Outer);
    EXPECT_EQ(Outer.right - Outer.left, Window.right - Window.left);
  }
}

// Long work that ends only when it is asked to stop, started by a click
// that comes through the message loop, as the user's does.
struct TStoppableClick {
  std::atomic<bool> Stopped{false};
  std::atomic<bool> Ended{false};

  void Arm(TTestForm& Form)
  {
    Form.OnClick = [this] {
      RunLongWork([this] {
        const auto Until = std::chrono::steady_clock::now() + 20s;
        while (!LongWorkStopRequested() && std::chrono::steady_clock::now() < Until)
          std::this_thread::sleep_for(1ms);
        Stopped = LongWorkStopRequested();
        Ended = true;
        if (Stopped)
          throw EAbort();
      });
    };
    PostMessageW(Win32Window(*Form.Button1), BM_CLICK, 0, 0);
  }
};

// Posts Message to Window from another thread once the long work runs.
std::jthread PostWhileLongWorkRuns(HWND Window, UINT Message)
{
  return std::jthread([Window, Message](std::stop_token Stop) {
    while (!Stop.stop_requested() && !LongWorkRunning())
      std::this_thread::sleep_for(1ms);
    if (!Stop.stop_requested())
      PostMessageW(Window, Message, 0, 0);
  });
}

// A close of the main form mid-command asks the work to stop, and the window
// goes once the command has returned, not before: its controls are the
// command's.
TEST_F(TWin32Forms, CloseDuringLongWorkAsksItToStop)
{
  TTestForm* Form = nullptr;
  Application->CreateForm(Form);
  const std::unique_ptr<TTestForm> Made(Form);
  ASSERT_EQ(Application->MainForm(), Form);
  Made->Show();
  TStoppableClick Work;
  Work.Arm(*Made);
  bool WindowAfterWork = false;
  const auto Armed = Made->OnClick;
  Made->OnClick = [&] {
    try {
      Armed();
    } catch (const EAbort&) {
      WindowAfterWork = IsWindow(Win32Window(*Made)) != FALSE;
      throw;
    }
  };
  const std::jthread Closer = PostWhileLongWorkRuns(Win32Window(*Made), WM_CLOSE);
  ASSERT_TRUE(PumpUntil(60s, [&] { return Work.Ended.load(); })) << "the work never ended";
  EXPECT_TRUE(Work.Stopped) << "the close did not ask the work to stop";
  EXPECT_TRUE(PumpUntil(10s, [&] { return !Win32Window(*Made); })) << "the window did not close after the command";
  EXPECT_TRUE(WindowAfterWork) << "the window went while the command ran";
  EXPECT_EQ(Made->Clicks, 1);
}

// A quit that comes while the work runs (someone ends the program) stops the
// work and is the main loop's once the command is over.
TEST_F(TWin32Forms, QuitDuringLongWorkStopsItAndWaitsForTheCommand)
{
  const auto Made = Loaded();
  TStoppableClick Work;
  Work.Arm(*Made);
  const DWORD Thread = GetCurrentThreadId();
  const std::jthread Quitter([Thread](std::stop_token Stop) {
    while (!Stop.stop_requested() && !LongWorkRunning())
      std::this_thread::sleep_for(1ms);
    if (!Stop.stop_requested())
      PostThreadMessageW(Thread, WM_QUIT, 7, 0);
  });
  // The main loop's turn: it takes the click, and then the quit given back.
  bool Quit = false;
  WPARAM Code = 0;
  const auto Until = std::chrono::steady_clock::now() + 60s;
  while (!Quit && std::chrono::steady_clock::now() < Until) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      if (Message.message == WM_QUIT) {
        Quit = true;
        Code = Message.wParam;
        EXPECT_TRUE(Work.Ended) << "the quit reached the main loop while the command ran";
        break;
      }
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  EXPECT_TRUE(Work.Stopped) << "the quit did not stop the work";
  EXPECT_TRUE(Quit) << "the quit was not given back";
  EXPECT_EQ(Code, 7u);
}

// A task posted from another thread runs on the window's thread.
TEST_F(TWin32Forms, PostedTasksRunOnTheWindowsThread)
{
  const DWORD Window = GetCurrentThreadId();
  std::atomic<DWORD> RanOn{0};
  std::thread([&] { WindowBackend().Post([&] { RanOn = GetCurrentThreadId(); }); }).join();
  EXPECT_EQ(RanOn, 0u) << "the task ran at once, on the posting thread";
  EXPECT_TRUE(PumpUntil(10s, [&] { return RanOn != 0u; }));
  EXPECT_EQ(RanOn, Window);
}

} // namespace
