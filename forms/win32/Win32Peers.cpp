#include "forms/win32/Win32Peers.h"
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/win32/Win32Accessibility.h"
#include "forms/win32/Win32Fonts.h"
#include "forms/win32/Win32Text.h"
#include "numbers/DecimalSeparator.h"
#include "text/Errors.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <set>
#include <string_view>

namespace {

// Every form peer of the process (all on the window's thread).
std::vector<TWin32FormPeer*> FormPeers;
bool Busy = false;

// The DPIs a form is laid out at when it must be made smaller than its
// window's DPI to fit its screen: those the carried face is made for
// (Win32Fonts.h), at which the statement's blanks stay under their entries.
// At the DPIs between, the letters' whole-pixel advances add up to a few
// pixels more or less than the layout's scale, and a blank slips out from
// under its entry.
constexpr unsigned LoweringDpis[] = {96, 120, 144};

// The highest of them at most Dpi, and never above the window's own
// (Window): a window of fewer than 96 DPI is laid out at its own.
unsigned LoweredDpi(unsigned Dpi, unsigned Window)
{
  if (Dpi >= Window)
    return Window;
  unsigned Kept = std::min(LoweringDpis[0], Window);
  for (const unsigned Step : LoweringDpis)
    if (Step <= Dpi)
      Kept = Step;
  return Kept;
}

// The id a control's name gives in its class's range; 0 for a name that is
// not the class's prefix and a number from 1 to 99.
int ControlId(const std::string& Name, std::string_view Prefix, int IdBase)
{
  if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0)
    return 0;
  int Number = 0;
  for (std::size_t I = Prefix.size(); I < Name.size(); ++I) {
    const char C = Name[I];
    if (C < '0' || C > '9' || (I == Prefix.size() && C == '0') || Number >= 10)
      return 0;
    Number = Number * 10 + (C - '0');
  }
  return Number >= 1 && Number <= 99 ? IdBase + Number : 0;
}

// The frame of a control's window: where its client area starts, from the
// window's outer top left corner.
POINT ClientOrigin(HWND Window)
{
  RECT Outer{};
  GetWindowRect(Window, &Outer);
  POINT Origin{0, 0};
  ClientToScreen(Window, &Origin);
  return {Origin.x - Outer.left, Origin.y - Outer.top};
}

TEXTMETRICW FontMetrics(HWND Control)
{
  TEXTMETRICW Metrics{};
  const HDC Context = GetDC(Control);
  const HGDIOBJ Previous = SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)));
  GetTextMetricsW(Context, &Metrics);
  SelectObject(Context, Previous);
  ReleaseDC(Control, Context);
  return Metrics;
}

int SystemColorIndex(TColor Color)
{
  switch (Color) {
  case TColor::BtnFace:
    return COLOR_BTNFACE;
  case TColor::BtnText:
    return COLOR_BTNTEXT;
  case TColor::Window:
    return COLOR_WINDOW;
  case TColor::WindowText:
    return COLOR_WINDOWTEXT;
  default:
    return -1;
  }
}

COLORREF ColorValue(TColor Color)
{
  const int Index = SystemColorIndex(Color);
  if (Index >= 0)
    return GetSysColor(Index);
  return Color == TColor::Black ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

HBRUSH ColorBrush(TColor Color)
{
  const int Index = SystemColorIndex(Color);
  if (Index >= 0)
    return GetSysColorBrush(Index);
  return static_cast<HBRUSH>(GetStockObject(Color == TColor::Black ? BLACK_BRUSH : WHITE_BRUSH));
}

bool KeyDown(int Key) { return (GetKeyState(Key) & 0x8000) != 0; }

// MAINICON at the sizes the window shows it at its DPI: the title bar's and
// the task switcher's. The class's icons are for windows of 96 DPI, and
// another program asking the window for its icon (WM_GETICON) is answered
// only with these.
void SetWindowIcons(HWND Window, unsigned Dpi)
{
  const HINSTANCE Program = GetModuleHandleW(nullptr);
  const auto Load = [&](int Width, int Height) {
    return reinterpret_cast<LPARAM>(LoadImageW(Program, L"MAINICON", IMAGE_ICON, GetSystemMetricsForDpi(Width, Dpi),
                                               GetSystemMetricsForDpi(Height, Dpi), LR_SHARED));
  };
  if (const LPARAM Big = Load(SM_CXICON, SM_CYICON))
    SendMessageW(Window, WM_SETICON, ICON_BIG, Big);
  if (const LPARAM Small = Load(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(Window, WM_SETICON, ICON_SMALL, Small);
}

// Has the window under the mouse, if it is one of this thread's, choose its
// cursor again now (WM_SETCURSOR) rather than at the next move of the mouse.
void RefreshCursor()
{
  POINT At{};
  if (!GetCursorPos(&At))
    return;
  const HWND Under = WindowFromPoint(At);
  if (!Under || GetWindowThreadProcessId(Under, nullptr) != GetCurrentThreadId())
    return;
  const LRESULT Hit = SendMessageW(Under, WM_NCHITTEST, 0, MAKELPARAM(At.x, At.y));
  SendMessageW(Under, WM_SETCURSOR, reinterpret_cast<WPARAM>(Under), MAKELPARAM(static_cast<WORD>(Hit), WM_MOUSEMOVE));
}

} // namespace

// ---- the form's window procedure ---------------------------------------------

struct TWin32FormProcedure {
  static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
  {
    if (Message == WM_NCCREATE) {
      auto* Form = static_cast<TWin32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
      SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Form));
      Form->Window = Window;
    }
    auto* Form = reinterpret_cast<TWin32FormPeer*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!Form)
      return DefWindowProcW(Window, Message, WParam, LParam);
    if (Message == WM_NCDESTROY) {
      SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
      Form->WindowDestroyed();
      return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Form->HandleMessage(Message, WParam, LParam);
  }

  // One window class per form class, registered as the first form of it is
  // made. The background is painted by the form, in the layout's colour.
  static void Register(const std::wstring& Name)
  {
    static std::set<std::wstring> Registered;
    if (Registered.count(Name))
      return;
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_HREDRAW | CS_VREDRAW;
    Class.lpfnWndProc = Procedure;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hIcon = LoadIconW(Class.hInstance, L"MAINICON");
    Class.hIconSm = static_cast<HICON>(LoadImageW(Class.hInstance, L"MAINICON", IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                  LR_DEFAULTCOLOR));
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = Name.c_str();
    if (!RegisterClassExW(&Class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw Exception("the window class " + Utf8Text(Name) + " could not be registered");
    Registered.insert(Name);
  }
};

// ---- a control's window ------------------------------------------------------

TWin32ChildWindow::TWin32ChildWindow(TControl& Control, TWin32FormPeer& Form, const TKind& Kind)
    : Owner(Control), Host(Form), Bounds(Control.Bounds()), CurrentFont(Control.Font()), OwnFont(!Control.ParentFont())
{
  const int Id = ControlId(Control.Name(), Kind.Prefix, Kind.IdBase);
  if (Id == 0)
    throw Exception(Form.Form().Name() + ": " + Control.Name() +
                    ": a control's name is its class's name and a number from 1 to 99");
  Window = CreateWindowExW(Kind.ExStyle, Kind.ClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | Kind.Style,
                           Form.Scale(Bounds.Left), Form.Scale(Bounds.Top), Form.Scale(Bounds.Width),
                           Form.Scale(Bounds.Height), Form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                           GetModuleHandleW(nullptr), nullptr);
  if (!Window)
    throw Exception(Form.Form().Name() + ": the window of " + Control.Name() + " could not be made");
  // Later controls lie above earlier ones, where they overlap (the entries
  // over the statement): each new one goes to the top.
  SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Form.FontHandle(CurrentFont)), FALSE);
  Form.Adopt(*this);
}

TWin32ChildWindow::~TWin32ChildWindow()
{
  Host.Release(*this);
  if (Window && IsWindow(Window)) {
    Host.Annotations().Clear(Window);
    DestroyWindow(Window);
  }
}

void TWin32ChildWindow::Place(const TBounds& Stored)
{
  Bounds = Stored;
  Rescale();
}

void TWin32ChildWindow::Rescale()
{
  if (!Window)
    return;
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Host.FontHandle(CurrentFont)), FALSE);
  SetWindowPos(Window, nullptr, Host.Scale(Bounds.Left), Host.Scale(Bounds.Top), Host.Scale(Bounds.Width),
               Host.Scale(Bounds.Height), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Window, nullptr, TRUE);
  Rearranged();
}

void TWin32ChildWindow::UseFont(const TFont& Font)
{
  const bool Same = OwnFont && Font == CurrentFont;
  OwnFont = true;
  if (Same)
    return;
  CurrentFont = Font;
  Rescale();
}

void TWin32ChildWindow::FormFontChanged(const TFont& Font)
{
  if (OwnFont || Font == CurrentFont)
    return;
  CurrentFont = Font;
  Rescale();
}

void TWin32ChildWindow::Enable(bool Enabled)
{
  if (Window)
    EnableWindow(Window, Enabled);
}

void TWin32ChildWindow::NameAs(const std::string& Name)
{
  OwnName = Name;
  Reannotate();
}

void TWin32ChildWindow::DescribeAs(const std::string& Text)
{
  if (Text == Description)
    return;
  Description = Text;
  if (Window)
    Host.Annotations().SetDescription(Window, Description);
}

void TWin32ChildWindow::SetCaptionLabel(TWin32LabelPeer* Label)
{
  Caption = Label;
  Reannotate();
}

// A control's own name where the layout gives one; a control without a name
// of its own that a label is the caption of (a "buddy") is named by that
// caption, except a label: its text is its name, and a result label must be
// heard by what it shows.
void TWin32ChildWindow::Reannotate()
{
  std::string Name = OwnName;
  if (Name.empty() && Caption && !NamedByItself())
    Name = Caption->Caption();
  if (Name == NameSaid)
    return;
  NameSaid = Name;
  if (Window)
    Host.Annotations().SetName(Window, NameSaid);
}

std::wstring TWin32ChildWindow::ReadText() const
{
  if (!Window)
    return HeldText;
  const int Length = GetWindowTextLengthW(Window);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const int Copied = GetWindowTextW(Window, Text.data(), Length + 1);
  Text.resize(static_cast<std::size_t>(Copied > 0 ? Copied : 0));
  return Text;
}

void TWin32ChildWindow::WriteText(const std::wstring& Text)
{
  if (Window)
    SetWindowTextW(Window, Text.c_str());
  else
    HeldText = Text;
}

void TWin32ChildWindow::WindowGoing()
{
  HeldText = ReadText();
  Host.Annotations().Clear(Window);
}

// ---- TWin32LabelPeer -----------------------------------------------------------

// A caption is shown as it stands: no mnemonics ('&' is an ampersand), one
// line, drawn from the top left corner of the label.
TWin32LabelPeer::TWin32LabelPeer(TLabel& Control, TWin32FormPeer& Form)
    : TWin32Peer(Control, Form, {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 100, "Label"})
{
}

TWin32LabelPeer::~TWin32LabelPeer() { Form().ForgetLabel(*this); }

std::string TWin32LabelPeer::Caption() const { return Utf8Text(ReadText()); }

void TWin32LabelPeer::SetCaption(const std::string& Caption)
{
  WriteText(WideText(Caption));
  AdjustBounds();
  if (Captioned)
    Captioned->Reannotate();
}

void TWin32LabelPeer::SetAutoSize(bool On)
{
  AutoSizeOn = On;
  if (On)
    AdjustBounds();
  else
    Place(StoredBounds());
}

void TWin32LabelPeer::SetFocusControl(TControlPeer* Control)
{
  TWin32ChildWindow* Target = Control ? dynamic_cast<TWin32ChildWindow*>(Control) : nullptr;
  if (Target == Captioned)
    return;
  if (Captioned)
    Captioned->SetCaptionLabel(nullptr);
  Captioned = Target;
  if (Captioned)
    Captioned->SetCaptionLabel(this);
}

void TWin32LabelPeer::Loaded() { AdjustBounds(); }

void TWin32LabelPeer::Rearranged() { AdjustBounds(); }

// Left and top stay; the width is the caption's in the label's font. An empty
// caption measures as one space, so an empty label keeps a visible sliver.
void TWin32LabelPeer::AdjustBounds()
{
  const HWND Label = Handle();
  if (!AutoSizeOn || !Label)
    return;
  std::wstring Text = ReadText();
  if (Text.empty())
    Text = L" ";
  const HDC Context = GetDC(Label);
  const HGDIOBJ Previous = SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Label, WM_GETFONT, 0, 0)));
  SIZE Extent{};
  GetTextExtentPoint32W(Context, Text.data(), static_cast<int>(Text.size()), &Extent);
  SelectObject(Context, Previous);
  ReleaseDC(Label, Context);
  RECT Now{};
  GetClientRect(Label, &Now);
  if (Now.right != Extent.cx)
    SetWindowPos(Label, nullptr, 0, 0, Extent.cx, Form().Scale(StoredBounds().Height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Label, nullptr, TRUE);
}

// ---- TWin32EditPeer ------------------------------------------------------------

TWin32EditPeer::TWin32EditPeer(TEdit& Control, TWin32FormPeer& Form)
    : TWin32Peer(Control, Form, {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 200, "Edit"})
{
  SendMessageW(Handle(), EM_SETLIMITTEXT, TEdit::MaxLength, 0);
}

void TWin32EditPeer::SetText(const std::string& Text)
{
  std::wstring Wide = WideText(Text);
  if (Wide.size() > static_cast<std::size_t>(TEdit::MaxLength))
    Wide.resize(TEdit::MaxLength);
  WriteText(Wide);
}

std::string TWin32EditPeer::Text() const { return Utf8Text(ReadText()); }

// ---- TWin32MemoPeer ------------------------------------------------------------

// Word wrap is a multi-line EDIT without ES_AUTOHSCROLL; ES_AUTOVSCROLL lets
// Enter on the last visible line go on below it, as there are no scroll bars.
TWin32MemoPeer::TWin32MemoPeer(TMemo& Control, TWin32FormPeer& Form)
    : TWin32Peer(Control, Form,
                 {L"EDIT", ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE, 400, "Memo"})
{
  // The control counts as TMemo does (a line break is its CR LF), and cuts
  // what is pasted or typed at the cap itself; what SetLines gives, which
  // the cap does not hold back, the library has cut already.
  SendMessageW(Handle(), EM_SETLIMITTEXT, TMemo::MaxLength, 0);
}

std::vector<std::string> TWin32MemoPeer::Lines() const
{
  const std::wstring Text = ReadText();
  std::vector<std::string> Result;
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    std::size_t End = Text.find(L'\n', Start);
    if (End == std::wstring::npos)
      End = Text.size();
    std::size_t Cut = End;
    if (Cut > Start && Text[Cut - 1] == L'\r')
      --Cut;
    Result.push_back(Utf8Text(std::wstring_view(Text).substr(Start, Cut - Start)));
    Start = End + 1;
  }
  // An empty memo holds no lines.
  if (Result.size() == 1 && Result.front().empty())
    Result.clear();
  return Result;
}

void TWin32MemoPeer::SetLines(const std::vector<std::string>& Lines)
{
  std::wstring Text;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0)
      Text += L"\r\n";
    Text += WideText(Lines[I]);
  }
  WriteText(Text);
  ApplyTextOrigin();
}

void TWin32MemoPeer::SetTextOrigin(int Left, int Top)
{
  TextLeftPixels = Left;
  TextTopPixels = Top;
  ApplyTextOrigin();
}

void TWin32MemoPeer::Rearranged() { ApplyTextOrigin(); }

// The formatting rectangle puts the first character where the layout says,
// measured from the outer edge; the control's own margins and its frame's
// width are the system's (and Wine's) business, so the rectangle is set,
// the first character's place measured, and the rectangle moved by what is
// left over.
void TWin32MemoPeer::ApplyTextOrigin()
{
  const HWND Memo = Handle();
  if (!Memo)
    return;
  SendMessageW(Memo, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
  const POINT Origin = ClientOrigin(Memo);
  RECT Client{};
  GetClientRect(Memo, &Client);
  const int WantLeft = Form().Scale(TextLeftPixels) - Origin.x;
  const int WantTop = Form().Scale(TextTopPixels) - Origin.y;
  // The rectangle reaches a line below the client area: an EDIT counts only
  // the whole lines that fit in it (Wine draws no other), and the last line
  // the layout shows in part would be missing; the window clips the rest.
  const TEXTMETRICW Metrics = FontMetrics(Memo);
  RECT Format{WantLeft, WantTop, Client.right - WantLeft, Client.bottom + Metrics.tmHeight};
  for (int Round = 0; Round < 2; ++Round) {
    SendMessageW(Memo, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Format));
    if (GetWindowTextLengthW(Memo) == 0)
      break;
    const LRESULT At = SendMessageW(Memo, EM_POSFROMCHAR, 0, 0);
    if (At == -1)
      break;
    const int Left = static_cast<short>(LOWORD(At));
    const int Top = static_cast<short>(HIWORD(At));
    if (Left == WantLeft && Top == WantTop)
      break;
    Format.left += WantLeft - Left;
    Format.top += WantTop - Top;
    Format.right -= WantLeft - Left;
  }
  InvalidateRect(Memo, nullptr, TRUE);
}

int TWin32MemoPeer::LineTop(int Index) const
{
  const HWND Memo = Handle();
  if (!Memo || Index < 0)
    return -1;
  const std::wstring Text = ReadText();
  std::size_t Start = 0;
  for (int Line = 0; Line < Index; ++Line) {
    const std::size_t End = Text.find(L'\n', Start);
    if (End == std::wstring::npos)
      return -1;
    Start = End + 1;
  }
  const LRESULT At = SendMessageW(Memo, EM_POSFROMCHAR, static_cast<WPARAM>(Start), 0);
  if (At == -1)
    return -1;
  return static_cast<short>(HIWORD(At)) + ClientOrigin(Memo).y;
}

// ---- TWin32ButtonPeer ----------------------------------------------------------

// BS_PUSHBUTTON, not BS_DEFPUSHBUTTON: Enter in an entry must not press it.
TWin32ButtonPeer::TWin32ButtonPeer(TButton& Control, TWin32FormPeer& Form)
    : TWin32Peer(Control, Form, {L"BUTTON", BS_PUSHBUTTON, 0, 300, "Button"})
{
}

void TWin32ButtonPeer::SetCaption(const std::string& Caption) { WriteText(WideText(Caption)); }

void TWin32ButtonPeer::Pressed() { static_cast<TButton&>(Control()).Click(); }

// ---- TWin32FormPeer ------------------------------------------------------------

TWin32FormPeer::TWin32FormPeer(TForm& Form)
    : Owner(Form), Bounds(Form.Bounds()), Accessibility(std::make_unique<TWin32Accessibility>())
{
  const std::wstring Class = WideText(Form.PublishedTable().ClassName());
  TWin32FormProcedure::Register(Class);
  // Made where the layout puts it, at the layout's size first: the DPI is
  // that of the monitor the window lands on, known once the window is there.
  if (!CreateWindowExW(0, Class.c_str(), L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, Bounds.Left, Bounds.Top,
                       Bounds.Width, Bounds.Height, nullptr, nullptr, GetModuleHandleW(nullptr), this))
    throw Exception(Form.PublishedTable().ClassName() + ": the window could not be made");
  CurrentDpi = std::max(1u, GetDpiForWindow(Window));
  LaidOutDpi = CurrentDpi;
  SetWindowIcons(Window, CurrentDpi);
  FormPeers.push_back(this);
}

TWin32FormPeer::~TWin32FormPeer()
{
  Going = true;
  FormPeers.erase(std::remove(FormPeers.begin(), FormPeers.end(), this), FormPeers.end());
  if (Window && IsWindow(Window))
    DestroyWindow(Window);
  FreeFonts(Fonts);
}

TWin32FormPeer* TWin32FormPeer::Holding(HWND Window)
{
  const HWND Top = Window ? GetAncestor(Window, GA_ROOT) : nullptr;
  for (TWin32FormPeer* Form : FormPeers)
    if (Top && Form->Window == Top)
      return Form;
  return nullptr;
}

void TWin32FormPeer::ShowBusy(bool On)
{
  Busy = On;
  RefreshCursor();
}

void TWin32FormPeer::SetCaption(const std::string& Caption)
{
  if (Window)
    SetWindowTextW(Window, WideText(Caption).c_str());
}

// Where the system would open the stored bounds: the place as stored, the
// size at the window's DPI.
void TWin32FormPeer::SetBounds(const TBounds& Stored)
{
  Bounds = Stored;
  if (Window)
    MoveWindowTo({Bounds.Left, Bounds.Top, MulDiv(Bounds.Width, static_cast<int>(CurrentDpi), 96),
                  MulDiv(Bounds.Height, static_cast<int>(CurrentDpi), 96)});
}

void TWin32FormPeer::MoveWindowTo(const TBounds& Outer)
{
  Moving = true;
  SetWindowPos(Window, nullptr, Outer.Left, Outer.Top, Outer.Width, Outer.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  Moving = false;
  // As the system took it: it may hold a window to a size of its own.
  RECT Took{};
  GetWindowRect(Window, &Took);
  PutAt = {Took.left, Took.top, Took.right - Took.left, Took.bottom - Took.top};
}

std::optional<TScreenFacts> TWin32FormPeer::Screen() const
{
  if (!Window || IsIconic(Window))
    return std::nullopt;
  // The monitor the stored bounds lie on (most of them), whatever the size
  // they open at: where the window goes, not where it is now.
  const RECT Stored{Bounds.Left, Bounds.Top, Bounds.Left + Bounds.Width, Bounds.Top + Bounds.Height};
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&Stored, MONITOR_DEFAULTTONEAREST), &Monitor))
    return std::nullopt;
  const RECT& Work = Monitor.rcWork;
  const int Dpi = static_cast<int>(CurrentDpi);
  TScreenFacts Facts{{Work.left, Work.top, Work.right - Work.left, Work.bottom - Work.top},
                     CurrentDpi / 96.0,
                     {Bounds.Left, Bounds.Top, MulDiv(Bounds.Width, Dpi, 96), MulDiv(Bounds.Height, Dpi, 96)}};
  for (const unsigned Lowered : LoweringDpis)
    if (Lowered < CurrentDpi)
      Facts.LowerScales.push_back(Lowered / 96.0);
  return Facts;
}

// The library's scale is a whole number of DPI; the layout is laid out at
// it as at a monitor of that DPI, fonts included, so the entries stay over
// the blanks as they do at the window's own.
void TWin32FormPeer::Place(const TPlacement& Placement)
{
  if (!Window)
    return;
  const unsigned Dpi = static_cast<unsigned>(std::max(1L, std::lround(Placement.Scale * 96)));
  if (Dpi != LaidOutDpi) {
    LaidOutDpi = Dpi;
    LayOutAgain();
  }
  MoveWindowTo(Placement.Outer);
}

// A change of the window's place or size that the peer did not make: the
// user's (dragged, sized, moved from the system menu, snapped, maximised) or
// another program's on the user's behalf. A minimised window keeps its
// normal bounds, and restoring it gives them back.
void TWin32FormPeer::WindowMoved()
{
  if (Moving || UserMoved || !IsWindowVisible(Window) || IsIconic(Window))
    return;
  RECT Now{};
  GetWindowRect(Window, &Now);
  if (IsZoomed(Window) || TBounds{Now.left, Now.top, Now.right - Now.left, Now.bottom - Now.top} != PutAt)
    UserMoved = true;
}

// The monitors, a work area or the DPI changed: the library's to place the
// window again (unless the user has placed it), once it is not minimised.
void TWin32FormPeer::ScreenMayHaveChanged()
{
  if (IsIconic(Window)) {
    PlaceWhenRestored = true;
    return;
  }
  PlaceWhenRestored = false;
  Owner.ScreenChanged();
}

void TWin32FormPeer::SetColor(TColor Color)
{
  BackColor = Color;
  if (Window)
    RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TWin32FormPeer::SetFont(const TFont& Font)
{
  WindowFont = Font;
  if (Window)
    SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(WindowFont)), FALSE);
  for (TWin32ChildWindow* Child : Windows)
    Child->FormFontChanged(Font);
}

// Tab goes through these alone (MoveFocus), and the system's WS_TABSTOP says
// the same to other programs.
void TWin32FormPeer::SetTabOrder(const std::vector<TControlPeer*>& Order)
{
  Tabs.clear();
  for (TControlPeer* Peer : Order)
    if (auto* Child = dynamic_cast<TWin32ChildWindow*>(Peer))
      Tabs.push_back(Child);
  for (TWin32ChildWindow* Child : Windows) {
    const HWND Handle = Child->Handle();
    if (!Handle)
      continue;
    const LONG_PTR Style = GetWindowLongPtrW(Handle, GWL_STYLE);
    const bool Stop = std::find(Tabs.begin(), Tabs.end(), Child) != Tabs.end();
    SetWindowLongPtrW(Handle, GWL_STYLE, Stop ? Style | WS_TABSTOP : Style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  }
}

void TWin32FormPeer::Show()
{
  if (!Window)
    return;
  ShowWindow(Window, SW_SHOWNORMAL);
  UpdateWindow(Window);
  if (!LastFocus && !Tabs.empty())
    LastFocus = Tabs.front()->Handle();
  if (LastFocus && GetActiveWindow() == Window)
    SetFocus(LastFocus);
}

void TWin32FormPeer::Close()
{
  if (Window)
    SendMessageW(Window, WM_CLOSE, 0, 0);
}

void TWin32FormPeer::CloseNow()
{
  if (Window)
    DestroyWindow(Window);
}

bool TWin32FormPeer::Visible() const { return Window && IsWindowVisible(Window); }

int TWin32FormPeer::Scale(int LayoutPixels) const { return MulDiv(LayoutPixels, static_cast<int>(LaidOutDpi), 96); }

HFONT TWin32FormPeer::FontHandle(const TFont& Font)
{
  for (const auto& [Stored, Handle] : Fonts)
    if (Stored == Font)
      return Handle;
  const HFONT Made = CreateFontW(Scale(Font.Height), 0, 0, 0, Font.Style.Bold ? FW_BOLD : FW_NORMAL, Font.Style.Italic,
                                 Font.Style.Underline, Font.Style.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                 FormFace(Font.Name).c_str());
  Fonts.emplace_back(Font, Made);
  return Made;
}

void TWin32FormPeer::FreeFonts(std::vector<std::pair<TFont, HFONT>>& Made) noexcept
{
  for (const auto& Entry : Made)
    if (Entry.second)
      DeleteObject(Entry.second);
  Made.clear();
}

void TWin32FormPeer::Adopt(TWin32ChildWindow& Child) { Windows.push_back(&Child); }

void TWin32FormPeer::Release(TWin32ChildWindow& Child) noexcept
{
  Windows.erase(std::remove(Windows.begin(), Windows.end(), &Child), Windows.end());
  Tabs.erase(std::remove(Tabs.begin(), Tabs.end(), &Child), Tabs.end());
  for (TWin32ChildWindow* Other : Windows)
    if (auto* Label = dynamic_cast<TWin32LabelPeer*>(Other); Label && Label->Captioned == &Child)
      Label->Captioned = nullptr;
  if (Child.Handle() && LastFocus == Child.Handle())
    LastFocus = nullptr;
}

void TWin32FormPeer::ForgetLabel(const TWin32LabelPeer& Label) noexcept
{
  for (TWin32ChildWindow* Other : Windows)
    if (Other->Caption == &Label)
      Other->SetCaptionLabel(nullptr);
}

TWin32ChildWindow* TWin32FormPeer::ChildOf(HWND Handle) const
{
  if (!Handle)
    return nullptr;
  for (TWin32ChildWindow* Child : Windows)
    if (Child->Handle() == Handle)
      return Child;
  return nullptr;
}

bool TWin32FormPeer::MoveFocus(bool Backwards)
{
  std::vector<TWin32ChildWindow*> Stops;
  for (TWin32ChildWindow* Stop : Tabs)
    if (Stop->Handle() && IsWindowEnabled(Stop->Handle()) && IsWindowVisible(Stop->Handle()))
      Stops.push_back(Stop);
  if (Stops.empty())
    return false;
  const HWND Focus = GetFocus();
  const auto Current = std::find_if(Stops.begin(), Stops.end(), [Focus](TWin32ChildWindow* Stop) {
    return Stop->Handle() == Focus || IsChild(Stop->Handle(), Focus);
  });
  TWin32ChildWindow* Next = nullptr;
  if (Current == Stops.end())
    Next = Backwards ? Stops.back() : Stops.front();
  else if (Backwards)
    Next = Current == Stops.begin() ? Stops.back() : *(Current - 1);
  else
    Next = Current + 1 == Stops.end() ? Stops.front() : *(Current + 1);
  SetFocus(Next->Handle());
  // As a dialog does: an entry reached by Tab has its text selected, so
  // typing replaces it.
  if (dynamic_cast<TWin32EditPeer*>(Next))
    SendMessageW(Next->Handle(), EM_SETSEL, 0, -1);
  return true;
}

bool TWin32FormPeer::PreTranslateMessage(tagMSG& Message)
{
  if (!Window || (Message.hwnd != Window && !IsChild(Window, Message.hwnd)))
    return false;
  const bool Key = Message.message == WM_KEYDOWN || Message.message == WM_KEYUP;
  const bool Character = Message.message == WM_CHAR;
  // Tab never reaches a control: in the memo it would be a character.
  if (Message.message == WM_KEYDOWN && Message.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
    MoveFocus(KeyDown(VK_SHIFT));
    return true;
  }
  if (!Key && !Character)
    return false;
  const TWin32ChildWindow* Target = ChildOf(Message.hwnd);
  const bool Return = Key ? Message.wParam == VK_RETURN : Message.wParam == L'\r' || Message.wParam == L'\n';
  const bool Escape = Key ? Message.wParam == VK_ESCAPE : Message.wParam == 0x1B;
  if (dynamic_cast<const TWin32EditPeer*>(Target))
    return Return || Escape;
  if (dynamic_cast<const TWin32MemoPeer*>(Target))
    return Escape;
  return false;
}

// The system's rectangle is the window's old one at the new DPI: the
// layout goes with it, a lowered scale lowered alike, to one of the
// lowering DPIs. Then the library places the window anew, unless the user
// has (a drag to another monitor is the user's).
void TWin32FormPeer::DpiChanged(unsigned Dpi, const void* SuggestedRect)
{
  const unsigned Was = CurrentDpi;
  CurrentDpi = std::max(1u, Dpi);
  if (LaidOutDpi == Was)
    LaidOutDpi = CurrentDpi;
  else
    LaidOutDpi = LoweredDpi(static_cast<unsigned>(MulDiv(static_cast<int>(LaidOutDpi), static_cast<int>(CurrentDpi),
                                                         static_cast<int>(Was))),
                            CurrentDpi);
  if (const auto* Suggested = static_cast<const RECT*>(SuggestedRect))
    MoveWindowTo({Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                  Suggested->bottom - Suggested->top});
  SetWindowIcons(Window, CurrentDpi);
  LayOutAgain();
  ScreenMayHaveChanged();
}

// Every control's bounds and font again at the layout's DPI.
void TWin32FormPeer::LayOutAgain()
{
  // The controls take the new fonts before the old ones go.
  std::vector<std::pair<TFont, HFONT>> Old = std::move(Fonts);
  Fonts.clear();
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(WindowFont)), FALSE);
  for (TWin32ChildWindow* Child : Windows)
    Child->Rescale();
  FreeFonts(Old);
  InvalidateRect(Window, nullptr, TRUE);
}

void TWin32FormPeer::WindowDestroyed() noexcept
{
  Window = nullptr;
  LastFocus = nullptr;
  for (TWin32ChildWindow* Child : Windows)
    Child->WindowGone();
}

long long TWin32FormPeer::HandleMessage(unsigned Message, unsigned long long WParam, long long LParam)
{
  const HWND Self = Window;
  switch (Message) {
  case WM_COMMAND:
    // A click however it came: the mouse, Space, BM_CLICK, or a WM_COMMAND
    // sent by another program (which may leave out the button's handle).
    if (HIWORD(WParam) == BN_CLICKED) {
      TWin32ChildWindow* Control = LParam ? ChildOf(reinterpret_cast<HWND>(LParam)) : nullptr;
      if (!LParam)
        for (TWin32ChildWindow* Candidate : Windows)
          if (Candidate->Handle() && GetDlgCtrlID(Candidate->Handle()) == LOWORD(WParam))
            Control = Candidate;
      if (auto* Button = dynamic_cast<TWin32ButtonPeer*>(Control))
        Button->Pressed();
      return 0;
    }
    break;
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLOREDIT: {
    const TWin32ChildWindow* Control = ChildOf(reinterpret_cast<HWND>(LParam));
    const HDC Context = reinterpret_cast<HDC>(WParam);
    if (Message == WM_CTLCOLORSTATIC && dynamic_cast<const TWin32LabelPeer*>(Control)) {
      SetTextColor(Context, ColorValue(Control->Font().Color));
      SetBkColor(Context, ColorValue(BackColor));
      return reinterpret_cast<LRESULT>(ColorBrush(BackColor));
    }
    const LRESULT Brush = DefWindowProcW(Self, Message, WParam, LParam);
    if (Control && Message == WM_CTLCOLOREDIT)
      SetTextColor(Context, ColorValue(Control->Font().Color));
    return Brush;
  }
  case WM_ERASEBKGND: {
    RECT Client{};
    GetClientRect(Self, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, ColorBrush(BackColor));
    return 1;
  }
  case WM_SETCURSOR:
    if (Busy) {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    }
    break;
  case WM_CLOSE:
    // While a command runs the form holds the close (its long work is asked
    // to stop), and closes once the command has returned (CloseNow).
    if (Owner.CloseRequested())
      DestroyWindow(Self);
    return 0;
  case WM_DESTROY:
    for (TWin32ChildWindow* Child : Windows)
      Child->WindowGoing();
    // The main form's end is the program's; a form the program frees ends
    // nothing.
    if (!Going && Application->MainForm() == &Owner)
      PostQuitMessage(0);
    return 0;
  case WM_ACTIVATE:
    if (LOWORD(WParam) == WA_INACTIVE) {
      const HWND Focus = GetFocus();
      if (Focus && IsChild(Self, Focus))
        LastFocus = Focus;
    } else if (LastFocus && IsWindow(LastFocus)) {
      SetFocus(LastFocus);
      return 0;
    }
    break;
  case WM_SETFOCUS:
    if (LastFocus && IsWindow(LastFocus))
      SetFocus(LastFocus);
    return 0;
  case WM_SETTINGCHANGE:
    if (LParam && std::wcscmp(reinterpret_cast<const wchar_t*>(LParam), L"intl") == 0)
      ReadRegionalDecimalSeparator();
    if (WParam == SPI_SETWORKAREA)
      ScreenMayHaveChanged();
    break;
  case WM_DISPLAYCHANGE:
    ScreenMayHaveChanged();
    break;
  case WM_DPICHANGED:
    DpiChanged(HIWORD(WParam), reinterpret_cast<const void*>(LParam));
    return 0;
  case WM_WINDOWPOSCHANGED:
    WindowMoved();
    break;
  case WM_SIZE:
    if (WParam == SIZE_RESTORED && PlaceWhenRestored)
      ScreenMayHaveChanged();
    break;
  case DM_GETDEFID:
    return 0;  // no default button: Enter presses nothing
  default:
    break;
  }
  return DefWindowProcW(Self, Message, WParam, LParam);
}

// ---- the windows of the library's objects ------------------------------------

HWND Win32Window(const TForm& Form)
{
  const auto* Peer = static_cast<const TWin32FormPeer*>(Form.Peer());
  return Peer ? Peer->Handle() : nullptr;
}

HWND Win32Window(const TControl& Control)
{
  const auto* Peer = dynamic_cast<const TWin32ChildWindow*>(Control.Peer());
  return Peer ? Peer->Handle() : nullptr;
}
