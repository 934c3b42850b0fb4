#pragma once
// Forms: top-level windows whose controls come from a stored layout. A form
// class says what its layout may name (TPublishedTable); the loader
// (FormLoader.h) reads the layout into it, the application (Application.h)
// makes it and runs it.
//
// The window's class is the form's class name (TForm1), registered once per
// name. The form's window procedure is where the controls' notifications
// arrive: a button's BN_CLICKED (from the mouse, Space, BM_CLICK, or a
// WM_COMMAND another program sends) becomes TButton::Click; the static and
// edit colours come from the layout; WM_SETTINGCHANGE "intl" reads the
// decimal separator again; WM_DPICHANGED scales the layout anew.

#include "forms/Classes.h"
#include "forms/PublishedTable.h"
#include "forms/win32/Controls.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct tagMSG;
class TForm;
class TAccessibility;

// What a form class lets its stored layout name (forms/PublishedTable.h);
// its class names the layout (the RCDATA resource <Class>) and the window
// class. The loader hands each control over as the TControl it made.
using TPublishedTable = TPublishedTableOf<TForm, TControl>;

// A top-level window whose controls come from its stored layout. Its bounds
// in the layout are outer bounds (frame included), in layout pixels; the
// window gets them scaled by its DPI / 96. Resizing the window moves no
// control.
class TForm : public TComponent, public TControlHost {
public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;  // destroys the window and the controls

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  // Outer bounds in layout pixels (96 per inch).
  void SetBounds(int Left, int Top, int Width, int Height);
  const TLayoutBounds& StoredBounds() const noexcept { return Bounds; }

  // What the form's stored layout may name.
  virtual const TPublishedTable& PublishedTable() const = 0;

  TWindowHandle Handle() const noexcept override { return Window; }
  const std::string& HostName() const override { return PublishedTable().ClassName(); }
  const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return Owned; }
  TControl* FindControl(const std::string& Name) const;

  // ---- what the loader and the application set up -------------------------
  TLayoutColor Color() const noexcept { return BackColor; }
  void SetColor(TLayoutColor Color) { BackColor = Color; }
  const TLayoutFont& Font() const noexcept { return WindowFont; }
  void SetFont(const TLayoutFont& Font) { WindowFont = Font; }
  // Controls join in the layout's order, which is the order their windows
  // are made in and the order they lie in (later above earlier).
  TControl& AddControl(std::unique_ptr<TControl> Control);
  // The controls Tab and Shift+Tab go through, in this order.
  void SetTabOrder(std::vector<TControl*> Order) { Tabs = std::move(Order); }
  const std::vector<TControl*>& TabOrder() const noexcept { return Tabs; }

  // Makes the window (hidden) and then the controls' windows.
  void CreateHandle();
  void Show();
  // Asks the window to close as its close box does.
  void Close();

  // The form's DPI and a length of the layout at it.
  unsigned Dpi() const noexcept { return CurrentDpi; }
  int Scale(int LayoutPixels) const override;
  HFONT__* FontHandle(const TLayoutFont& Font) override;
  unsigned long ColorValue(TLayoutColor Color) const;  // a COLORREF

  // The keyboard of the form, before a message is translated and
  // dispatched: Tab and Shift+Tab go through the tab order, and Enter and
  // Escape in an entry do nothing at all (no default or cancel button, no
  // beep). True when the message was taken.
  bool PreTranslateMessage(tagMSG& Message);

  // Held is asked as the window is asked to close: true keeps it open for
  // now, and the close is done by CloseIfHeld once whoever held it is done.
  std::function<bool()> CloseHeld;
  bool CloseIfHeld();
  // The main form ends the message loop as its window goes.
  bool QuitOnDestroy = false;

  // A label that is the caption of Control (a "buddy"), or null.
  void SetCaptionOf(TControl& Label, TControl& Control);
  TControl* CaptionOf(const TControl& Control) const;

private:
  friend struct TFormWindowProc;
  long long HandleMessage(unsigned Message, unsigned long long WParam, long long LParam);
  void DpiChanged(unsigned Dpi, const void* SuggestedRect);
  void FreeFonts();
  bool MoveFocus(bool Backwards);
  TControl* ControlOf(TWindowHandle Handle) const;
  void Annotate();

  TLayoutBounds Bounds;
  std::wstring CaptionText;
  TLayoutColor BackColor = TLayoutColor::BtnFace;
  TLayoutFont WindowFont;
  std::vector<std::unique_ptr<TControl>> Owned;
  std::vector<TControl*> Tabs;
  std::vector<std::pair<const TControl*, TControl*>> Captions;  // control, its caption
  struct TFontEntry {
    TLayoutFont Font;
    HFONT__* Handle;
  };
  std::vector<TFontEntry> Fonts;
  std::unique_ptr<TAccessibility> Annotations;
  TWindowHandle Window = nullptr;
  TWindowHandle LastFocus = nullptr;
  unsigned CurrentDpi = 96;
  bool ClosePending = false;
};
