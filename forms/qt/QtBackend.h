#pragma once
// The Qt 6 backend of the form library (forms/Backend.h says what each entry
// must do): Qt's start and event loop, the error box (QMessageBox), the
// layouts from Qt's resources (":/forms/<Class>.ui"), the peers
// (forms/qt/QtPeers.h), and the long work hooks (a local QEventLoop, an
// application-wide filter that eats input, the override cursor). What the
// start knows of the display without Qt is startup/DisplayCheck.h's; only
// the hook on Qt's messages while it starts is here.

#include "forms/Backend.h"

#include <memory>

class QEventLoop;
class QObject;

class TQtBackend : public TBackend {
public:
  TQtBackend();
  ~TQtBackend() override;

  // Starts Qt with no arguments of the command line (main has answered
  // those it answers; Qt's own are not the program's), loads Qt's own
  // translation for the user's language, reads the regional decimal
  // separator and watches for its changes, registers the layouts' faces
  // and the peers' accessibility. Where only a Wayland display is named Qt
  // is given Wayland; where Wayland is asked for but X is named too, X
  // comes after it. Without a display (none named, or the one named is not
  // there), with a display that refuses the connection, or with a Wayland
  // display and no Qt plugin for it, the window cannot open: the error says
  // which, in one line, in Russian under a Russian locale, in English
  // otherwise; and where Qt has already failed to reach the display the
  // line is written here and the process ends with status 1, as main ends
  // it for an error at start.
  void Start() override;
  bool Started() const override;
  std::string DefaultTitle() const override;
  bool RunEventLoop() override;
  void Quit() override;
  void Stop() override;
  TLayoutText FindLayout(const std::string& FormClass) const override;
  void ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                    std::function<void()> Closed) override;
  bool ModalElsewhere(TObject* Sender) const override;

  std::unique_ptr<TFormPeer> CreatePeer(TForm& Form) override;
  std::unique_ptr<TLabelPeer> CreatePeer(TLabel& Control, TFormPeer& Form) override;
  std::unique_ptr<TEditPeer> CreatePeer(TEdit& Control, TFormPeer& Form) override;
  std::unique_ptr<TMemoPeer> CreatePeer(TMemo& Control, TFormPeer& Form) override;
  std::unique_ptr<TButtonPeer> CreatePeer(TButton& Control, TFormPeer& Form) override;

  bool CanPumpEvents() const override;
  TPumpResult PumpEvents(const std::atomic<bool>& Done,
                         std::optional<std::chrono::steady_clock::time_point> Until) override;
  void WakeEvents() override;
  void HoldInput(bool Held) override;
  void ShowBusy(bool Busy) override;
  void Post(std::function<void()> Task) override;

private:
  struct TQt;
  std::unique_ptr<TQt> QtState;
  std::unique_ptr<QObject> InputGate;
  QEventLoop* Pump = nullptr;  // the PumpEvents that runs now
};
