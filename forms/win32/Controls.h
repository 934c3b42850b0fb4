#pragma once
// The controls a stored layout may hold. Each is a child window of the
// standard class it looks like, so that screen readers and other programs
// see it as that (labels included), plus the part a form unit talks to
// (captions and texts as UTF-8 strings, handlers as TNotifyEvent):
//
//   TLabel   STATIC  Caption; sizes its width to the caption       id 100+N
//   TEdit    EDIT    Text; one line of any length                  id 200+N
//   TButton  BUTTON  OnClick; a plain push button, never default   id 300+N
//   TMemo    EDIT    Lines; ES_MULTILINE: word wrap, Enter breaks  id 400+N
//                    a line, no scroll bars
//
// N is the number the control's name ends in (Label7 is 107, Memo1 401): the
// ids are how another program finds a control (GetDlgItem).
//
// A control's window is made by its form (Forms.h) once the layout is read,
// at the layout's pixels scaled to the form's DPI. The layout's values stay
// with the control in the layout's own pixels (96 per inch), so that a
// change of DPI scales them again from the stored values, not from rounded
// ones. Before its window exists, a control holds its text itself.

#include "forms/Classes.h"

#include <string>
#include <vector>

struct HWND__;
struct HFONT__;
using TWindowHandle = HWND__*;

// Pixels of the stored layout, 96 per inch.
struct TLayoutBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// The colour names a layout may use: the system's palette, and two fixed.
enum class TLayoutColor { BtnFace, BtnText, Window, WindowText, Black, White };

// A font as the layout stores it. The height is in layout pixels: < 0 the
// character height (the em), > 0 the cell height (leading included).
struct TLayoutFont {
  std::string Face = "MS Sans Serif";
  int Height = -11;
  TLayoutColor Color = TLayoutColor::WindowText;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  bool operator==(const TLayoutFont&) const = default;
};

// What a control's window sits in (a form, Forms.h): its window, its scale
// and its fonts.
class TControlHost {
public:
  virtual TWindowHandle Handle() const noexcept = 0;
  virtual const std::string& HostName() const = 0;
  // A length of the layout at the host's DPI.
  virtual int Scale(int LayoutPixels) const = 0;
  virtual HFONT__* FontHandle(const TLayoutFont& Font) = 0;

protected:
  ~TControlHost() = default;
};

class TControl : public TComponent {
public:
  TControl();
  ~TControl() override;  // destroys the control's window, if it is still there

  const std::string& Name() const noexcept { return ControlName; }
  TWindowHandle Handle() const noexcept { return Window; }
  TControlHost* Host() const noexcept { return Parent; }

  // Runs once the whole layout has been read and every window made.
  virtual void Loaded() {}

  // ---- what the loader and the form set up ---------------------------------
  void SetName(std::string Name) { ControlName = std::move(Name); }
  // The window id for this control's class and name (see above); 0 for a
  // name that ends in no number from 1 to 99.
  int ControlId() const;
  const TLayoutBounds& StoredBounds() const noexcept { return Bounds; }
  void SetStoredBounds(const TLayoutBounds& Stored) { Bounds = Stored; }
  const TLayoutFont& Font() const noexcept { return StoredFont; }
  void SetFont(const TLayoutFont& Font) { StoredFont = Font; }
  bool TabStop() const noexcept { return IsTabStop; }
  void SetTabStop(bool On) { IsTabStop = On; }
  // What a screen reader says of the control (Dynamic Annotation, set by the
  // form once the window exists); empty: what the system says of it.
  std::string AccessibleName;
  std::string AccessibleDescription;

  // Makes the window as a child of the host's, at the host's scale. Throws
  // when the system refuses.
  void CreateHandle(TControlHost& Host);
  // Bounds and font again at the host's DPI (after a change of DPI).
  virtual void Rescale();
  // The window has gone with its form's.
  void HandleDestroyed() noexcept { Window = nullptr; }

protected:
  struct TWindowKind {
    const wchar_t* ClassName;
    unsigned long Style;    // besides WS_CHILD | WS_VISIBLE
    unsigned long ExStyle;
    int IdBase;
    const char* Prefix;     // of the names of this class's controls
  };
  virtual TWindowKind Kind() const = 0;
  virtual void HandleCreated() {}

  std::wstring ReadText() const;
  void WriteText(const std::wstring& Text);

private:
  std::string ControlName;
  TLayoutBounds Bounds;
  TLayoutFont StoredFont;
  bool IsTabStop = false;
  TControlHost* Parent = nullptr;
  TWindowHandle Window = nullptr;
  std::wstring HeldText;  // until the window exists
};

class TLabel : public TControl {
public:
  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  // On: left and top stay, the width follows the caption in the label's
  // font. An empty caption measures as one space, so an empty label keeps a
  // visible sliver rather than vanishing to nothing.
  bool AutoSize() const noexcept { return AutoSizeOn; }
  void SetAutoSize(bool On);

  void Loaded() override;
  void Rescale() override;

protected:
  TWindowKind Kind() const override;

private:
  void AdjustBounds();
  bool AutoSizeOn = true;
};

class TEdit : public TControl {
public:
  std::string Text() const;
  void SetText(const std::string& Text);

protected:
  TWindowKind Kind() const override;
  void HandleCreated() override;
};

class TMemo : public TControl {
public:
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);

  // The distance between the tops of two lines, in layout pixels, as the
  // layout stores it; 0: the font's own. A multi-line EDIT spaces its lines
  // by its font's height, so the carried face's metrics are made for this
  // pitch (Fonts.h); LineTop says what the control does.
  int LinePitch() const noexcept { return LinePitchPixels; }
  void SetLinePitch(int Pixels) { LinePitchPixels = Pixels; }

  // Where the text starts, in layout pixels from the memo's outer left and
  // top edges (its frame included).
  int TextLeft() const noexcept { return TextLeftPixels; }
  int TextTop() const noexcept { return TextTopPixels; }
  void SetTextOrigin(int Left, int Top);

  // The top of line Index (0-based, counted in lines as Lines gives them) in
  // the memo's own window pixels, frame included, as laid out now; -1 for
  // no such line.
  int LineTop(int Index) const;

  void Rescale() override;

protected:
  TWindowKind Kind() const override;
  void HandleCreated() override;

private:
  void ApplyTextOrigin();
  int LinePitchPixels = 0;
  int TextLeftPixels = 3;
  int TextTopPixels = 2;
};

class TButton : public TControl {
public:
  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  TNotifyEvent OnClick;

  // What a click does, however it was asked for (mouse, Space, BM_CLICK, a
  // WM_COMMAND from another program, a call): hands OnClick to DispatchEvent
  // with this button as the Sender.
  void Click();

protected:
  TWindowKind Kind() const override;
};
