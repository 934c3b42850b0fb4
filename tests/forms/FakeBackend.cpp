/*
 * Stands in for a windowing toolkit by writing down what the form library asks of it. Peers made
 * by CreatePeer append each order they receive to one shared log, prefixed with the name of their
 * control or form, so a test can compare exact sequences. Error boxes wait in a queue until
 * CloseBox runs their callbacks. Work from other threads comes in through Post and WakeEvents
 * under one mutex, and runs on whichever thread calls PumpEvents or RunPosted.
 */
#include "tests/forms/FakeBackend.h"
#include "forms/Controls.h"
#include "forms/Forms.h"

#include <sstream>

TBackend& WindowBackend() { return Fake(); }

// Made on first use and kept for the whole program, so its state carries over from one test to the
// next unless Reset is called.
TFakeBackend& Fake()
{
  static TFakeBackend Backend;
  return Backend;
}

namespace {

std::string Text(const TBounds& Bounds)
{
  return std::to_string(Bounds.Left) + "," + std::to_string(Bounds.Top) + "," + std::to_string(Bounds.Width) + "x" +
         std::to_string(Bounds.Height);
}

std::string Text(const TFont& Font)
{
  // The first piece is made a std::string because two string literals cannot be added. Bold and
  // italic give "BI", so a font reads "MS Sans Serif/-21/4/BI"; with no style the last slash is
  // left out too.
  std::string Styles = std::string(Font.Style.Bold ? "B" : "") + (Font.Style.Italic ? "I" : "") +
                       (Font.Style.Underline ? "U" : "") + (Font.Style.StrikeOut ? "S" : "");
  return Font.Name + "/" + std::to_string(Font.Height) + "/" + std::to_string(static_cast<int>(Font.Color)) +
         (Styles.empty() ? "" : "/" + Styles);
}

// Shared logging for the control peers, put on top of whichever peer interface TBase is. The name
// is read from the control at each call, the destructor's "gone" included, so the control must
// still be there when its peer is destroyed.
template <class TBase>
class TFakeControlPeer : public TBase {
public:
  TFakeControlPeer(TFakeBackend& Backend, TControl& Control) : Backend(Backend), Control(Control)
  {
    ++Backend.PeersMade;
    Say("made");
  }
  ~TFakeControlPeer() override { Say("gone"); }

  void SetBounds(const TBounds& Bounds) override { Say("SetBounds " + Text(Bounds)); }
  void SetFont(const TFont& Font) override { Say("SetFont " + Text(Font)); }
  void SetEnabled(bool Enabled) override { Say(Enabled ? "SetEnabled on" : "SetEnabled off"); }
  void SetAccessibleName(const std::string& Name) override { Say("SetAccessibleName " + Name); }
  void SetAccessibleDescription(const std::string& Text) override { Say("SetAccessibleDescription " + Text); }
  void Loaded() override { Say("Loaded"); }

protected:
  void Say(const std::string& What) { Backend.Log.push_back(Control.Name() + "." + What); }
  TFakeBackend& Backend;
  TControl& Control;
};

class TFakeLabel : public TFakeControlPeer<TLabelPeer> {
public:
  using TFakeControlPeer::TFakeControlPeer;
  void SetCaption(const std::string& Caption) override { Say("SetCaption " + Caption); }
  void SetAutoSize(bool On) override { Say(On ? "SetAutoSize on" : "SetAutoSize off"); }
  void SetFocusControl(TControlPeer* Other) override { Say(std::string("SetFocusControl ") + (Other ? "peer" : "none")); }
};

class TFakeEdit : public TFakeControlPeer<TEditPeer> {
public:
  using TFakeControlPeer::TFakeControlPeer;
  void SetText(const std::string& Text) override
  {
    Shown = Text;
    Say("SetText " + Text);
  }
  std::string Text() const override { return Shown; }
  std::string Shown;
};

class TFakeMemo : public TFakeControlPeer<TMemoPeer> {
public:
  using TFakeControlPeer::TFakeControlPeer;
  void SetLines(const std::vector<std::string>& Lines) override
  {
    Shown = Lines;
    Say("SetLines " + std::to_string(Lines.size()));
  }
  std::vector<std::string> Lines() const override { return Shown; }
  void SetLinePitch(int Pixels) override { Say("SetLinePitch " + std::to_string(Pixels)); }
  void SetTextOrigin(int Left, int Top) override
  {
    Say("SetTextOrigin " + std::to_string(Left) + "," + std::to_string(Top));
  }
  // Tops start at 8 and step by 24: with two lines, index 1 gives 32 and index 2 gives -1, being
  // past the end.
  int LineTop(int Index) const override { return Index < static_cast<int>(Shown.size()) ? 8 + 24 * Index : -1; }
  std::vector<std::string> Shown;
};

class TFakeButton : public TFakeControlPeer<TButtonPeer> {
public:
  using TFakeControlPeer::TFakeControlPeer;
  void SetCaption(const std::string& Caption) override { Say("SetCaption " + Caption); }
};

class TFakeForm : public TFormPeer {
public:
  TFakeForm(TFakeBackend& Backend, TForm& Form) : Backend(Backend), Form(Form)
  {
    ++Backend.PeersMade;
    Say("made");
  }
  ~TFakeForm() override { Say("gone"); }
  void SetCaption(const std::string& Caption) override { Say("SetCaption " + Caption); }
  void SetBounds(const TBounds& Bounds) override { Say("SetBounds " + Text(Bounds)); }
  void SetColor(TColor Color) override { Say("SetColor " + std::to_string(static_cast<int>(Color))); }
  void SetFont(const TFont& Font) override { Say("SetFont " + Text(Font)); }
  void SetTabOrder(const std::vector<TControlPeer*>& Order) override
  {
    Say("SetTabOrder " + std::to_string(Order.size()));
  }
  void Show() override
  {
    Shown = true;
    Say("Show");
  }
  void Close() override
  {
    Say("Close");
    // The form decides: on false the window stays shown and only "Close" is logged, until CloseNow
    // is called separately.
    if (Form.CloseRequested())
      CloseNow();
  }
  void CloseNow() override
  {
    Shown = false;
    Say("CloseNow");
  }
  bool Visible() const override { return Shown; }

private:
  void Say(const std::string& What) { Backend.Log.push_back(Form.Name() + "." + What); }
  TFakeBackend& Backend;
  TForm& Form;
  bool Shown = false;
};

} // namespace

void TFakeBackend::Start()
{
  IsStarted = true;
  Calls.push_back("Start");
}

bool TFakeBackend::RunEventLoop()
{
  Calls.push_back("RunEventLoop");
  return true;
}

TBackend::TLayoutText TFakeBackend::FindLayout(const std::string& FormClass) const
{
  // The place is filled in even when no layout is found, so that an error can name it, as in
  // "fake:TFormWithoutLayout".
  TLayoutText Found{"fake:" + FormClass, std::nullopt};
  if (const auto At = Layouts.find(FormClass); At != Layouts.end())
    Found.Text = At->second;
  return Found;
}

void TFakeBackend::ShowErrorBox(const std::string& Title, const std::string& Text, TForm*, std::function<void()> Closed)
{
  ++BoxesShown;
  // Queued before the check below, because CloseBox works only on what is in the queue.
  OpenBoxes.push_back({Title, Text, std::move(Closed)});
  if (BoxesCloseAtOnce)
    CloseBox();
}

void TFakeBackend::CloseBox()
{
  if (OpenBoxes.empty())
    return;
  // Taken off the queue before its callback runs, so a callback that opens or closes another box
  // finds the queue already up to date.
  TBox Box = std::move(OpenBoxes.front());
  OpenBoxes.pop_front();
  if (Box.Closed)
    Box.Closed();
}

std::vector<std::string> TFakeBackend::LogOf(const std::string& Prefix) const
{
  std::vector<std::string> Lines;
  // A plain prefix match: "TestForm.Close" also picks up "TestForm.CloseNow".
  for (const std::string& Line : Log)
    if (Line.compare(0, Prefix.size(), Prefix) == 0)
      Lines.push_back(Line);
  return Lines;
}

void TFakeBackend::Reset()
{
  Layouts.clear();
  BoxesCloseAtOnce = false;
  HoldsCloses = false;
  Pumps = false;
  Modal = nullptr;
  OnPump = nullptr;
  Log.clear();
  // Boxes still open are dropped without running their callbacks.
  OpenBoxes.clear();
  BoxesShown = 0;
  PeersMade = 0;
  Pumped = 0;
  Calls.clear();
}

std::unique_ptr<TFormPeer> TFakeBackend::CreatePeer(TForm& Form) { return std::make_unique<TFakeForm>(*this, Form); }
std::unique_ptr<TLabelPeer> TFakeBackend::CreatePeer(TLabel& Control, TFormPeer&)
{
  return std::make_unique<TFakeLabel>(*this, Control);
}
std::unique_ptr<TEditPeer> TFakeBackend::CreatePeer(TEdit& Control, TFormPeer&)
{
  return std::make_unique<TFakeEdit>(*this, Control);
}
std::unique_ptr<TMemoPeer> TFakeBackend::CreatePeer(TMemo& Control, TFormPeer&)
{
  return std::make_unique<TFakeMemo>(*this, Control);
}
std::unique_ptr<TButtonPeer> TFakeBackend::CreatePeer(TButton& Control, TFormPeer&)
{
  return std::make_unique<TFakeButton>(*this, Control);
}

// The window's thread waits here as a toolkit's loop would: woken by the
// worker, a posted task, the deadline, or the next of its events, which come
// every few milliseconds; OnPump is the events it handles.
TPumpResult TFakeBackend::PumpEvents(const std::atomic<bool>& Done,
                                     std::optional<std::chrono::steady_clock::time_point> Until)
{
  ++Pumped;
  // Must come before the lock below: RunPosted takes the same non-recursive mutex, and a task may
  // itself call Post.
  RunPosted();
  if (OnPump && OnPump())
    return TPumpResult::Quit;
  std::unique_lock<std::mutex> Hold(PostLock);
  // Checked with the mutex held, so a wake or a task that arrived before the wait began ends it
  // immediately.
  const auto Ready = [&] { return Done || WakePending || !Posted.empty(); };
  // With a deadline the wait may last until then; without one it ends after 5 ms at the latest,
  // which gives OnPump its next turn.
  if (Until)
    Woken.wait_until(Hold, *Until, Ready);
  else
    Woken.wait_for(Hold, std::chrono::milliseconds(5), Ready);
  // Uses up the wake, or the next turn would not wait. A task that ended this wait is run by the
  // next turn or by RunPosted.
  WakePending = false;
  return TPumpResult::Returned;
}

void TFakeBackend::WakeEvents()
{
  {
    const std::lock_guard<std::mutex> Hold(PostLock);
    // Set under the mutex, so it cannot slip in between the waiter's check and its sleep and be
    // missed.
    WakePending = true;
  }
  Woken.notify_all();
}

void TFakeBackend::Post(std::function<void()> Task)
{
  {
    const std::lock_guard<std::mutex> Hold(PostLock);
    Posted.push_back(std::move(Task));
  }
  Woken.notify_all();
}

int TFakeBackend::RunPosted()
{
  std::vector<std::function<void()>> Tasks;
  {
    const std::lock_guard<std::mutex> Hold(PostLock);
    // Swapping empties the queue in one step and lets the tasks run unlocked. A task posted by one
    // of them waits for the next call and is not in this count.
    Tasks.swap(Posted);
  }
  for (auto& Task : Tasks)
    Task();
  return static_cast<int>(Tasks.size());
}
