/*
 * Keeps a form's state in its own fields and passes it on to a window peer whenever there is one.
 * The setters store first and forward second, so they work before the window exists, and
 * CreateWindow hands the stored values to the new peer. Closing takes two steps when a command is
 * running: CloseRequested notes the wish in ClosePending and refuses, and CloseIfHeld carries it
 * out later.
 */
#include "forms/Forms.h"
#include "forms/Gate.h"
#include "forms/WindowLongWork.h"
#include "runtime/LongWork.h"

#include <utility>

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}

// The controls' peers lie in the form's window: they go first.
TForm::~TForm()
{
  // Peers go in the reverse of the order they were made in, all of them before the first control
  // is freed.
  for (auto It = Owned.rbegin(); It != Owned.rend(); ++It)
    (*It)->DestroyPeer();
  Owned.clear();
  FormPeer.reset();
}

void TForm::SetCaption(const std::string& Caption)
{
  CaptionText = Caption;
  if (FormPeer)
    FormPeer->SetCaption(Caption);
}

void TForm::SetBounds(const TBounds& Bounds)
{
  StoredBounds = Bounds;
  if (FormPeer)
    FormPeer->SetBounds(Bounds);
}

void TForm::SetColor(TColor Color)
{
  BackColor = Color;
  if (FormPeer)
    FormPeer->SetColor(Color);
}

void TForm::SetFont(const TFont& Font)
{
  WindowFont = Font;
  if (FormPeer)
    FormPeer->SetFont(Font);
}

TControl* TForm::FindControl(const std::string& Name) const
{
  for (const auto& Control : Owned)
    if (Control->Name() == Name)
      return Control.get();
  return nullptr;
}

TControl& TForm::AddControl(std::unique_ptr<TControl> Control)
{
  // The control gets a pointer to WindowFont, not a copy, so it sees what SetFont stores later.
  Control->ParentForm = this;
  Control->FormFont = &WindowFont;
  Owned.push_back(std::move(Control));
  TControl& Added = *Owned.back();
  if (FormPeer) {
    Added.CreatePeer(WindowBackend(), *FormPeer);
    Added.PeersCreated();
  }
  return Added;
}

namespace {
std::vector<TControlPeer*> PeersOf(const std::vector<TControl*>& Controls)
{
  std::vector<TControlPeer*> Peers;
  for (TControl* Control : Controls)
    if (Control->Peer())
      Peers.push_back(Control->Peer());
  return Peers;
}
} // namespace

void TForm::SetTabOrder(std::vector<TControl*> Order)
{
  // The old stops are cleared before the new ones are marked, so a control in both lists ends up
  // as a tab stop.
  for (TControl* Stop : Tabs)
    Stop->IsTabStop = false;
  Tabs = std::move(Order);
  for (TControl* Stop : Tabs)
    Stop->IsTabStop = true;
  if (FormPeer)
    FormPeer->SetTabOrder(PeersOf(Tabs));
}

void TForm::CreateWindow()
{
  if (FormPeer)
    return;
  TBackend& Backend = WindowBackend();
  // The peer stays in a local until it has taken the form's values; if a setter throws, FormPeer
  // is still null and the form has no window.
  std::unique_ptr<TFormPeer> Made = Backend.CreatePeer(*this);
  Made->SetCaption(CaptionText);
  Made->SetBounds(StoredBounds);
  Made->SetColor(BackColor);
  Made->SetFont(WindowFont);
  FormPeer = std::move(Made);
  try {
    for (const auto& Control : Owned)
      Control->CreatePeer(Backend, *FormPeer);
    // A second pass, so that every control's peer exists by the time the first PeersCreated runs.
    for (const auto& Control : Owned)
      Control->PeersCreated();
    FormPeer->SetTabOrder(PeersOf(Tabs));
  } catch (...) {
    // A failure halfway takes down the peers already made and then the window, leaving the form as
    // it was, so CreateWindow can be called again.
    for (auto It = Owned.rbegin(); It != Owned.rend(); ++It)
      (*It)->DestroyPeer();
    FormPeer.reset();
    throw;
  }
  for (const auto& Control : Owned)
    Control->Loaded();
}

void TForm::Show()
{
  CreateWindow();
  FormPeer->Show();
}

bool TForm::Visible() const { return FormPeer && FormPeer->Visible(); }

void TForm::Close()
{
  if (FormPeer)
    FormPeer->Close();
}

bool TForm::CloseRequested()
{
  if (LongWorkStopsOnClose(this))
    RequestLongWorkStop();
  if (CommandGate().Shut() && WindowBackend().HoldsCloseDuringCommand()) {
    // The command's controls must outlive it: the window goes once it has
    // returned (the application calls CloseIfHeld).
    RequestLongWorkStop();
    ClosePending = true;
    return false;
  }
  return true;
}

bool TForm::CloseIfHeld()
{
  if (!ClosePending || !FormPeer)
    return false;
  // Cleared before CloseNow, so a call of CloseIfHeld from within it finds nothing waiting.
  ClosePending = false;
  FormPeer->CloseNow();
  return true;
}
