#include "forms/win32/WindowLongWork.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <future>
#include <thread>

namespace {

std::atomic<bool> Running{false};
std::atomic<bool> Busy{false};

// The user's input to Window while the work runs. The system's keys (Alt+F4,
// the window menu) and the frame's mouse messages stay: they close or move
// the window, they start no command.
bool HeldBack(const MSG& Message, HWND Window)
{
  if (!Window || (Message.hwnd != Window && !IsChild(Window, Message.hwnd)))
    return false;
  const UINT Kind = Message.message;
  return Kind == WM_KEYDOWN || Kind == WM_KEYUP || Kind == WM_CHAR || Kind == WM_DEADCHAR ||
         (Kind >= WM_MOUSEFIRST && Kind <= WM_MOUSELAST);
}

// Has the window under the mouse, if it is one of this thread's, choose its
// cursor again now (WM_SETCURSOR) rather than at the next move of the mouse.
void RefreshCursor()
{
  POINT At{};
  if (!GetCursorPos(&At))
    return;
  const HWND Under = WindowFromPoint(At);
  if (!Under || GetWindowThreadProcessId(Under, nullptr) != GetCurrentThreadId())
    return;
  const LRESULT Hit = SendMessageW(Under, WM_NCHITTEST, 0, MAKELPARAM(At.x, At.y));
  SendMessageW(Under, WM_SETCURSOR, reinterpret_cast<WPARAM>(Under), MAKELPARAM(static_cast<WORD>(Hit), WM_MOUSEMOVE));
}

void ShowBusy()
{
  Busy = true;
  RefreshCursor();
}

} // namespace

bool LongWorkRunning() noexcept { return Running; }
bool LongWorkShowsBusy() noexcept { return Busy; }

void RunLongWorkBesideWindow(const TLongWork& Work, TWindowHandle Window)
{
  if (Running || !Window || GetWindowThreadProcessId(Window, nullptr) != GetCurrentThreadId()) {
    Work();  // windowless, off the window's thread or nested: run in place
    return;
  }
  const HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!Done) {
    Work();
    return;
  }
  ClearLongWorkStop();
  Running = true;

  std::exception_ptr Error;
  std::thread Worker;
  try {
    Worker = std::thread([&Work, &Error, Done] {
      try {
        Work();
      } catch (...) {
        Error = std::current_exception();
      }
      SetEvent(Done);
    });
  } catch (...) {
    CloseHandle(Done);
    Running = false;
    throw;
  }

  const DWORD Quiet = static_cast<DWORD>(QuietWait.count());
  if (WaitForSingleObject(Done, Quiet) != WAIT_OBJECT_0) {
    const ULONGLONG BusyAt = GetTickCount64() + static_cast<ULONGLONG>((BusyDelay - QuietWait).count());
    bool Quit = false;
    int QuitCode = 0;
    for (;;) {
      const ULONGLONG Now = GetTickCount64();
      const DWORD Wait = Busy || Now >= BusyAt ? INFINITE : static_cast<DWORD>(BusyAt - Now);
      const DWORD Woken = MsgWaitForMultipleObjectsEx(1, &Done, Wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (Woken == WAIT_OBJECT_0)
        break;
      if (Woken == WAIT_TIMEOUT) {
        if (!Busy)
          ShowBusy();
        continue;
      }
      MSG Message;
      while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
          // Someone ends the program: stop the work, and leave the quit for
          // the main loop once the command is over.
          Quit = true;
          QuitCode = static_cast<int>(Message.wParam);
          RequestLongWorkStop();
          continue;
        }
        if (HeldBack(Message, Window))
          continue;
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
      }
    }
    if (Quit)
      PostQuitMessage(QuitCode);
  }
  Worker.join();
  CloseHandle(Done);
  Running = false;
  if (Busy) {
    Busy = false;
    RefreshCursor();
  }
  if (Error)
    std::rethrow_exception(Error);
}
