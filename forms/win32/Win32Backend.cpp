/*
 * Connects the form library to the Win32 message queue: start-up and shutdown, two message loops,
 * the error box, the layout lookup and the peers. Start must run first, on the thread that will
 * own the windows, as it records that thread and makes the wake event and the hidden task window.
 * RunEventLoop is the ordinary loop, while PumpEvents runs nested during long work until it is
 * woken, timed out or told to quit. Other threads reach the window's thread by Post, whose queue
 * TasksLock guards, or by WakeEvents.
 */
#include "forms/win32/Win32Backend.h"
#include "forms/Forms.h"
#include "forms/win32/Win32Fonts.h"
#include "forms/win32/Win32Peers.h"
#include "forms/win32/Win32Text.h"
#include "numbers/DecimalSeparator.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <utility>

namespace {

// The running program's file name without its ".exe", as the taskbar shows
// a program that sets no title.
std::string ExecutableTitle()
{
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0)
      return "bread-transport";
    // A result equal to the buffer size means the path was cut, so the buffer doubles, from 260 to
    // 520 characters, and the call is repeated.
    if (Length < Path.size()) {
      Path.resize(Length);
      break;
    }
    Path.resize(Path.size() * 2);
  }
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // string.
  std::wstring Name = Path.substr(Path.find_last_of(L"\\/") + 1);
  const std::size_t Dot = Name.find_last_of(L'.');
  if (Dot != std::wstring::npos && Dot > 0)
    Name.resize(Dot);
  return Utf8Text(Name);
}

constexpr UINT RunTasks = WM_APP;
constexpr const wchar_t* TaskClass = L"TWin32Tasks";

// The user's input to the library's windows while long work runs.
bool HeldBack(const MSG& Message)
{
  const UINT Kind = Message.message;
  const bool Input = Kind == WM_KEYDOWN || Kind == WM_KEYUP || Kind == WM_CHAR || Kind == WM_DEADCHAR ||
                     (Kind >= WM_MOUSEFIRST && Kind <= WM_MOUSELAST);
  // The WM_SYS key messages and the non-client mouse messages fall outside these tests, so Alt+F4
  // and the title bar keep working.
  return Input && TWin32FormPeer::Holding(Message.hwnd);
}

} // namespace

struct TWin32TaskProcedure {
  static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
  {
    if (Message == RunTasks) {
      static_cast<TWin32Backend&>(WindowBackend()).RunPosted();
      return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
  }
};

std::string TWin32Backend::DefaultTitle() const { return ExecutableTitle(); }

void TWin32Backend::Start()
{
  if (IsStarted)
    return;
  // The accessibility service is a COM object; the window's thread is a
  // single-threaded apartment, as a window's thread should be.
  ComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);
  ReadRegionalDecimalSeparator();  // and again on WM_SETTINGCHANGE "intl" (Win32Peers.cpp)
  RegisterFormFonts();

  WindowThread = GetCurrentThreadId();
  Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = TWin32TaskProcedure::Procedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = TaskClass;
  RegisterClassExW(&Class);
  {
    // Post reads TaskWindow from other threads, so it is written under the lock here and in Stop.
    const std::lock_guard<std::mutex> Hold(TasksLock);
    TaskWindow = CreateWindowExW(0, TaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Class.hInstance, nullptr);
  }
  IsStarted = true;
}

bool TWin32Backend::RunEventLoop()
{
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    if (TWin32FormPeer* Form = TWin32FormPeer::Holding(Message.hwnd); Form && Form->PreTranslateMessage(Message))
      continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  return true;
}

void TWin32Backend::Quit() { PostQuitMessage(0); }

void TWin32Backend::Stop()
{
  if (!IsStarted)
    return;
  {
    // A Post that comes during shutdown has either queued before this, and its task is dropped
    // unrun, or finds no window and falls to TBackend::Post.
    const std::lock_guard<std::mutex> Hold(TasksLock);
    if (TaskWindow)
      DestroyWindow(TaskWindow);
    TaskWindow = nullptr;
    Tasks.clear();
  }
  if (Wake)
    CloseHandle(Wake);
  Wake = nullptr;
  if (ComStarted)
    CoUninitialize();
  ComStarted = false;
  IsStarted = false;
}

TBackend::TLayoutText TWin32Backend::FindLayout(const std::string& FormClass) const
{
  const HMODULE Program = GetModuleHandleW(nullptr);
  const HRSRC Found = FindResourceW(Program, WideText(FormClass).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  const HGLOBAL Loaded = Found ? LoadResource(Program, Found) : nullptr;
  const void* Data = Loaded ? LockResource(Loaded) : nullptr;
  if (!Data)
    return {FormClass, std::nullopt};
  // Resource data has no terminating zero, so the length comes from SizeofResource.
  return {FormClass, std::string(static_cast<const char*>(Data), SizeofResource(Program, Found))};
}

void TWin32Backend::ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                                 std::function<void()> Closed)
{
  const HWND Window = Owner ? Win32Window(*Owner) : nullptr;
  MessageBoxW(Window && IsWindow(Window) ? Window : nullptr, WideText(Text).c_str(), WideText(Title).c_str(),
              MB_ICONERROR | MB_OK);
  if (Closed)
    Closed();
}

std::unique_ptr<TFormPeer> TWin32Backend::CreatePeer(TForm& Form) { return std::make_unique<TWin32FormPeer>(Form); }

std::unique_ptr<TLabelPeer> TWin32Backend::CreatePeer(TLabel& Control, TFormPeer& Form)
{
  return std::make_unique<TWin32LabelPeer>(Control, static_cast<TWin32FormPeer&>(Form));
}

std::unique_ptr<TEditPeer> TWin32Backend::CreatePeer(TEdit& Control, TFormPeer& Form)
{
  return std::make_unique<TWin32EditPeer>(Control, static_cast<TWin32FormPeer&>(Form));
}

std::unique_ptr<TMemoPeer> TWin32Backend::CreatePeer(TMemo& Control, TFormPeer& Form)
{
  return std::make_unique<TWin32MemoPeer>(Control, static_cast<TWin32FormPeer&>(Form));
}

std::unique_ptr<TButtonPeer> TWin32Backend::CreatePeer(TButton& Control, TFormPeer& Form)
{
  return std::make_unique<TWin32ButtonPeer>(Control, static_cast<TWin32FormPeer&>(Form));
}

bool TWin32Backend::CanPumpEvents() const { return IsStarted && Wake && GetCurrentThreadId() == WindowThread; }

TPumpResult TWin32Backend::PumpEvents(const std::atomic<bool>& Done,
                                      std::optional<std::chrono::steady_clock::time_point> Until)
{
  for (;;) {
    if (Done)
      return TPumpResult::Returned;
    DWORD Wait = INFINITE;
    if (Until) {
      const auto Now = std::chrono::steady_clock::now();
      if (Now >= *Until)
        return TPumpResult::Returned;
      // Rounded up: with 0.4 ms left, rounding down would wait 0 ms and return before the
      // deadline, whereas this waits 1 ms.
      Wait = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(*Until - Now).count());
    }
    // MWMO_INPUTAVAILABLE also reports messages that an earlier peek saw but left queued, which
    // would otherwise not end the wait. With one handle, WAIT_OBJECT_0 + 1 means messages.
    const DWORD Woken = MsgWaitForMultipleObjectsEx(1, &Wake, Wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (Woken != WAIT_OBJECT_0 + 1)
      return TPumpResult::Returned;  // woken, or the time is up
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      if (Message.message == WM_QUIT) {
        // PeekMessageW has removed the quit from the queue, so it is kept here for
        // HoldInput(false) to post again; otherwise the main loop would not see it.
        QuitTaken = true;
        QuitCode = static_cast<int>(Message.wParam);
        return TPumpResult::Quit;
      }
      // The message is already off the queue, so skipping the dispatch discards it for good.
      if (InputHeld && HeldBack(Message))
        continue;
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

void TWin32Backend::WakeEvents()
{
  if (Wake)
    SetEvent(Wake);
}

void TWin32Backend::HoldInput(bool Held)
{
  InputHeld = Held;
  if (!Held && QuitTaken) {
    // Someone ends the program: the quit is the main loop's, once the
    // command is over.
    QuitTaken = false;
    PostQuitMessage(QuitCode);
  }
}

void TWin32Backend::ShowBusy(bool Busy) { TWin32FormPeer::ShowBusy(Busy); }

void TWin32Backend::Post(std::function<void()> Task)
{
  {
    const std::lock_guard<std::mutex> Hold(TasksLock);
    if (TaskWindow) {
      Tasks.push_back(std::move(Task));
      // One message goes out per task, though the first may run them all; the later ones then find
      // the queue empty.
      PostMessageW(TaskWindow, RunTasks, 0, 0);
      return;
    }
  }
  TBackend::Post(std::move(Task));  // no window's thread to run it on
}

// Runs the tasks in posting order. Each is taken off the queue before it runs, so a message loop
// inside it cannot run it twice, and it runs outside the lock, so it may itself call Post.
void TWin32Backend::RunPosted()
{
  for (;;) {
    std::function<void()> Task;
    {
      const std::lock_guard<std::mutex> Hold(TasksLock);
      if (Tasks.empty())
        return;
      Task = std::move(Tasks.front());
      Tasks.pop_front();
    }
    Task();
  }
}
