#pragma once
// The form library's backend in the browser: the forms and controls are DOM
// elements of the page, reached through web/Dom.h (the page's dom.js does
// the DOM work), so each peer method is one call.
//
//   TWebBackend   start (the browser's decimal separator, read again on
//   │             languagechange), no loop of its own (the browser's is the
//   │             program's), the layouts from the program's files
//   │             (/forms/<class>.ui, embedded at link time), the error box
//   │             that closes later, busy and held input
//   ├─ TWebFormPeer                         a form element
//   └─ TWebLabelPeer, TWebEditPeer, TWebMemoPeer, TWebButtonPeer
//                                           label, input, textarea, button
//
// The page's events come back through BreadDomEvent, which hands a click to
// its TButton, a closed box to its Closed, the page's leaving to each form.
// Long work runs in place for now (CanPumpEvents stays false): the page's
// thread cannot wait for a worker.

#include "forms/Backend.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TWebBackend : public TBackend {
public:
  std::string DefaultTitle() const override;
  void Start() override;
  bool Started() const override { return IsStarted; }
  bool RunEventLoop() override { return false; }
  void Quit() override {}
  void Stop() override { IsStarted = false; }

  TLayoutText FindLayout(const std::string& FormClass) const override;

  void ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                    std::function<void()> Closed) override;

  std::unique_ptr<TFormPeer> CreatePeer(TForm& Form) override;
  std::unique_ptr<TLabelPeer> CreatePeer(TLabel& Control, TFormPeer& Form) override;
  std::unique_ptr<TEditPeer> CreatePeer(TEdit& Control, TFormPeer& Form) override;
  std::unique_ptr<TMemoPeer> CreatePeer(TMemo& Control, TFormPeer& Form) override;
  std::unique_ptr<TButtonPeer> CreatePeer(TButton& Control, TFormPeer& Form) override;

  void HoldInput(bool Held) override;
  void ShowBusy(bool Busy) override;

  // What BreadDomEvent hands on.
  void BoxClosed(int Box);
  void LanguageChanged();

private:
  bool IsStarted = false;
  std::map<int, std::function<void()>> OpenBoxes;  // by the box's number
};
