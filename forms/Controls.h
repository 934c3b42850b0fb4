#pragma once
// The controls a stored layout may hold, written once for every backend:
// each holds its state (captions and texts as UTF-8 strings, bounds in
// layout pixels, its font, what a screen reader hears) and, once its form
// has made its window, hands every change to its peer (forms/Backend.h).
//
//   TControl   Name, Bounds, Font/ParentFont, Enabled, TabStop,
//   │          AccessibleName, AccessibleDescription
//   ├─ TLabel  Caption, AutoSize, FocusControl (the control it captions)
//   ├─ TEdit   Text: one line of up to MaxLength characters
//   ├─ TMemo   Lines, LinePitch, TextLeft/TextTop, LineTop
//   └─ TButton Caption, OnClick; Click() is every press
//
// A control belongs to one form, which frees it (forms/Forms.h); it knows
// nothing of the application: an error in its handler travels up through
// DispatchEvent (forms/Classes.h) to the dispatcher in force.

#include "forms/Backend.h"
#include "forms/Classes.h"
#include "forms/Graphics.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TFormPeer;
struct TLayoutControl;

class TControl : public TComponent {
public:
  TControl();
  ~TControl() override;

  // The class a layout names ("TLabel"), and the control's name in it.
  virtual const char* ClassName() const noexcept = 0;
  const std::string& Name() const noexcept { return ControlName; }
  void SetName(std::string Name) { ControlName = std::move(Name); }

  // The form the control lies in; null until a form takes it.
  TForm* Parent() const noexcept { return ParentForm; }

  // In the form's client area, in layout pixels.
  const TBounds& Bounds() const noexcept { return StoredBounds; }
  void SetBounds(const TBounds& Bounds);

  // ParentFont: the form's font, followed as it changes. Otherwise Font().
  bool ParentFont() const noexcept { return TakesParentFont; }
  const TFont& Font() const noexcept;
  // Sets the control's own font (ParentFont goes off).
  void SetFont(const TFont& Font);

  bool Enabled() const noexcept { return IsEnabled; }
  void SetEnabled(bool Enabled);

  // In the form's tab order (TForm::SetTabOrder).
  bool TabStop() const noexcept { return IsTabStop; }

  const std::string& AccessibleName() const noexcept { return NameHeard; }
  void SetAccessibleName(const std::string& Name);
  const std::string& AccessibleDescription() const noexcept { return DescriptionHeard; }
  void SetAccessibleDescription(const std::string& Description);

  // Runs once the whole layout has been read and every peer made.
  virtual void Loaded();

  // The peer, once the form has made its window; null before.
  TControlPeer* Peer() const noexcept { return ControlPeer.get(); }

  // ---- what the form and the loader use ------------------------------------
  // Takes the layout's values for this control (forms/Layout.h), before any
  // peer exists.
  virtual void LoadLayout(const TLayoutControl& Stored);
  // Makes the peer through Backend in Form's window and hands it the state.
  virtual void CreatePeer(TBackend& Backend, TFormPeer& Form) = 0;
  // Every peer of the form is there: ties to other controls' peers.
  virtual void PeersCreated() {}
  // Keeps what the peer holds of the user's and lets the peer go.
  virtual void DestroyPeer();

protected:
  // Gives Peer the state every control has, and keeps it.
  void AttachPeer(std::unique_ptr<TControlPeer> Peer);

private:
  friend class TForm;
  std::string ControlName;
  TForm* ParentForm = nullptr;
  const TFont* FormFont = nullptr;  // the parent form's
  TBounds StoredBounds;
  bool TakesParentFont = true;
  TFont OwnFont;
  bool IsEnabled = true;
  bool IsTabStop = false;
  std::string NameHeard;
  std::string DescriptionHeard;
  std::unique_ptr<TControlPeer> ControlPeer;
};

class TLabel : public TControl {
public:
  const char* ClassName() const noexcept override { return "TLabel"; }

  const std::string& Caption() const noexcept { return CaptionText; }
  // Every call reaches the peer in the order made, an unchanged caption too.
  void SetCaption(const std::string& Caption);

  // On (the default): left and top stay, the width follows the caption.
  bool AutoSize() const noexcept { return AutoSizeOn; }
  void SetAutoSize(bool On);

  // The control this label is the caption of (a layout's "buddy"), or null.
  TControl* FocusControl() const noexcept { return Captioned; }
  void SetFocusControl(TControl* Control);

  void LoadLayout(const TLayoutControl& Stored) override;
  void CreatePeer(TBackend& Backend, TFormPeer& Form) override;
  void PeersCreated() override;

private:
  TLabelPeer* LabelPeer() const noexcept { return static_cast<TLabelPeer*>(Peer()); }
  std::string CaptionText;
  bool AutoSizeOn = true;
  TControl* Captioned = nullptr;
};

class TEdit : public TControl {
public:
  // The most characters (UTF-16 units) an entry holds: longer than any task
  // will ever be typed, short enough that a stray paste of megabytes cannot
  // keep a core busy laying the line out; a paste beyond it is cut there.
  static constexpr int MaxLength = 32767;

  const char* ClassName() const noexcept override { return "TEdit"; }

  // What the entry shows now, the user's typing included.
  std::string Text() const;
  void SetText(const std::string& Text);

  void LoadLayout(const TLayoutControl& Stored) override;
  void CreatePeer(TBackend& Backend, TFormPeer& Form) override;
  void DestroyPeer() override;

private:
  TEditPeer* EditPeer() const noexcept { return static_cast<TEditPeer*>(Peer()); }
  std::string HeldText;
};

class TMemo : public TControl {
public:
  const char* ClassName() const noexcept override { return "TMemo"; }

  // The lines as the memo holds them now, the user's edits included; an
  // empty memo has none.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);

  // Pixels from the top of one line to the next; 0 takes the font's own.
  // The layout stores it because it places entries over the text line by line.
  int LinePitch() const noexcept { return LinePitchPixels; }
  void SetLinePitch(int Pixels);

  // Where the text starts, in pixels from the memo's outer left and top
  // edges (its frame included).
  int TextLeft() const noexcept { return TextLeftPixels; }
  int TextTop() const noexcept { return TextTopPixels; }
  void SetTextOrigin(int Left, int Top);

  // The top of line Index (0-based, in Lines) in the memo's own pixels, as
  // laid out now; -1 for no such line, or before the memo has a window.
  int LineTop(int Index) const;

  void LoadLayout(const TLayoutControl& Stored) override;
  void CreatePeer(TBackend& Backend, TFormPeer& Form) override;
  void DestroyPeer() override;

private:
  TMemoPeer* MemoPeer() const noexcept { return static_cast<TMemoPeer*>(Peer()); }
  std::vector<std::string> HeldLines;
  int LinePitchPixels = 0;
  int TextLeftPixels = 3;
  int TextTopPixels = 2;
};

class TButton : public TControl {
public:
  const char* ClassName() const noexcept override { return "TButton"; }

  const std::string& Caption() const noexcept { return CaptionText; }
  void SetCaption(const std::string& Caption);

  TNotifyEvent OnClick;

  // What a press does, however it was asked for: hands OnClick to
  // DispatchEvent with this button as the Sender.
  void Click();

  void LoadLayout(const TLayoutControl& Stored) override;
  void CreatePeer(TBackend& Backend, TFormPeer& Form) override;

private:
  TButtonPeer* ButtonPeer() const noexcept { return static_cast<TButtonPeer*>(Peer()); }
  std::string CaptionText;
};

// A new control of the class a layout names, or null for a class this
// library does not have.
std::unique_ptr<TControl> MakeControl(std::string_view ClassName);
