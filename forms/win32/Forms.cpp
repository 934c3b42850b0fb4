/*
 * Runs a form's top-level window: the window procedure finds the TForm stored with the window and
 * hands it the messages, and the form makes the window, scales it, moves the focus and takes it
 * down. The form owns its controls and a cache of fonts, both scaled from the layout's 96 DPI
 * values. Caption and bounds may be set before the window exists and are used when CreateHandle
 * makes it; controls, tab order and captions must be in place by then. A close during a running
 * command is only noted, and CloseIfHeld completes it.
 */
#include "forms/win32/Forms.h"
#include "numbers/DecimalSeparator.h"
#include "text/Errors.h"
#include "runtime/LongWork.h"
#include "forms/win32/Accessibility.h"
#include "forms/win32/Fonts.h"
#include "forms/win32/WideText.h"
#include "forms/win32/WindowLongWork.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <set>

// ---- the window procedure --------------------------------------------------

struct TFormWindowProc {
  static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
  {
    // lpCreateParams is the form that CreateHandle passed to CreateWindowExW. Window is set here
    // because further messages arrive before CreateWindowExW returns, and their handling needs it.
    if (Message == WM_NCCREATE) {
      auto* Form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
      SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Form));
      Form->Window = Window;
    }
    auto* Form = reinterpret_cast<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    // No form is stored yet for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO,
    // and none any more once ~TForm has cleared the slot.
    if (!Form)
      return DefWindowProcW(Window, Message, WParam, LParam);
    // The window's last message. The form object may live on, so it and its controls drop their
    // handles, and later calls such as SetCaption see that there is no window.
    if (Message == WM_NCDESTROY) {
      SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
      Form->Window = nullptr;
      for (const auto& Control : Form->Owned)
        Control->HandleDestroyed();
      return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Form->HandleMessage(Message, WParam, LParam);
  }
};

namespace {

// One window class per form class, registered as the first form of it is
// made. The background is painted by the form, in the layout's colour.
void RegisterFormClass(const std::wstring& Name)
{
  static std::set<std::wstring> Registered;
  if (Registered.count(Name))
    return;
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.style = CS_HREDRAW | CS_VREDRAW;
  Class.lpfnWndProc = TFormWindowProc::Procedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hIcon = LoadIconW(Class.hInstance, L"MAINICON");
  Class.hIconSm = static_cast<HICON>(LoadImageW(Class.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.lpszClassName = Name.c_str();
  // A class name can be registered only once in a program, so one that already exists counts as
  // success and is remembered like the others.
  if (!RegisterClassExW(&Class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Exception("the window class " + Utf8Text(Name) + " could not be registered");
  Registered.insert(Name);
}

// Gives -1 for Black and White, which are not system colours; ColorBrush and ColorValue then
// supply the fixed value.
int SystemColorIndex(TLayoutColor Color)
{
  switch (Color) {
  case TLayoutColor::BtnFace:
    return COLOR_BTNFACE;
  case TLayoutColor::BtnText:
    return COLOR_BTNTEXT;
  case TLayoutColor::Window:
    return COLOR_WINDOW;
  case TLayoutColor::WindowText:
    return COLOR_WINDOWTEXT;
  default:
    return -1;
  }
}

// System colour brushes and stock brushes belong to Windows, so the caller must not delete them
// and may ask for one at each paint message.
HBRUSH ColorBrush(TLayoutColor Color)
{
  const int Index = SystemColorIndex(Color);
  if (Index >= 0)
    return GetSysColorBrush(Index);
  return static_cast<HBRUSH>(GetStockObject(Color == TLayoutColor::Black ? BLACK_BRUSH : WHITE_BRUSH));
}

// The high bit says that the key is down, the low bit is its toggle state. GetKeyState answers as
// of the message being handled, not as of this moment.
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
  // If the load fails nothing is sent, since WM_SETICON with a null icon would remove the one in
  // place.
  if (const LPARAM Big = Load(SM_CXICON, SM_CYICON))
    SendMessageW(Window, WM_SETICON, ICON_BIG, Big);
  if (const LPARAM Small = Load(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(Window, WM_SETICON, ICON_SMALL, Small);
}

} // namespace

// ---- TForm -----------------------------------------------------------------

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}

TForm::~TForm()
{
  QuitOnDestroy = false;
  if (Window && IsWindow(Window)) {
    if (Annotations)
      for (const auto& Control : Owned)
        Annotations->Clear(Control->Handle());
    // Cuts the window off from the form first, so that WM_DESTROY and WM_NCDESTROY do not run into
    // a form that is being taken down. The work they would have done on the controls is done here
    // instead: annotations cleared before, while the handles are good, and handles dropped after.
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    DestroyWindow(Window);
    for (const auto& Control : Owned)
      Control->HandleDestroyed();
  }
  Owned.clear();
  Annotations.reset();
  // The fonts go last, when no control's window is left that could still be using them.
  FreeFonts();
}

// While the window exists its own title counts, so a change made by another program shows here
// too.
std::string TForm::Caption() const
{
  if (!Window)
    return Utf8Text(CaptionText);
  const int Length = GetWindowTextLengthW(Window);
  // The extra character is for the terminating zero. The reported length may exceed the real one,
  // so the string is then cut to the count GetWindowTextW returns.
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  Text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(Window, Text.data(), Length + 1))));
  return Utf8Text(Text);
}

void TForm::SetCaption(const std::string& Caption)
{
  CaptionText = WideText(Caption);
  if (Window)
    SetWindowTextW(Window, CaptionText.c_str());
}

void TForm::SetBounds(int Left, int Top, int Width, int Height)
{
  // Bounds keeps layout pixels; for the window only the size is scaled, while the position is
  // taken as it is. At 144 DPI a width of 400 becomes 600, but a Left of 100 stays 100.
  Bounds = {Left, Top, Width, Height};
  if (Window)
    SetWindowPos(Window, nullptr, Left, Top, Scale(Width), Scale(Height), SWP_NOZORDER | SWP_NOACTIVATE);
}

TControl* TForm::FindControl(const std::string& Name) const
{
  for (const auto& Control : Owned)
    if (Control->Name() == Name)
      return Control.get();
  return nullptr;
}

TControl* TForm::ControlOf(TWindowHandle Handle) const
{
  // Controls without a window have a null handle themselves, so searching for null would find the
  // first of those.
  if (!Handle)
    return nullptr;
  for (const auto& Control : Owned)
    if (Control->Handle() == Handle)
      return Control.get();
  return nullptr;
}

TControl& TForm::AddControl(std::unique_ptr<TControl> Control)
{
  Owned.push_back(std::move(Control));
  return *Owned.back();
}

// Stored as captioned control, then label, the way CaptionOf searches. If a control has two
// captions, the first one set is used.
void TForm::SetCaptionOf(TControl& Label, TControl& Control) { Captions.emplace_back(&Control, &Label); }

TControl* TForm::CaptionOf(const TControl& Control) const
{
  for (const auto& [Captioned, Label] : Captions)
    if (Captioned == &Control)
      return Label;
  return nullptr;
}

// MulDiv rounds to the nearest whole number, halves away from zero, and keeps the sign that font
// heights depend on: -11 at 144 DPI is -16.5 and gives -17.
int TForm::Scale(int LayoutPixels) const { return MulDiv(LayoutPixels, static_cast<int>(CurrentDpi), 96); }

unsigned long TForm::ColorValue(TLayoutColor Color) const
{
  const int Index = SystemColorIndex(Color);
  if (Index >= 0)
    return GetSysColor(Index);
  return Color == TLayoutColor::Black ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Makes one font per distinct layout font and shares it among all who ask. The form owns the
// handle, so callers must not delete it. The key holds no DPI, so the cache is good for one DPI
// only.
HFONT__* TForm::FontHandle(const TLayoutFont& Font)
{
  for (const TFontEntry& Entry : Fonts)
    if (Entry.Font == Font)
      return Entry.Handle;
  const HFONT Made = CreateFontW(Scale(Font.Height), 0, 0, 0, Font.Bold ? FW_BOLD : FW_NORMAL, Font.Italic,
                                 Font.Underline, Font.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                 FormFace(Font.Face).c_str());
  // A failed CreateFontW is cached as null and not tried again, which is why the handles are
  // tested before they are deleted.
  Fonts.push_back({Font, Made});
  return Made;
}

void TForm::FreeFonts()
{
  for (const TFontEntry& Entry : Fonts)
    if (Entry.Handle)
      DeleteObject(Entry.Handle);
  Fonts.clear();
}

void TForm::CreateHandle()
{
  const std::wstring Class = WideText(PublishedTable().ClassName());
  RegisterFormClass(Class);
  // Made at the layout's size first: the DPI is the monitor's the window
  // lands on, known once the window is there.
  const HWND Made = CreateWindowExW(0, Class.c_str(), CaptionText.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), this);
  if (!Made)
    throw Exception(PublishedTable().ClassName() + ": the window could not be made");
  // Window was set by WM_NCCREATE during the call above. Scale gives the right sizes only from
  // here on, so the resizing, the fonts and the controls must come after this line.
  CurrentDpi = std::max(1u, GetDpiForWindow(Window));
  if (CurrentDpi != 96)
    SetWindowPos(Window, nullptr, Bounds.Left, Bounds.Top, Scale(Bounds.Width), Scale(Bounds.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowIcons(Window, CurrentDpi);
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(WindowFont)), FALSE);
  for (TControl* Stop : Tabs)
    Stop->SetTabStop(true);
  for (const auto& Control : Owned)
    Control->CreateHandle(*this);
  // Annotations are attached to window handles, so the controls' windows have to exist first.
  Annotations = std::make_unique<TAccessibility>();
  Annotate();
}

// A control's own name and description where the layout gives them; a
// control without a name of its own that another is the caption of (a
// "buddy") is named by that caption, except a label: its text is its name,
// and a result label must be heard by what it shows.
void TForm::Annotate()
{
  for (const auto& Control : Owned) {
    std::string Name = Control->AccessibleName;
    if (Name.empty() && !dynamic_cast<TLabel*>(Control.get()))
      if (const auto* Caption = dynamic_cast<const TLabel*>(CaptionOf(*Control)))
        Name = Caption->Caption();
    Annotations->Annotate(Control->Handle(), Name, Control->AccessibleDescription);
  }
}

void TForm::Show()
{
  if (!Window)
    return;
  ShowWindow(Window, SW_SHOWNORMAL);
  UpdateWindow(Window);
  // The first time, the focus is to go to the first tab stop. If the window is not active yet,
  // SetFocus is left out and the activation sets the focus from LastFocus.
  if (!LastFocus && !Tabs.empty())
    LastFocus = Tabs.front()->Handle();
  if (LastFocus && GetActiveWindow() == Window)
    SetFocus(LastFocus);
}

// Goes through WM_CLOSE, so that a running command holds up this close like one from the title
// bar.
void TForm::Close()
{
  if (Window)
    SendMessageW(Window, WM_CLOSE, 0, 0);
}

// The second half of a close that WM_CLOSE put off, for when the command has returned. It destroys
// the window directly, so CloseHeld is not asked again; true means that the window is gone.
bool TForm::CloseIfHeld()
{
  if (!ClosePending || !Window)
    return false;
  ClosePending = false;
  DestroyWindow(Window);
  return true;
}

bool TForm::MoveFocus(bool Backwards)
{
  // Collected anew at each move, since controls may have been disabled or hidden in the meantime.
  std::vector<TControl*> Stops;
  for (TControl* Stop : Tabs)
    if (Stop->Handle() && IsWindowEnabled(Stop->Handle()) && IsWindowVisible(Stop->Handle()))
      Stops.push_back(Stop);
  if (Stops.empty())
    return false;
  const HWND Focus = GetFocus();
  const auto Current = std::find_if(Stops.begin(), Stops.end(), [Focus](TControl* Stop) {
    return Stop->Handle() == Focus || IsChild(Stop->Handle(), Focus);
  });
  // The order wraps round: with three stops, Tab on the third goes to the first and Shift+Tab on
  // the first to the third. If none of them has the focus, Tab enters at the first and Shift+Tab
  // at the last.
  TControl* Next = nullptr;
  if (Current == Stops.end())
    Next = Backwards ? Stops.back() : Stops.front();
  else if (Backwards)
    Next = Current == Stops.begin() ? Stops.back() : *(Current - 1);
  else
    Next = Current + 1 == Stops.end() ? Stops.front() : *(Current + 1);
  SetFocus(Next->Handle());
  // As a dialog does: an entry reached by Tab has its text selected, so
  // typing replaces it.
  if (dynamic_cast<TEdit*>(Next))
    SendMessageW(Next->Handle(), EM_SETSEL, 0, -1);
  return true;
}

// Looks at a message before it is dispatched; true means it is used up and must go no further.
// Swallowing the key press of Tab also keeps it from being translated into a character.
bool TForm::PreTranslateMessage(tagMSG& Message)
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
  const TControl* Target = ControlOf(Message.hwnd);
  // Key messages carry a virtual key code and WM_CHAR a character, so each kind has its own
  // comparison. Ctrl+Enter arrives as a line feed character, hence the second value.
  const bool Return = Key ? Message.wParam == VK_RETURN : Message.wParam == L'\r' || Message.wParam == L'\n';
  const bool Escape = Key ? Message.wParam == VK_ESCAPE : Message.wParam == 0x1B;
  // A one-line EDIT has no use for Enter or Escape and would beep at their characters. The memo
  // loses only Escape, because Enter has to break its lines.
  if (dynamic_cast<const TEdit*>(Target))
    return Return || Escape;
  if (dynamic_cast<const TMemo*>(Target))
    return Escape;
  return false;
}

void TForm::DpiChanged(unsigned Dpi, const void* SuggestedRect)
{
  CurrentDpi = std::max(1u, Dpi);
  const auto* Suggested = static_cast<const RECT*>(SuggestedRect);
  if (Suggested)
    SetWindowPos(Window, nullptr, Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                 Suggested->bottom - Suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowIcons(Window, CurrentDpi);
  // The controls take the new fonts before the old ones go.
  std::vector<TFontEntry> Old = std::move(Fonts);
  // The cache must be empty before FontHandle is asked again: an old entry would match by its
  // layout font and hand out the size of the former DPI.
  Fonts.clear();
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(WindowFont)), FALSE);
  for (const auto& Control : Owned)
    Control->Rescale();
  for (const TFontEntry& Entry : Old)
    if (Entry.Handle)
      DeleteObject(Entry.Handle);
  InvalidateRect(Window, nullptr, TRUE);
}

long long TForm::HandleMessage(unsigned Message, unsigned long long WParam, long long LParam)
{
  const HWND Self = Window;
  switch (Message) {
  case WM_COMMAND:
    // A click however it came: the mouse, Space, BM_CLICK, or a WM_COMMAND
    // sent by another program (which may leave out the button's handle).
    if (HIWORD(WParam) == BN_CLICKED) {
      // The handle decides when there is one. Otherwise the low word is matched against the
      // controls' ids, so 301 finds the button numbered 1.
      TControl* Control = LParam ? ControlOf(reinterpret_cast<HWND>(LParam)) : nullptr;
      if (!LParam)
        for (const auto& Candidate : Owned)
          if (Candidate->Handle() && Candidate->ControlId() == LOWORD(WParam))
            Control = Candidate.get();
      // BN_CLICKED is 0, the same value as a label's STN_CLICKED, so the control's class is
      // checked before the click is passed on.
      if (auto* Button = dynamic_cast<TButton*>(Control))
        Button->Click();
      return 0;
    }
    break;
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLOREDIT: {
    const TControl* Control = ControlOf(reinterpret_cast<HWND>(LParam));
    const HDC Context = reinterpret_cast<HDC>(WParam);
    if (Message == WM_CTLCOLORSTATIC && dynamic_cast<const TLabel*>(Control)) {
      // The background colour fills behind the characters and the returned brush the rest of the
      // label, so both use the form's colour and the label blends in.
      SetTextColor(Context, ColorValue(Control->Font().Color));
      SetBkColor(Context, ColorValue(BackColor));
      return reinterpret_cast<LRESULT>(ColorBrush(BackColor));
    }
    // The default handling sets colours in the device context too, so the control's own text
    // colour has to be set after it. A read-only or disabled EDIT sends WM_CTLCOLORSTATIC and
    // keeps the default colours.
    const LRESULT Brush = DefWindowProcW(Self, Message, WParam, LParam);
    if (Control && Message == WM_CTLCOLOREDIT)
      SetTextColor(Context, ColorValue(Control->Font().Color));
    return Brush;
  }
  case WM_ERASEBKGND: {
    // The window class has no background brush, so the client area is filled here, and 1 tells
    // Windows that it has been erased.
    RECT Client{};
    GetClientRect(Self, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, ColorBrush(BackColor));
    return 1;
  }
  case WM_SETCURSOR:
    // Child windows pass WM_SETCURSOR to their parent first, so TRUE also keeps the controls from
    // showing their own cursors over the busy one.
    if (LongWorkShowsBusy()) {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    }
    break;
  case WM_CLOSE:
    if (CloseHeld && CloseHeld()) {
      // A command runs: its long work is asked to stop, and the window goes
      // as soon as the command has returned (CloseIfHeld).
      ClosePending = true;
      RequestLongWorkStop();
      return 0;
    }
    DestroyWindow(Self);
    return 0;
  case WM_DESTROY:
    // WM_DESTROY comes before the child windows are destroyed, so the handles are still good for
    // Clear; at WM_NCDESTROY they would not be.
    if (Annotations)
      for (const auto& Control : Owned)
        Annotations->Clear(Control->Handle());
    if (QuitOnDestroy)
      PostQuitMessage(0);
    return 0;
  case WM_ACTIVATE:
    // Remembers the focused control when the window is left and restores it on return. The return
    // skips the default handling, which would give the focus to the form itself.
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
    // LParam may be null for other settings, so it is tested before the comparison. "intl"
    // announces a change of the regional settings, after which the decimal separator is read
    // again.
    if (LParam && std::wcscmp(reinterpret_cast<const wchar_t*>(LParam), L"intl") == 0)
      ReadRegionalDecimalSeparator();
    break;
  case WM_DPICHANGED:
    DpiChanged(HIWORD(WParam), reinterpret_cast<const void*>(LParam));
    return 0;
  case DM_GETDEFID:
    return 0;  // no default button: Enter presses nothing
  default:
    break;
  }
  return DefWindowProcW(Self, Message, WParam, LParam);
}
