#include "forms/win32/Controls.h"
#include "text/Errors.h"
#include "forms/win32/WideText.h"

#include <windows.h>

#include <cstring>
#include <string_view>

namespace {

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

} // namespace

// ---- TControl --------------------------------------------------------------

TControl::TControl() : TComponent(nullptr) {}

TControl::~TControl()
{
  if (Window && IsWindow(Window))
    DestroyWindow(Window);
}

int TControl::ControlId() const
{
  const TWindowKind Class = Kind();
  const std::string_view Prefix = Class.Prefix;
  if (ControlName.size() <= Prefix.size() || ControlName.compare(0, Prefix.size(), Prefix) != 0)
    return 0;
  int Number = 0;
  for (std::size_t I = Prefix.size(); I < ControlName.size(); ++I) {
    const char C = ControlName[I];
    if (C < '0' || C > '9' || (I == Prefix.size() && C == '0') || Number >= 10)
      return 0;
    Number = Number * 10 + (C - '0');
  }
  return Number >= 1 && Number <= 99 ? Class.IdBase + Number : 0;
}

void TControl::CreateHandle(TControlHost& Form)
{
  Parent = &Form;
  const TWindowKind Class = Kind();
  DWORD Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | Class.Style;
  if (IsTabStop)
    Style |= WS_TABSTOP;
  Window = CreateWindowExW(Class.ExStyle, Class.ClassName, HeldText.c_str(), Style, Form.Scale(Bounds.Left),
                           Form.Scale(Bounds.Top), Form.Scale(Bounds.Width), Form.Scale(Bounds.Height),
                           Form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())),
                           GetModuleHandleW(nullptr), nullptr);
  if (!Window)
    throw Exception(Form.HostName() + ": the window of " + ControlName + " could not be made");
  HeldText.clear();
  // Later controls lie above earlier ones, where they overlap (the entries
  // over the statement): each new one goes to the top.
  SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Form.FontHandle(StoredFont)), FALSE);
  HandleCreated();
}

void TControl::Rescale()
{
  if (!Window || !Parent)
    return;
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Parent->FontHandle(StoredFont)), FALSE);
  SetWindowPos(Window, nullptr, Parent->Scale(Bounds.Left), Parent->Scale(Bounds.Top),
               Parent->Scale(Bounds.Width), Parent->Scale(Bounds.Height),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Window, nullptr, TRUE);
}

std::wstring TControl::ReadText() const
{
  if (!Window)
    return HeldText;
  const int Length = GetWindowTextLengthW(Window);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const int Copied = GetWindowTextW(Window, Text.data(), Length + 1);
  Text.resize(static_cast<std::size_t>(Copied > 0 ? Copied : 0));
  return Text;
}

void TControl::WriteText(const std::wstring& Text)
{
  if (Window)
    SetWindowTextW(Window, Text.c_str());
  else
    HeldText = Text;
}

// ---- TLabel ----------------------------------------------------------------

// A caption is shown as it stands: no mnemonics ('&' is an ampersand), one
// line, drawn from the top left corner of the label.
TControl::TWindowKind TLabel::Kind() const
{
  return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 100, "Label"};
}

std::string TLabel::Caption() const { return Utf8Text(ReadText()); }

void TLabel::SetCaption(const std::string& Caption)
{
  WriteText(WideText(Caption));
  AdjustBounds();
}

void TLabel::SetAutoSize(bool On)
{
  AutoSizeOn = On;
  AdjustBounds();
}

void TLabel::Loaded() { AdjustBounds(); }

void TLabel::Rescale()
{
  TControl::Rescale();
  AdjustBounds();
}

void TLabel::AdjustBounds()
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
  if (Now.right != Extent.cx) {
    SetWindowPos(Label, nullptr, 0, 0, Extent.cx, Host() ? Host()->Scale(StoredBounds().Height) : Now.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(Label, nullptr, TRUE);
}

// ---- TEdit -----------------------------------------------------------------

TControl::TWindowKind TEdit::Kind() const
{
  return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 200, "Edit"};
}

// An entry takes whatever is typed or pasted (the system's default cuts it
// at 32767 characters), and the conversion judges it.
void TEdit::HandleCreated() { SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0); }

std::string TEdit::Text() const { return Utf8Text(ReadText()); }
void TEdit::SetText(const std::string& Text) { WriteText(WideText(Text)); }

// ---- TMemo -----------------------------------------------------------------

// Word wrap is a multi-line EDIT without ES_AUTOHSCROLL; ES_AUTOVSCROLL lets
// Enter on the last visible line go on below it, as there are no scroll bars.
TControl::TWindowKind TMemo::Kind() const
{
  return {L"EDIT", ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE, 400, "Memo"};
}

void TMemo::HandleCreated()
{
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
  ApplyTextOrigin();
}

std::vector<std::string> TMemo::Lines() const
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

void TMemo::SetLines(const std::vector<std::string>& Lines)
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

void TMemo::SetTextOrigin(int Left, int Top)
{
  TextLeftPixels = Left;
  TextTopPixels = Top;
  ApplyTextOrigin();
}

void TMemo::Rescale()
{
  TControl::Rescale();
  ApplyTextOrigin();
}

// The formatting rectangle puts the first character where the layout says,
// measured from the outer edge; the control's own margins and its frame's
// width are the system's (and Wine's) business, so the rectangle is set,
// the first character's place measured, and the rectangle moved by what is
// left over.
void TMemo::ApplyTextOrigin()
{
  const HWND Memo = Handle();
  if (!Memo || !Host())
    return;
  SendMessageW(Memo, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
  const POINT Origin = ClientOrigin(Memo);
  RECT Client{};
  GetClientRect(Memo, &Client);
  const int WantLeft = Host()->Scale(TextLeftPixels) - Origin.x;
  const int WantTop = Host()->Scale(TextTopPixels) - Origin.y;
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

int TMemo::LineTop(int Index) const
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

// ---- TButton ---------------------------------------------------------------

// BS_PUSHBUTTON, not BS_DEFPUSHBUTTON: Enter in an entry must not press it.
TControl::TWindowKind TButton::Kind() const { return {L"BUTTON", BS_PUSHBUTTON, 0, 300, "Button"}; }

std::string TButton::Caption() const { return Utf8Text(ReadText()); }
void TButton::SetCaption(const std::string& Caption) { WriteText(WideText(Caption)); }

void TButton::Click() { DispatchEvent(this, OnClick); }
