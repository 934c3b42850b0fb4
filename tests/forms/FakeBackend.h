#pragma once
// A backend of no toolkit at all, for the form library's own tests: every
// peer writes what it is told into one log, in order ("Edit1.SetText 12");
// layouts are texts the test hands over; error boxes stay up until the test
// closes them (or close at once, as a modal box's loop would have it); the
// event pump runs what the test put in its way.

#include "forms/Backend.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <condition_variable>
#include <mutex>

class TFakeBackend : public TBackend {
public:
  // ---- what the test sets
  std::map<std::string, std::string> Layouts;  // form class -> .ui text
  bool BoxesCloseAtOnce = false;
  bool HoldsCloses = false;
  bool Pumps = false;                          // CanPumpEvents
  std::function<bool(TObject*)> Modal;         // ModalElsewhere
  // Runs at each turn of PumpEvents; returning true makes it report Quit.
  std::function<bool()> OnPump;

  // ---- what the test reads
  std::vector<std::string> Log;
  struct TBox {
    std::string Title;
    std::string Text;
    std::function<void()> Closed;
  };
  std::deque<TBox> OpenBoxes;
  int BoxesShown = 0;
  int PeersMade = 0;
  int Pumped = 0;
  std::vector<std::string> Calls;  // HoldInput, ShowBusy, Quit ... in order
  bool IsStarted = false;

  // Closes the oldest open box as its OK button does.
  void CloseBox();
  // The log's lines that start with Prefix.
  std::vector<std::string> LogOf(const std::string& Prefix) const;
  void Reset();

  // ---- TBackend
  std::string DefaultTitle() const override { return "fake-program"; }
  void Start() override;
  bool Started() const override { return IsStarted; }
  bool RunEventLoop() override;
  void Quit() override { Calls.push_back("Quit"); }
  void Stop() override { IsStarted = false; }
  TLayoutText FindLayout(const std::string& FormClass) const override;
  void ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                    std::function<void()> Closed) override;
  bool ModalElsewhere(TObject* Sender) const override { return Modal && Modal(Sender); }
  bool HoldsCloseDuringCommand() const override { return HoldsCloses; }
  std::unique_ptr<TFormPeer> CreatePeer(TForm& Form) override;
  std::unique_ptr<TLabelPeer> CreatePeer(TLabel& Control, TFormPeer& Form) override;
  std::unique_ptr<TEditPeer> CreatePeer(TEdit& Control, TFormPeer& Form) override;
  std::unique_ptr<TMemoPeer> CreatePeer(TMemo& Control, TFormPeer& Form) override;
  std::unique_ptr<TButtonPeer> CreatePeer(TButton& Control, TFormPeer& Form) override;
  bool CanPumpEvents() const override { return Pumps; }
  TPumpResult PumpEvents(const std::atomic<bool>& Done,
                         std::optional<std::chrono::steady_clock::time_point> Until) override;
  void WakeEvents() override;
  void HoldInput(bool Held) override { Calls.push_back(Held ? "HoldInput on" : "HoldInput off"); }
  void ShowBusy(bool Busy) override { Calls.push_back(Busy ? "ShowBusy on" : "ShowBusy off"); }
  void Post(std::function<void()> Task) override;
  // Runs the tasks posted so far; how many.
  int RunPosted();

private:
  std::mutex PostLock;
  std::condition_variable Woken;
  std::vector<std::function<void()>> Posted;
  bool WakePending = false;
};

// The one fake of the test program (WindowBackend() returns it).
TFakeBackend& Fake();
