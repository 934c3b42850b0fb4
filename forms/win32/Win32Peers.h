#pragma once
// The Win32 peers of the form library's classes (forms/Backend.h): each a
// window of the standard class it looks like, so that screen readers and
// other programs see it as that (labels included).
//
//   TForm    TWin32FormPeer    top-level window of the class named after the
//                              form's class (TForm1): its window procedure,
//                              the keyboard, the DPI, the fonts and colours
//   TLabel   TWin32LabelPeer   STATIC  sizes its width to the caption  id 100+N
//   TEdit    TWin32EditPeer    EDIT    one line                        id 200+N
//   TButton  TWin32ButtonPeer  BUTTON  a plain push button, never the  id 300+N
//                                      default
//   TMemo    TWin32MemoPeer    EDIT    ES_MULTILINE: word wrap, Enter  id 400+N
//                                      breaks a line, no scroll bars
//
// N is the number the control's name ends in (Label7 is 107, Memo1 401): the
// ids are how another program finds a control (GetDlgItem), so a control
// whose name ends in no number from 1 to 99 has no window: its form is not
// made.
//
// The form's window procedure is where the controls' notifications arrive:
// a button's BN_CLICKED (from the mouse, Space, BM_CLICK, or a WM_COMMAND
// another program sends) becomes TButton::Click; the static and edit colours
// are the layout's; WM_SETTINGCHANGE "intl" reads the decimal separator
// again; WM_DPICHANGED scales the layout anew, and it, WM_DISPLAYCHANGE and
// WM_SETTINGCHANGE SPI_SETWORKAREA have the library place the window on its
// screen again (forms/Placement.h). Lengths come in layout pixels (96 per
// inch); each peer keeps them and its font as given, so that a change of
// scale lays them out again from those values, not from rounded ones. The
// scale is the form's layout DPI: the window's DPI, unless the library
// lowered it for the window to fit its screen.

#include "forms/Backend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HWND__;
struct HFONT__;
struct tagMSG;
class TControl;
class TWin32Accessibility;
class TWin32FormPeer;
class TWin32LabelPeer;

// What every control's window is, whichever peer interface it answers.
class TWin32ChildWindow {
public:
  TWin32ChildWindow(const TWin32ChildWindow&) = delete;
  TWin32ChildWindow& operator=(const TWin32ChildWindow&) = delete;

  HWND__* Handle() const noexcept { return Window; }
  TControl& Control() const noexcept { return Owner; }
  TWin32FormPeer& Form() const noexcept { return Host; }
  const TFont& Font() const noexcept { return CurrentFont; }

  // What the program has asked the system to say of the control (Dynamic
  // Annotation, Win32Accessibility.h): its own name, or, for a control
  // without one that a label is the caption of, that label's caption; ""
  // for none (the system's own answer stands).
  const std::string& AnnotatedName() const noexcept { return NameSaid; }
  const std::string& AnnotatedDescription() const noexcept { return Description; }
  // The label that is this control's caption (TLabelPeer::SetFocusControl).
  TWin32LabelPeer* CaptionLabel() const noexcept { return Caption; }

protected:
  struct TKind {
    const wchar_t* ClassName;
    unsigned long Style;  // besides WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
    unsigned long ExStyle;
    int IdBase;
    const char* Prefix;   // of the names of this class's controls
  };
  // Makes the window in Form's, above the controls made before it, in the
  // control's font; throws when the name gives no id or the system refuses.
  TWin32ChildWindow(TControl& Control, TWin32FormPeer& Form, const TKind& Kind);
  virtual ~TWin32ChildWindow();

  // The shares of TControlPeer every peer forwards here.
  void Place(const TBounds& Bounds);
  void UseFont(const TFont& Font);
  void Enable(bool Enabled);
  void NameAs(const std::string& Name);
  void DescribeAs(const std::string& Description);

  std::wstring ReadText() const;
  void WriteText(const std::wstring& Text);
  const TBounds& StoredBounds() const noexcept { return Bounds; }

  // After the window took new bounds or a new font (a change of DPI too).
  virtual void Rearranged() {}
  // A label's: a screen reader hears the label itself by what it shows.
  virtual bool NamedByItself() const { return false; }

private:
  friend class TWin32FormPeer;
  friend class TWin32LabelPeer;
  void Rescale();               // bounds and font again at the form's DPI
  void FormFontChanged(const TFont& Font);
  void WindowGoing();           // keeps the text: the form's window goes
  void WindowGone() noexcept { Window = nullptr; }
  void SetCaptionLabel(TWin32LabelPeer* Label);
  void Reannotate();

  TControl& Owner;
  TWin32FormPeer& Host;
  HWND__* Window = nullptr;
  TBounds Bounds;
  TFont CurrentFont;
  bool OwnFont;
  std::string OwnName;
  std::string NameSaid;
  std::string Description;
  TWin32LabelPeer* Caption = nullptr;
  std::wstring HeldText;  // once the window has gone
};

// The TControlPeer part of every peer, forwarded to its window.
template <class TInterface>
class TWin32Peer : public TInterface, public TWin32ChildWindow {
public:
  void SetBounds(const TBounds& Bounds) override { Place(Bounds); }
  void SetFont(const TFont& Font) override { UseFont(Font); }
  void SetEnabled(bool Enabled) override { Enable(Enabled); }
  void SetAccessibleName(const std::string& Name) override { NameAs(Name); }
  void SetAccessibleDescription(const std::string& Text) override { DescribeAs(Text); }

protected:
  TWin32Peer(TControl& Control, TWin32FormPeer& Form, const TKind& Kind) : TWin32ChildWindow(Control, Form, Kind) {}
};

class TWin32LabelPeer final : public TWin32Peer<TLabelPeer> {
public:
  TWin32LabelPeer(TLabel& Control, TWin32FormPeer& Form);
  ~TWin32LabelPeer() override;

  void SetCaption(const std::string& Caption) override;
  void SetAutoSize(bool On) override;
  void SetFocusControl(TControlPeer* Control) override;
  void Loaded() override;

  std::string Caption() const;
  // The control this label is the caption of, or null.
  TWin32ChildWindow* FocusControl() const noexcept { return Captioned; }

private:
  friend class TWin32FormPeer;
  void Rearranged() override;
  bool NamedByItself() const override { return true; }
  void AdjustBounds();
  bool AutoSizeOn = true;
  TWin32ChildWindow* Captioned = nullptr;
};

class TWin32EditPeer final : public TWin32Peer<TEditPeer> {
public:
  TWin32EditPeer(TEdit& Control, TWin32FormPeer& Form);

  void SetText(const std::string& Text) override;
  std::string Text() const override;
};

class TWin32MemoPeer final : public TWin32Peer<TMemoPeer> {
public:
  TWin32MemoPeer(TMemo& Control, TWin32FormPeer& Form);

  void SetLines(const std::vector<std::string>& Lines) override;
  std::vector<std::string> Lines() const override;
  // A multi-line EDIT spaces its lines by its font's height, so the carried
  // face's metrics are made for the layout's pitch (Win32Fonts.h): the pitch
  // is kept, and LineTop says what the control does.
  void SetLinePitch(int Pixels) override { LinePitchPixels = Pixels; }
  void SetTextOrigin(int Left, int Top) override;
  int LineTop(int Index) const override;

private:
  void Rearranged() override;
  void ApplyTextOrigin();
  int LinePitchPixels = 0;
  int TextLeftPixels = 3;
  int TextTopPixels = 2;
};

class TWin32ButtonPeer final : public TWin32Peer<TButtonPeer> {
public:
  TWin32ButtonPeer(TButton& Control, TWin32FormPeer& Form);

  void SetCaption(const std::string& Caption) override;
  // Every press, however it came: TButton::Click.
  void Pressed();
};

// A top-level window whose bounds are outer bounds (frame included), scaled
// by its DPI / 96, and placed by the library on the monitor its stored
// bounds lie on. Resizing the window moves no control.
class TWin32FormPeer final : public TFormPeer {
public:
  explicit TWin32FormPeer(TForm& Form);
  ~TWin32FormPeer() override;  // after the controls' peers have gone

  void SetCaption(const std::string& Caption) override;
  void SetBounds(const TBounds& Bounds) override;
  void SetColor(TColor Color) override;
  void SetFont(const TFont& Font) override;
  void SetTabOrder(const std::vector<TControlPeer*>& Order) override;
  void Show() override;
  void Close() override;
  void CloseNow() override;
  bool Visible() const override;

  // The monitor of the stored bounds: its work area, the window's DPI / 96,
  // the stored bounds at that DPI. Nothing while the window is minimised
  // (its place is the system's then; it is placed again when restored).
  std::optional<TScreenFacts> Screen() const override;
  // The layout at Placement.Scale * 96 DPI, the window at Placement.Outer.
  void Place(const TPlacement& Placement) override;
  // A move or resize of the window that is not the peer's own (the user's
  // drag, the system menu's, a maximise, another program's), once shown.
  bool MovedByUser() const override { return UserMoved; }

  HWND__* Handle() const noexcept { return Window; }
  TForm& Form() const noexcept { return Owner; }

  // The window's DPI; the DPI the layout is laid out at (the window's, or
  // lower where the library chose so); a length of the layout at that, and
  // the font of the layout at that (made once, freed with the form or at a
  // change of scale).
  unsigned Dpi() const noexcept { return CurrentDpi; }
  unsigned LayoutDpi() const noexcept { return LaidOutDpi; }
  int Scale(int LayoutPixels) const;
  HFONT__* FontHandle(const TFont& Font);
  TWin32Accessibility& Annotations() noexcept { return *Accessibility; }

  // The keyboard of the form, before a message is translated and
  // dispatched: Tab and Shift+Tab go through the tab order, and Enter and
  // Escape in an entry do nothing at all (no default or cancel button, no
  // beep). True when the message was taken.
  bool PreTranslateMessage(tagMSG& Message);

  // The form peer whose window is Window or holds it; null for a window that
  // is none of the library's.
  static TWin32FormPeer* Holding(HWND__* Window);
  // The busy cursor over the forms' windows, or the usual one.
  static void ShowBusy(bool Busy);

private:
  friend class TWin32ChildWindow;
  friend class TWin32LabelPeer;
  friend struct TWin32FormProcedure;
  long long HandleMessage(unsigned Message, unsigned long long WParam, long long LParam);
  void Adopt(TWin32ChildWindow& Child);
  void Release(TWin32ChildWindow& Child) noexcept;
  void ForgetLabel(const TWin32LabelPeer& Label) noexcept;
  TWin32ChildWindow* ChildOf(HWND__* Handle) const;
  bool MoveFocus(bool Backwards);
  void DpiChanged(unsigned Dpi, const void* SuggestedRect);
  void LayOutAgain();
  void MoveWindowTo(const TBounds& Outer);
  void WindowMoved();
  void ScreenMayHaveChanged();
  void WindowDestroyed() noexcept;
  void FreeFonts(std::vector<std::pair<TFont, HFONT__*>>& Fonts) noexcept;

  TForm& Owner;
  HWND__* Window = nullptr;
  TBounds Bounds;
  TColor BackColor = TColor::BtnFace;
  TFont WindowFont;
  std::vector<TWin32ChildWindow*> Windows;  // in the order they were made
  std::vector<TWin32ChildWindow*> Tabs;
  std::vector<std::pair<TFont, HFONT__*>> Fonts;
  std::unique_ptr<TWin32Accessibility> Accessibility;
  HWND__* LastFocus = nullptr;
  unsigned CurrentDpi = 96;
  unsigned LaidOutDpi = 96;
  TBounds PutAt;               // the outer bounds the peer last gave the window
  bool Moving = false;         // inside the peer's own SetWindowPos
  bool UserMoved = false;
  bool PlaceWhenRestored = false;
  bool Going = false;  // freed by the program: its end ends no event loop
};

// The window of a form or of a control, once made; null before (and after).
HWND__* Win32Window(const TForm& Form);
HWND__* Win32Window(const TControl& Control);
