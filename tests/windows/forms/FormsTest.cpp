// The Win32 backend's forms, in the process itself: a layout resource read
// into a form of the test's own, its published fields and handler bound by
// name, the controls as the standard child windows with their fixed IDs, in
// the layout's order; the layouts the loader must refuse; the keyboard keys
// the form takes before the controls see them. Runs under Wine in the Windows
// build, on the session's display.

#include "forms/win32/Controls.h"
#include "forms/win32/FormLoader.h"
#include "forms/win32/Forms.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace {

class TTestForm : public TForm {
public:
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TMemo* Memo1 = nullptr;
  TButton* Button1 = nullptr;
  int Clicks = 0;
  void Button1Click(TObject*) { ++Clicks; }

  TTestForm() : TForm(nullptr) {}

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

// What layout_resource.py makes of a small .ui: the form, then each control.
const std::string Form = "form\tTTestForm\tTest\n"
                         "bounds\t10\t20\t400\t300\n"
                         "caption\tПроба\n"
                         "color\tclBtnFace\n"
                         "font\tMS Sans Serif\t-11\tclWindowText\tDEFAULT_CHARSET\t\n";
const std::string Label1 = "control\tTLabel\tLabel1\n"
                           "bounds\t8\t8\t5\t24\n"
                           "font\tMS Sans Serif\t-21\tclWindowText\tDEFAULT_CHARSET\t\n"
                           "text\tПодпись:\n"
                           "autosize\t1\n"
                           "buddy\tEdit1\n";
const std::string Label2 = "control\tTLabel\tLabel2\n"
                           "bounds\t8\t40\t5\t24\n"
                           "font\tMS Sans Serif\t-21\tclWindowText\tDEFAULT_CHARSET\t\n"
                           "text\t\n"
                           "autosize\t1\n";
const std::string Memo1 = "control\tTMemo\tMemo1\n"
                          "bounds\t8\t80\t200\t100\n"
                          "font\tMS Sans Serif\t-21\tclWindowText\tDEFAULT_CHARSET\t\n"
                          "line\tпервая строка \n"
                          "line\t\n"
                          "line\ta\\tb\\\\c\n"
                          "linepitch\t24\n"
                          "textorigin\t3\t8\n"
                          "name\tУсловие\n";
const std::string Edit1 = "control\tTEdit\tEdit1\n"
                          "bounds\t100\t100\t33\t21\n"
                          "font\tMS Sans Serif\t-11\tclWindowText\tDEFAULT_CHARSET\t\n"
                          "text\t\n"
                          "name\tПоле\n";
const std::string Button1 = "control\tTButton\tButton1\n"
                            "bounds\t8\t200\t75\t25\n"
                            "font\tMS Sans Serif\t-11\tclWindowText\tDEFAULT_CHARSET\t\n"
                            "text\tРешить\n"
                            "onclick\tButton1Click\n";
const std::string Tabs = "tabstop\tButton1\ntabstop\tMemo1\ntabstop\tEdit1\n";
const std::string Whole = Form + Label1 + Label2 + Memo1 + Edit1 + Button1 + Tabs;

std::unique_ptr<TTestForm> Loaded(const std::string& Layout)
{
  auto Made = std::make_unique<TTestForm>();
  LoadFormLayout(*Made, Layout);
  return Made;
}

std::wstring ClassOf(HWND Window)
{
  wchar_t Name[64] = {};
  GetClassNameW(Window, Name, 64);
  return Name;
}

TEST(Win32Forms, LayoutBecomesStandardChildWindowsWithFixedIds)
{
  const auto Made = Loaded(Whole);
  ASSERT_TRUE(Made->Label1 && Made->Label2 && Made->Edit1 && Made->Memo1 && Made->Button1);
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
    ASSERT_TRUE(Case.Control->Handle()) << Case.Control->Name();
    EXPECT_EQ(GetParent(Case.Control->Handle()), Made->Handle()) << Case.Control->Name();
    EXPECT_EQ(_wcsicmp(ClassOf(Case.Control->Handle()).c_str(), Case.Class), 0) << Case.Control->Name();
    EXPECT_EQ(GetDlgCtrlID(Case.Control->Handle()), Case.Id) << Case.Control->Name();
    EXPECT_EQ(GetDlgItem(Made->Handle(), Case.Id), Case.Control->Handle()) << Case.Control->Name();
  }
  // Later controls lie above earlier ones: the top of the z-order is the
  // last made, and each lies above the one made before it.
  EXPECT_EQ(GetWindow(Made->Handle(), GW_CHILD), Made->Button1->Handle());
  EXPECT_EQ(GetWindow(Made->Edit1->Handle(), GW_HWNDNEXT), Made->Memo1->Handle());
  EXPECT_EQ(GetWindow(Made->Memo1->Handle(), GW_HWNDNEXT), Made->Label2->Handle());

  wchar_t Class[64] = {};
  GetClassNameW(Made->Handle(), Class, 64);
  EXPECT_STREQ(Class, L"TTestForm");
  EXPECT_EQ(Made->Caption(), "Проба");
  const auto MemoStyle = static_cast<DWORD>(GetWindowLongW(Made->Memo1->Handle(), GWL_STYLE));
  EXPECT_TRUE(MemoStyle & ES_MULTILINE);
  EXPECT_TRUE(MemoStyle & ES_WANTRETURN);
  EXPECT_FALSE(MemoStyle & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL));
  const auto ButtonStyle = static_cast<DWORD>(GetWindowLongW(Made->Button1->Handle(), GWL_STYLE));
  EXPECT_EQ(ButtonStyle & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

TEST(Win32Forms, TextsSurviveTheCrossingBothWays)
{
  const auto Made = Loaded(Whole);
  EXPECT_EQ(Made->Label1->Caption(), "Подпись:");
  EXPECT_EQ(Made->Button1->Caption(), "Решить");
  EXPECT_EQ(Made->Memo1->Lines(), (std::vector<std::string>{"первая строка ", "", "a\tb\\c"}));
  for (const std::string& Text : std::vector<std::string>{"", " 12", "1,5", "Пять кг", "😀", std::string(1000, '7')}) {
    Made->Edit1->SetText(Text);
    EXPECT_EQ(Made->Edit1->Text(), Text);
  }
  Made->Memo1->SetLines({});
  EXPECT_TRUE(Made->Memo1->Lines().empty());
}

TEST(Win32Forms, LabelWidthFollowsItsCaption)
{
  const auto Made = Loaded(Whole);
  const auto Width = [](const TLabel* Label) {
    RECT Bounds{};
    GetWindowRect(Label->Handle(), &Bounds);
    return Bounds.right - Bounds.left;
  };
  const long Empty = Width(Made->Label2);
  EXPECT_GT(Empty, 0) << "an empty label keeps a sliver";
  Made->Label2->SetCaption("3 килограмм хлеба.");
  const long Shown = Width(Made->Label2);
  EXPECT_GT(Shown, 8 * Empty);
  Made->Label2->SetCaption("");
  EXPECT_EQ(Width(Made->Label2), Empty);
}

TEST(Win32Forms, HandlerBoundByName)
{
  const auto Made = Loaded(Whole);
  SendMessageW(Made->Button1->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Made->Clicks, 1);
  // Another program's WM_COMMAND may leave out the button's handle.
  SendMessageW(Made->Handle(), WM_COMMAND, MAKEWPARAM(301, BN_CLICKED), 0);
  EXPECT_EQ(Made->Clicks, 2);
  // Notifications of the entries are no clicks.
  SendMessageW(Made->Handle(), WM_COMMAND, MAKEWPARAM(201, EN_CHANGE), reinterpret_cast<LPARAM>(Made->Edit1->Handle()));
  EXPECT_EQ(Made->Clicks, 2);
}

TEST(Win32Forms, LayoutsTheLoaderRefuses)
{
  struct TCase {
    const char* Name;
    std::string Layout;
    const char* Message;
  };
  const TCase Cases[] = {
      {"a field without its control", Form + Label1 + Memo1 + Edit1 + Button1, "no component Label2"},
      // A control's class goes with its name (Edit1 is an entry), so a control
      // of another class than its field is refused by its name.
      {"a control of another class than its field", Form + Label1 + Label2 + Memo1 + Button1 +
           "control\tTButton\tEdit1\nbounds\t1\t1\t1\t1\n", "Edit1"},
      {"a handler that is not published", Form + Label1 + Label2 + Memo1 + Edit1 + Button1 + "onclick\tButton2Click\n",
       "Button2Click"},
      {"a buddy naming no control", Form + Label1 + "buddy\tEdit9\n" + Label2 + Memo1 + Edit1 + Button1, "Edit9"},
      {"a record the loader does not know", Form + Label1 + "tooltip\tx\n" + Label2 + Memo1 + Edit1 + Button1,
       "tooltip"},
      {"an unknown colour", Form + "color\tclRed\n" + Label1 + Label2 + Memo1 + Edit1 + Button1, "clRed"},
      {"font height 0", Form + Label1 + "font\tMS Sans Serif\t0\tclWindowText\tDEFAULT_CHARSET\t\n" + Label2 + Memo1 +
           Edit1 + Button1, "font height 0"},
      {"a name without its number", Form + "control\tTLabel\tCaption\nbounds\t1\t1\t1\t1\n" + Label1 + Label2 +
           Memo1 + Edit1 + Button1, "Caption"},
      {"two controls of one name", Form + Label1 + Label1 + Label2 + Memo1 + Edit1 + Button1, "two components"},
      {"another form's layout", "form\tTForm1\tForm1\n" + Label1, "TForm1"},
      {"a number that is none", Form + "bounds\t1\t2\tx\t4\n" + Label1, "'x'"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Made = std::make_unique<TTestForm>();
    try {
      LoadFormLayout(*Made, Case.Layout);
      ADD_FAILURE() << "the layout was read";
    } catch (const Exception& Error) {
      EXPECT_NE(Error.Message().find(Case.Message), std::string::npos) << Error.Message();
      EXPECT_FALSE(Made->Handle()) << "a window was made of a refused layout";
    }
  }
}

// Enter and Escape in an entry reach neither the entry nor the window (no
// default or cancel button, no beep); Enter in the memo breaks its line.
TEST(Win32Forms, KeysTheFormTakes)
{
  const auto Made = Loaded(Whole);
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
    MSG Message{Case.Target->Handle(), Case.Message, Case.Key, 1, 0, {0, 0}};
    EXPECT_EQ(Made->PreTranslateMessage(Message), Case.Taken) << Case.Name;
  }
  // A message for a window of someone else's is none of the form's.
  MSG Elsewhere{GetDesktopWindow(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_FALSE(Made->PreTranslateMessage(Elsewhere));
}

TEST(Win32Forms, TabGoesThroughTheStoredOrder)
{
  const auto Made = Loaded(Whole);
  Made->Show();
  SetForegroundWindow(Made->Handle());
  SetFocus(Made->Button1->Handle());
  ASSERT_EQ(GetFocus(), Made->Button1->Handle()) << "the test window cannot take the focus";
  const auto Press = [&](bool Shift) {
    // The form reads Shift from the keyboard's state.
    BYTE Keys[256] = {};
    GetKeyboardState(Keys);
    Keys[VK_SHIFT] = Shift ? 0x80 : 0;
    SetKeyboardState(Keys);
    MSG Message{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    EXPECT_TRUE(Made->PreTranslateMessage(Message));
    Keys[VK_SHIFT] = 0;
    SetKeyboardState(Keys);
    return GetFocus();
  };
  EXPECT_EQ(Press(false), Made->Memo1->Handle());
  EXPECT_EQ(Press(false), Made->Edit1->Handle());
  EXPECT_EQ(Press(false), Made->Button1->Handle());  // round again
  EXPECT_EQ(Press(true), Made->Edit1->Handle());
  EXPECT_EQ(Press(true), Made->Memo1->Handle());
}

// A move to a monitor of another density: the stored layout scaled anew,
// from the stored values, and back.
TEST(Win32Forms, DpiChangeScalesTheStoredLayout)
{
  const auto Made = Loaded(Whole);
  const auto Bounds = [&](const TControl* Control) {
    RECT Box{};
    GetWindowRect(Control->Handle(), &Box);
    MapWindowPoints(nullptr, Made->Handle(), reinterpret_cast<POINT*>(&Box), 2);
    return Box;
  };
  const unsigned Start = Made->Dpi();
  for (const unsigned Dpi : {120u, 144u, Start}) {
    SCOPED_TRACE(Dpi);
    RECT Window{10, 20, 10 + MulDiv(400, static_cast<int>(Dpi), 96), 20 + MulDiv(300, static_cast<int>(Dpi), 96)};
    SendMessageW(Made->Handle(), WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&Window));
    EXPECT_EQ(Made->Dpi(), Dpi);
    const RECT Edit = Bounds(Made->Edit1);
    EXPECT_EQ(Edit.left, MulDiv(100, static_cast<int>(Dpi), 96));
    EXPECT_EQ(Edit.top, MulDiv(100, static_cast<int>(Dpi), 96));
    EXPECT_EQ(Edit.right - Edit.left, MulDiv(33, static_cast<int>(Dpi), 96));
    const RECT Label = Bounds(Made->Label1);
    EXPECT_EQ(Label.bottom - Label.top, MulDiv(24, static_cast<int>(Dpi), 96));
    // The memo's first line starts where the layout says, at this density.
    EXPECT_EQ(Made->Memo1->LineTop(0), MulDiv(8, static_cast<int>(Dpi), 96));
    RECT Outer{};
    GetWindowRect(Made->Handle(), &Outer);
    EXPECT_EQ(Outer.right - Outer.left, Window.right - Window.left);
  }
}

} // namespace
