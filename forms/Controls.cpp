/*
 * Each control stores its own state and mirrors it into a peer while it has one. LoadLayout fills
 * the fields first; CreatePeer then makes the peer, has AttachPeer hand over the state common to
 * all controls and adds what its class has; PeersCreated ties labels to other controls' peers.
 * From then on a setter both stores and forwards, but text the user types is read from the peer,
 * and DestroyPeer copies it back so that it outlives the window.
 */
#include "forms/Controls.h"
#include "forms/Layout.h"

#include <utility>

// ---- TControl ----------------------------------------------------------------

TControl::TControl() : TComponent(nullptr) {}

TControl::~TControl() = default;

void TControl::SetBounds(const TBounds& Bounds)
{
  StoredBounds = Bounds;
  if (ControlPeer)
    ControlPeer->SetBounds(Bounds);
}

const TFont& TControl::Font() const noexcept
{
  // FormFont starts out null, so a control without one reports OwnFont even while ParentFont is
  // on.
  return TakesParentFont && FormFont ? *FormFont : OwnFont;
}

void TControl::SetFont(const TFont& Font)
{
  OwnFont = Font;
  // Without this, Font() could go on returning the form's font, and a peer made later would not be
  // given the new one, since AttachPeer skips SetFont while the flag is on.
  TakesParentFont = false;
  if (ControlPeer)
    ControlPeer->SetFont(Font);
}

void TControl::SetEnabled(bool Enabled)
{
  IsEnabled = Enabled;
  if (ControlPeer)
    ControlPeer->SetEnabled(Enabled);
}

void TControl::SetAccessibleName(const std::string& Name)
{
  NameHeard = Name;
  if (ControlPeer)
    ControlPeer->SetAccessibleName(Name);
}

void TControl::SetAccessibleDescription(const std::string& Description)
{
  DescriptionHeard = Description;
  if (ControlPeer)
    ControlPeer->SetAccessibleDescription(Description);
}

void TControl::Loaded()
{
  if (ControlPeer)
    ControlPeer->Loaded();
}

// Writes the fields without telling a peer, so it has to come before CreatePeer for the values to
// be seen.
void TControl::LoadLayout(const TLayoutControl& Stored)
{
  ControlName = Stored.Name;
  StoredBounds = Stored.Bounds;
  TakesParentFont = Stored.ParentFont;
  OwnFont = Stored.Font;
  NameHeard = Stored.AccessibleName;
  DescriptionHeard = Stored.AccessibleDescription;
}

// What a toolkit shows by default is left to it: a peer hears only of what
// the control has of its own.
void TControl::AttachPeer(std::unique_ptr<TControlPeer> Peer)
{
  ControlPeer = std::move(Peer);
  ControlPeer->SetBounds(StoredBounds);
  if (!NameHeard.empty())
    ControlPeer->SetAccessibleName(NameHeard);
  if (!DescriptionHeard.empty())
    ControlPeer->SetAccessibleDescription(DescriptionHeard);
  if (!TakesParentFont)
    ControlPeer->SetFont(OwnFont);
  // Only the disabled state is sent; a new peer is expected to start enabled.
  if (!IsEnabled)
    ControlPeer->SetEnabled(false);
}

void TControl::DestroyPeer() { ControlPeer.reset(); }

// ---- TLabel ------------------------------------------------------------------

void TLabel::SetCaption(const std::string& Caption)
{
  CaptionText = Caption;
  if (LabelPeer())
    LabelPeer()->SetCaption(Caption);
}

void TLabel::SetAutoSize(bool On)
{
  AutoSizeOn = On;
  if (LabelPeer())
    LabelPeer()->SetAutoSize(On);
}

void TLabel::SetFocusControl(TControl* Control)
{
  Captioned = Control;
  // The other control may have no peer yet, and then null is passed here; PeersCreated passes the
  // pointer again once every peer exists.
  if (LabelPeer())
    LabelPeer()->SetFocusControl(Control ? Control->Peer() : nullptr);
}

void TLabel::LoadLayout(const TLayoutControl& Stored)
{
  TControl::LoadLayout(Stored);
  CaptionText = Stored.Text;
  AutoSizeOn = Stored.AutoSize;
}

void TLabel::CreatePeer(TBackend& Backend, TFormPeer& Form)
{
  std::unique_ptr<TLabelPeer> Made = Backend.CreatePeer(*this, Form);
  // Taken before the move empties Made: the peer stays at the same address, owned by ControlPeer
  // from then on, and this reference still has the label's type. LabelPeer() casts back without a
  // check, so only a TLabelPeer may be attached here.
  TLabelPeer& Label = *Made;
  AttachPeer(std::move(Made));
  Label.SetCaption(CaptionText);
  Label.SetAutoSize(AutoSizeOn);
}

void TLabel::PeersCreated()
{
  if (Captioned && LabelPeer())
    LabelPeer()->SetFocusControl(Captioned->Peer());
}

// ---- TEdit -------------------------------------------------------------------

std::string TEdit::Text() const { return EditPeer() ? EditPeer()->Text() : HeldText; }

void TEdit::SetText(const std::string& Text)
{
  // While a peer exists this copy falls behind as the user types, so read Text() and not HeldText.
  HeldText = Text;
  if (EditPeer())
    EditPeer()->SetText(Text);
}

void TEdit::LoadLayout(const TLayoutControl& Stored)
{
  TControl::LoadLayout(Stored);
  HeldText = Stored.Text;
}

void TEdit::CreatePeer(TBackend& Backend, TFormPeer& Form)
{
  std::unique_ptr<TEditPeer> Made = Backend.CreatePeer(*this, Form);
  TEditPeer& Edit = *Made;
  AttachPeer(std::move(Made));
  if (!HeldText.empty())
    Edit.SetText(HeldText);
}

void TEdit::DestroyPeer()
{
  // Must come before the base class frees the peer. If SetText stored "abc" and the user added
  // "d", HeldText is still "abc" until this line makes it "abcd", which the next CreatePeer shows.
  if (EditPeer())
    HeldText = EditPeer()->Text();
  TControl::DestroyPeer();
}

// ---- TMemo -------------------------------------------------------------------

std::vector<std::string> TMemo::Lines() const { return MemoPeer() ? MemoPeer()->Lines() : HeldLines; }

void TMemo::SetLines(const std::vector<std::string>& Lines)
{
  HeldLines = Lines;
  if (MemoPeer())
    MemoPeer()->SetLines(Lines);
}

void TMemo::SetLinePitch(int Pixels)
{
  LinePitchPixels = Pixels;
  if (MemoPeer())
    MemoPeer()->SetLinePitch(Pixels);
}

void TMemo::SetTextOrigin(int Left, int Top)
{
  TextLeftPixels = Left;
  TextTopPixels = Top;
  if (MemoPeer())
    MemoPeer()->SetTextOrigin(Left, Top);
}

int TMemo::LineTop(int Index) const { return MemoPeer() ? MemoPeer()->LineTop(Index) : -1; }

void TMemo::LoadLayout(const TLayoutControl& Stored)
{
  TControl::LoadLayout(Stored);
  HeldLines = Stored.Lines;
  LinePitchPixels = Stored.LinePitch;
  TextLeftPixels = Stored.TextLeft;
  TextTopPixels = Stored.TextTop;
}

void TMemo::CreatePeer(TBackend& Backend, TFormPeer& Form)
{
  std::unique_ptr<TMemoPeer> Made = Backend.CreatePeer(*this, Form);
  TMemoPeer& Memo = *Made;
  AttachPeer(std::move(Made));
  Memo.SetLines(HeldLines);
  Memo.SetLinePitch(LinePitchPixels);
  Memo.SetTextOrigin(TextLeftPixels, TextTopPixels);
}

void TMemo::DestroyPeer()
{
  // Only the lines are fetched back; pitch and origin change through the setters alone, so the
  // stored values are current.
  if (MemoPeer())
    HeldLines = MemoPeer()->Lines();
  TControl::DestroyPeer();
}

// ---- TButton -----------------------------------------------------------------

void TButton::SetCaption(const std::string& Caption)
{
  CaptionText = Caption;
  if (ButtonPeer())
    ButtonPeer()->SetCaption(Caption);
}

// With no OnClick set a press does nothing, and an error in the handler ends in DispatchEvent, so
// none reaches the peer that called.
void TButton::Click() { DispatchEvent(this, OnClick); }

void TButton::LoadLayout(const TLayoutControl& Stored)
{
  TControl::LoadLayout(Stored);
  CaptionText = Stored.Text;
}

void TButton::CreatePeer(TBackend& Backend, TFormPeer& Form)
{
  std::unique_ptr<TButtonPeer> Made = Backend.CreatePeer(*this, Form);
  TButtonPeer& Button = *Made;
  AttachPeer(std::move(Made));
  Button.SetCaption(CaptionText);
}

// ---- the classes a layout may name -------------------------------------------

std::unique_ptr<TControl> MakeControl(std::string_view ClassName)
{
  // The match is exact, case included: "tlabel" gives null. A new control class needs its own
  // branch here before a layout can name it.
  if (ClassName == "TLabel")
    return std::make_unique<TLabel>();
  if (ClassName == "TEdit")
    return std::make_unique<TEdit>();
  if (ClassName == "TMemo")
    return std::make_unique<TMemo>();
  if (ClassName == "TButton")
    return std::make_unique<TButton>();
  return nullptr;
}
