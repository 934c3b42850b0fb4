#pragma once
// The Win32 backend of the form library (forms/Backend.h says what each entry
// must do): the Win32 API alone, beneath forms/, which owns every state and
// rule (the gate, the binder, the layout and its checks, the long work
// runner, the error display's text).
//
//   Win32Backend        TWin32Backend (WindowBackend() returns the program's,
//        │              Win32BackendInstance.cpp): start (COM for the
//        │              accessibility service, the common controls, the
//        │              regional separator, the carried face), the message
//        │              loop, MessageBoxW, the layouts (the .ui as the RCDATA
//        │              resource named after its form class), the long work
//        │              hooks, the peer factories
//   Win32Peers          the form's and the controls' windows (Win32Peers.h)
//        │
//   Win32Fonts  Win32Accessibility  Win32Text
//                       the carried face; Dynamic Annotation; UTF-8 <-> UTF-16
//
// The program's x87 set-up is not the backend's: the conversions and the
// search make it on every thread they compute on (numbers/FloatingPoint.h).

#include "forms/Backend.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

struct HWND__;

class TWin32Backend final : public TBackend {
public:
  std::string DefaultTitle() const override;
  void Start() override;
  bool Started() const override { return IsStarted; }
  bool RunEventLoop() override;
  void Quit() override;
  void Stop() override;

  // The stored layout: the .ui itself, compiled into the program as the
  // RCDATA resource named after the form class (bread_layout_resource in
  // CMakeLists.txt).
  TLayoutText FindLayout(const std::string& FormClass) const override;

  // MessageBoxW owned by Owner's window: Title, Text, MB_ICONERROR | MB_OK.
  // It returns once the box is dismissed, and Closed runs then.
  void ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                    std::function<void()> Closed) override;
  // A closed window takes its controls with it: a close during a command
  // waits for the command's end.
  bool HoldsCloseDuringCommand() const override { return true; }

  std::unique_ptr<TFormPeer> CreatePeer(TForm& Form) override;
  std::unique_ptr<TLabelPeer> CreatePeer(TLabel& Control, TFormPeer& Form) override;
  std::unique_ptr<TEditPeer> CreatePeer(TEdit& Control, TFormPeer& Form) override;
  std::unique_ptr<TMemoPeer> CreatePeer(TMemo& Control, TFormPeer& Form) override;
  std::unique_ptr<TButtonPeer> CreatePeer(TButton& Control, TFormPeer& Form) override;

  // The long work hooks: a message loop of the runner's own that paints and
  // answers other programs but drops the user's keyboard and mouse input to
  // the forms (the system's keys and the frame stay: they close or move the
  // window, they start no command). A WM_QUIT it meets ends it, and is
  // posted again when input is let go.
  bool CanPumpEvents() const override;
  TPumpResult PumpEvents(const std::atomic<bool>& Done,
                         std::optional<std::chrono::steady_clock::time_point> Until) override;
  void WakeEvents() override;
  void HoldInput(bool Held) override;
  void ShowBusy(bool Busy) override;
  // Through a message-only window of the window's thread, so that tasks run
  // from any message loop, a modal one's too.
  void Post(std::function<void()> Task) override;

private:
  friend struct TWin32TaskProcedure;
  void RunPosted();

  bool IsStarted = false;
  bool ComStarted = false;
  unsigned long WindowThread = 0;
  void* Wake = nullptr;  // an auto-reset event: WakeEvents
  HWND__* TaskWindow = nullptr;
  std::mutex TasksLock;
  std::deque<std::function<void()>> Tasks;
  bool InputHeld = false;
  bool QuitTaken = false;
  int QuitCode = 0;
};
