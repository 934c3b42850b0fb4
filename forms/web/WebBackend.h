#pragma once
// The form library's backend in the browser: the forms and controls are DOM
// elements of the page, reached through web/Dom.h (the page's dom.js does
// the DOM work), so each peer method is one call.
//
//   TWebBackend   start (the browser's decimal separator, read again on
//   │             languagechange), no loop of its own (the worker's is the
//   │             program's), the layouts from the program's files
//   │             (/forms/<class>.ui, embedded at link time), the error box
//   │             that closes later
//   ├─ TWebFormPeer                         a form element
//   └─ TWebLabelPeer, TWebEditPeer, TWebMemoPeer, TWebButtonPeer
//                                           label, input, textarea, button
//
// The program runs in a Web Worker of its own, never on the page's thread
// (web/window-worker.js). The page's events come back through
// BreadDomEvent, which hands a click to its TButton, a closed box to its
// Closed, and answers whether the command gate is still shut. Long work runs
// in place (CanPumpEvents stays false): on the worker, which the page does
// not wait for; the search spreads over the cores from there where the
// build has threads. The page itself holds the user's input from a press
// until the program is free again, shows busy meanwhile, and ends the
// worker when it is left (web/page.js).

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

  // What BreadDomEvent hands on.
  void BoxClosed(int Box);
  void LanguageChanged();

private:
  bool IsStarted = false;
  std::map<int, std::function<void()>> OpenBoxes;  // by the box's number
};
