#pragma once
// TForm: a top-level window whose controls come from its stored layout. A
// form class says what its layout may name (forms/PublishedTable.h); the
// loader (forms/FormLoader.h) reads the layout into it, the application
// (forms/Application.h) makes it. The form owns its controls, in the
// layout's order (the order their peers are made in: later ones lie above
// earlier ones), and makes its window with theirs once the layout is bound.

#include "forms/Backend.h"
#include "forms/Classes.h"
#include "forms/Controls.h"
#include "forms/Graphics.h"
#include "forms/PublishedTable.h"

#include <memory>
#include <string>
#include <vector>

class TForm : public TComponent {
public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;  // frees the controls with their peers, then the window

  // The form's name in its layout ("Form1"), which its messages start with.
  const std::string& Name() const noexcept { return FormName; }
  void SetName(std::string Name) { FormName = std::move(Name); }

  const std::string& Caption() const noexcept { return CaptionText; }
  void SetCaption(const std::string& Caption);

  // Outer bounds (frame included), in layout pixels.
  const TBounds& Bounds() const noexcept { return StoredBounds; }
  void SetBounds(const TBounds& Bounds);

  TColor Color() const noexcept { return BackColor; }
  void SetColor(TColor Color);

  // The window font, which every control with ParentFont takes.
  const TFont& Font() const noexcept { return WindowFont; }
  void SetFont(const TFont& Font);

  // What the form's stored layout may name.
  virtual const TPublishedTable& PublishedTable() const = 0;

  const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return Owned; }
  TControl* FindControl(const std::string& Name) const;
  // Takes Control as the last of the form's controls; made at once in the
  // form's window if it has one.
  TControl& AddControl(std::unique_ptr<TControl> Control);

  // The controls Tab goes through, in this order; each of them is a TabStop.
  const std::vector<TControl*>& TabOrder() const noexcept { return Tabs; }
  void SetTabOrder(std::vector<TControl*> Order);

  // Makes the window and every control's peer, hidden (once; later calls
  // do nothing), then runs every control's Loaded.
  void CreateWindow();
  bool HasWindow() const noexcept { return FormPeer != nullptr; }
  TFormPeer* Peer() const noexcept { return FormPeer.get(); }

  void Show();  // makes the window first if need be
  bool Visible() const;
  // Asks the window to close, as its close box does (CloseRequested).
  void Close();

  // The user (or Close) asks the window to close. While this form's long
  // work runs it is asked to stop; while a command runs and the backend
  // holds closes meanwhile, the close waits for the command's end
  // (CloseIfHeld). True: close now.
  bool CloseRequested();
  // Closes a window whose close waited; false when none did.
  bool CloseIfHeld();

private:
  std::string FormName;
  std::string CaptionText;
  TBounds StoredBounds;
  TColor BackColor = TColor::BtnFace;
  TFont WindowFont;
  std::vector<std::unique_ptr<TControl>> Owned;
  std::vector<TControl*> Tabs;
  std::unique_ptr<TFormPeer> FormPeer;
  bool ClosePending = false;
};
