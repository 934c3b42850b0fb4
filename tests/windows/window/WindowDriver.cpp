/*
 * Finds the main window of a program in another process, or starts that program, then works its
 * controls by window messages and synthetic input and reads back what they show. Start and Find
 * yield a TProgramWindow holding the form's handle, the process and thread IDs and a process
 * handle, which the other methods use. A task runs as EnterTask, then Solve or Press, then Answer,
 * or ReadBox and Dismiss when a box came up instead. Waiting is done by polling a condition within
 * a bound, and a step that fails mostly throws TDriveError. The rest sets up and restores the
 * surroundings: the decimal separator, the desktop's size, a separate Wine desktop and a
 * screenshot.
 */
#include "tests/windows/window/WindowDriver.h"

#include <oleacc.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

using namespace std::chrono_literals;

namespace {

// Every message to the program is sent with a bound, so that a hung window
// fails the step instead of the whole run.
constexpr UINT SendBoundMs = 10000;

// Returns the window procedure's own answer, which SendMessageTimeoutW hands back through Result;
// its return value only tells whether an answer came. A zero answer is therefore no failure, while
// a timeout and a window already destroyed both throw, with What naming the message.
LRESULT SendBounded(HWND Window, UINT Message, WPARAM W, LPARAM L, const char* What)
{
  DWORD_PTR Result = 0;
  if (!SendMessageTimeoutW(Window, Message, W, L, SMTO_NORMAL, SendBoundMs, &Result))
    throw TDriveError(std::string("the window did not answer ") + What + " within 10 s (error " +
                      std::to_string(GetLastError()) + ")");
  return static_cast<LRESULT>(Result);
}

// Holds at most 63 characters and the terminator. If the call fails the buffer stays zeroed, so
// the result is an empty string that matches none of the class names compared here.
std::wstring ClassOf(HWND Window)
{
  wchar_t Name[64] = {};
  GetClassNameW(Window, Name, 64);
  return Name;
}

// A Pid of 0 accepts a window of any process, which is how Find looks; Start passes the new
// process's ID so that a second running copy is not taken for it. Returns null when nothing
// matches, and callers poll until something does.
HWND FindForm(DWORD Pid)
{
  // Carries the filter in and the result out through the single LPARAM, since a lambda passed as a
  // callback cannot capture.
  struct TSearch {
    DWORD Pid;
    HWND Found;
  } Search{Pid, nullptr};
  EnumWindows(
      [](HWND Window, LPARAM Param) -> BOOL {
        auto& S = *reinterpret_cast<TSearch*>(Param);
        DWORD Owner = 0;
        GetWindowThreadProcessId(Window, &Owner);
        if ((S.Pid == 0 || Owner == S.Pid) && ClassOf(Window) == L"TForm1" && IsWindowVisible(Window)) {
          // Room for 15 characters, more than "Form1" has, so a longer caption such as "Form10" is
          // not cut down to a false match.
          wchar_t Title[16] = {};
          GetWindowTextW(Window, Title, 16);
          if (std::wstring(Title) == L"Form1") {
            S.Found = Window;
            // FALSE ends the enumeration, so the first match is the one kept.
            return FALSE;
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

// EnumChildWindows goes down through all levels, so grandchildren are in the list too, in the
// order the system names them.
std::vector<HWND> Children(HWND Parent)
{
  std::vector<HWND> Found;
  EnumChildWindows(
      Parent,
      [](HWND Window, LPARAM Param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(Param)->push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Found));
  return Found;
}

// The pixels of a DC's Width x Height area as 32-bit BGRX.
std::vector<std::uint32_t> Pixels(HDC Source, int X, int Y, int Width, int Height)
{
  // Copies the area into a DIB section, whose memory this process can read directly, and returns
  // it row by row: the pixel at column C of row R is at index R * Width + C.
  HDC Memory = CreateCompatibleDC(Source);
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Width;
  // A negative height makes the bitmap top-down; with a positive one the rows would come bottom
  // first.
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(Memory, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  BitBlt(Memory, 0, 0, Width, Height, Source, X, Y, SRCCOPY);
  // GDI may batch the BitBlt; the flush makes sure that it is done before the memory is read.
  GdiFlush();
  std::vector<std::uint32_t> Result(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
  std::memcpy(Result.data(), Bits, Result.size() * sizeof(std::uint32_t));
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  // The fourth byte is no part of the colour and may differ between sources; cleared, equal
  // colours compare equal.
  for (std::uint32_t& Pixel : Result)
    Pixel &= 0xFFFFFF;
  return Result;
}

// Icon drawn at Width x Height over a ground of Ground.
std::vector<std::uint32_t> IconPixels(HICON Icon, int Width, int Height, COLORREF Ground)
{
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  // Made to fit the screen's DC, not Memory: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP Bitmap = CreateCompatibleBitmap(Screen, Width, Height);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  RECT All{0, 0, Width, Height};
  HBRUSH Brush = CreateSolidBrush(Ground);
  FillRect(Memory, &All, Brush);
  DeleteObject(Brush);
  DrawIconEx(Memory, 0, 0, Icon, Width, Height, 0, nullptr, DI_NORMAL);
  std::vector<std::uint32_t> Result = Pixels(Memory, 0, 0, Width, Height);
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
  return Result;
}

// Whether the icon static shows the system's error icon: the same handle
// (shared system icons), or else the same picture where the icon is opaque.
bool IsErrorIcon(HWND IconStatic, std::string& How)
{
  // The handle comes back as the message's answer. System icons are shared, so comparing handles
  // can settle the matter without looking at pixels.
  const HICON Shown = reinterpret_cast<HICON>(SendBounded(IconStatic, STM_GETICON, 0, 0, "STM_GETICON"));
  if (!Shown) {
    How = "the icon static holds no icon";
    return false;
  }
  const HICON Error = LoadIconW(nullptr, IDI_ERROR);
  if (Shown == Error) {
    How = "the same handle as LoadIcon(NULL, IDI_ERROR)";
    return true;
  }
  // A client rectangle starts at 0,0, so right and bottom are the width and height; the icon is
  // redrawn at this size to be compared pixel by pixel.
  RECT Client{};
  GetClientRect(IconStatic, &Client);
  const int Width = Client.right, Height = Client.bottom;
  if (Width <= 0 || Height <= 0) {
    How = "the icon static has no area";
    return false;
  }
  // From the screen, where the box lies on top: another process's window DC
  // shows nothing of its pixels under Wine.
  RECT OnScreenAt{};
  GetWindowRect(IconStatic, &OnScreenAt);
  HDC Dc = GetDC(nullptr);
  const std::vector<std::uint32_t> OnScreen = Pixels(Dc, OnScreenAt.left, OnScreenAt.top, Width, Height);
  ReleaseDC(nullptr, Dc);
  // Where the icon is opaque it draws the same over black and over white.
  const std::vector<std::uint32_t> OverBlack = IconPixels(Error, Width, Height, RGB(0, 0, 0));
  const std::vector<std::uint32_t> OverWhite = IconPixels(Error, Width, Height, RGB(255, 255, 255));
  std::size_t Opaque = 0, Same = 0;
  // Pixels that differ between the two grounds are see-through or partly so, and what the box
  // shows there depends on its background; they are left out of the count.
  for (std::size_t I = 0; I < OnScreen.size(); ++I)
    if (OverBlack[I] == OverWhite[I]) {
      ++Opaque;
      Same += OverBlack[I] == OnScreen[I];
    }
  How = "another handle; " + std::to_string(Same) + " of the error icon's " + std::to_string(Opaque) +
        " opaque pixels match the box's icon on screen";
  // At least 98 in 100 opaque pixels must match: of 1000, 980 pass (98000 >= 98000) and 979 do
  // not. Without the first test an icon with no opaque pixel would pass as 0 >= 0.
  return Opaque > 0 && Same * 100 >= Opaque * 98;
}

} // namespace

// The first call measures, the second converts. The length is given explicitly, so no terminator
// is counted into Size; a length of 0 is an error to the function, hence the early return for
// empty text.
std::string Utf8(const std::wstring& Text)
{
  if (Text.empty())
    return {};
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Result(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Result.data(), Size, nullptr, nullptr);
  return Result;
}

// The reverse of Utf8, by the same two calls; Size counts UTF-16 units, so a character outside the
// basic plane takes two.
std::wstring Wide(const std::string& Text)
{
  if (Text.empty())
    return {};
  const int Size = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(Size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Result.data(), Size);
  return Result;
}

// Only a path that begins with a slash is mapped; any other is taken to be a Windows path or a
// relative one and merely converted to UTF-16.
std::wstring WindowsPath(const std::string& Path)
{
  if (Path.empty() || Path[0] != '/')
    return Wide(Path);
  // Wine's own mapping of Unix paths to its drives.
  using TDosName = WCHAR* (*)(LPCSTR);
  // Looked up at run time because only Wine's kernel32 exports it; on Windows the pointer is null
  // and the fallback below applies.
  const auto Convert = reinterpret_cast<TDosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (Convert) {
    if (WCHAR* Dos = Convert(Path.c_str())) {
      std::wstring Result = Dos;
      // The converted name was allocated on the process heap for the caller, so it is copied and
      // then freed here.
      HeapFree(GetProcessHeap(), 0, Dos);
      return Result;
    }
  }
  // Without Wine's function, or when it gives no name, the root is taken as drive Z: /tmp/a.png
  // becomes Z:\tmp\a.png.
  std::wstring Result = L"Z:" + Wide(Path);
  std::replace(Result.begin(), Result.end(), L'/', L'\\');
  return Result;
}

// Adds the number in the name to the base of its kind: "Edit3" gives 203 and "Label14" gives 114.
// A bare "Edit", a name with anything but digits after the kind, and an unknown kind give 0, which
// the caller takes as no such control.
int ControlId(const std::string& Name)
{
  const struct {
    const char* Kind;
    int Base;
  } Kinds[] = {{"Label", 100}, {"Edit", 200}, {"Button", 300}, {"Memo", 400}};
  for (const auto& Kind : Kinds) {
    const std::size_t Length = std::strlen(Kind.Kind);
    if (Name.compare(0, Length, Kind.Kind) == 0 && Name.size() > Length &&
        Name.find_first_not_of("0123456789", Length) == std::string::npos)
      return Kind.Base + std::stoi(Name.substr(Length));
  }
  return 0;
}

const char* PressName(TPress Press)
{
  switch (Press) {
  case TPress::BmClick: return "BM_CLICK";
  case TPress::WmCommand: return "WM_COMMAND";
  case TPress::Mouse: return "mouse click";
  case TPress::Space: return "Space";
  case TPress::Accessibility: return "accessibility action";
  }
  return "?";
}

// Starts the program and waits until its form is visible or the process has ended. The returned
// object owns the process: its destructor ends a program that is still running.
TProgramWindow TProgramWindow::Start(const std::wstring& Program, std::chrono::milliseconds Bound)
{
  // Quoted so that a path with spaces stays one argument, and kept in a string of its own because
  // CreateProcessW may write into the command line.
  std::wstring CommandLine = L"\"" + Program + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  // On the desktop this thread is on (TWineDesktop), where it finds the window.
  wchar_t Desktop[128] = {};
  GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, Desktop, sizeof Desktop, nullptr);
  // Startup points into this string, so it has to live until the last CreateProcessW call.
  std::wstring OnDesktop = L"WinSta0\\" + std::wstring(Desktop);
  if (Desktop[0] && std::wstring(Desktop) != L"Default")
    Startup.lpDesktop = OnDesktop.data();
  PROCESS_INFORMATION Info{};
  // Wine now and then refuses a start onto a desktop made a moment before,
  // with an internal error (1359: seen once, in a clean clone's run); the
  // same start made again goes through.
  bool Started = false;
  // Only ERROR_INTERNAL_ERROR is tried again, up to three starts in all; any other error, such as
  // a missing file, ends the loop at once and is reported below.
  for (int Try = 0; Try < 3 && !Started; ++Try) {
    Started = CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &Startup, &Info);
    if (!Started && GetLastError() != ERROR_INTERNAL_ERROR)
      break;
  }
  if (!Started)
    throw TDriveError("could not start " + Utf8(Program) + " (error " + std::to_string(GetLastError()) + ")");
  CloseHandle(Info.hThread);
  TProgramWindow Window;
  // Set before the wait: if no window appears, the exception destroys Window, and the destructor
  // then ends the program.
  Window.StartedHere = true;
  Window.ProcessHandle = Info.hProcess;
  Window.Pid = Info.dwProcessId;
  // The end of the process also stops the wait, so a program that fails at start is reported at
  // once and not after the whole Bound. Found is then true with FormWindow still null, which is
  // why both are tested.
  const bool Found = WaitUntil(Bound, [&] {
    Window.FormWindow = FindForm(Window.Pid);
    return Window.FormWindow != nullptr || WaitForSingleObject(Info.hProcess, 0) == WAIT_OBJECT_0;
  });
  if (!Found || !Window.FormWindow)
    throw TDriveError("no window of class TForm1 captioned \"Form1\" appeared within " +
                      std::to_string(Bound.count()) + " ms of starting " + Utf8(Program) +
                      (Window.Running() ? "" : " (the program ended)"));
  Window.Tid = GetWindowThreadProcessId(Window.FormWindow, nullptr);
  return Window;
}

// Attaches to a program that someone else started. It does not set StartedHere, the mark by which
// the destructor decides to end a program.
TProgramWindow TProgramWindow::Find(std::chrono::milliseconds Bound)
{
  TProgramWindow Window;
  if (!WaitUntil(Bound, [&] { return (Window.FormWindow = FindForm(0)) != nullptr; }))
    throw TDriveError("no window of class TForm1 captioned \"Form1\" within " + std::to_string(Bound.count()) + " ms");
  Window.Tid = GetWindowThreadProcessId(Window.FormWindow, &Window.Pid);
  // SYNCHRONIZE is for waiting on the process, the query right for its exit status. If the process
  // cannot be opened the handle is null: Running then says false, Settle skips the idle wait and
  // Close throws, while the window can still be driven.
  Window.ProcessHandle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, Window.Pid);
  return Window;
}

// The process handle has one owner at a time. Cleared in Other, it makes that object's destructor
// return early, so the program is neither ended nor its handle closed twice.
TProgramWindow::TProgramWindow(TProgramWindow&& Other) noexcept
    : StartedHere(Other.StartedHere), FormWindow(Other.FormWindow), Pid(Other.Pid), Tid(Other.Tid),
      ProcessHandle(Other.ProcessHandle)
{
  Other.ProcessHandle = nullptr;
  Other.FormWindow = nullptr;
}

TProgramWindow::~TProgramWindow()
{
  if (!ProcessHandle)
    return;
  // A test that failed half-way leaves no program behind in the session.
  if (StartedHere && Running()) {
    TerminateProcess(ProcessHandle, 1);
    // TerminateProcess only begins the end; the wait lets the process go, and release the files it
    // holds, before the next step.
    WaitForSingleObject(ProcessHandle, 10000);
  }
  CloseHandle(ProcessHandle);
}

// A wait of 0 ms is a plain look: a process handle is signalled once the process has ended, so a
// timeout means that it still runs.
bool TProgramWindow::Running() const
{
  return ProcessHandle && WaitForSingleObject(ProcessHandle, 0) == WAIT_TIMEOUT;
}

HWND TProgramWindow::Control(int Id) const
{
  HWND Child = GetDlgItem(FormWindow, Id);
  if (!Child)
    throw TDriveError("the form has no child window with ID " + std::to_string(Id));
  return Child;
}

// Tells a name that follows no known pattern from a control that the form lacks, so that a typing
// mistake in a test shows as such.
HWND TProgramWindow::Control(const std::string& Name) const
{
  const int Id = ControlId(Name);
  if (!Id)
    throw TDriveError("no control is named " + Name);
  HWND Child = GetDlgItem(FormWindow, Id);
  if (!Child)
    throw TDriveError("the form has no child window with ID " + std::to_string(Id) + " (" + Name + ")");
  return Child;
}

// Asks the control itself by message, because GetWindowTextW does not fetch the text of a control
// in another process. The system carries the buffer across for WM_GETTEXT.
std::wstring TProgramWindow::Text(HWND Window) const
{
  const auto Length = static_cast<std::size_t>(SendBounded(Window, WM_GETTEXTLENGTH, 0, 0, "WM_GETTEXTLENGTH"));
  std::wstring Buffer(Length + 1, L'\0');
  const auto Got = static_cast<std::size_t>(
      SendBounded(Window, WM_GETTEXT, Buffer.size(), reinterpret_cast<LPARAM>(Buffer.data()), "WM_GETTEXT"));
  // Drops the terminator's place and whatever was not filled. The text can change between the two
  // messages: with Length 5 and only 3 characters copied, 3 remain.
  Buffer.resize(std::min(Got, Length));
  return Buffer;
}

void TProgramWindow::SetText(HWND Window, const std::wstring& NewText) const
{
  SendBounded(Window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NewText.c_str()), "WM_SETTEXT");
}

void TProgramWindow::EnterTask(const TTask& Task) const
{
  // Checked before the first entry is touched, so a task of the wrong size leaves the form as it
  // was.
  if (Task.size() != 8)
    throw TDriveError("a task has 8 texts, not " + std::to_string(Task.size()));
  for (std::size_t I = 0; I < 8; ++I)
    SetText(Control(EditId(TaskEntryNumbers[I])), Wide(Task[I]));
}

// Reads the captions as they stand, so the command must have ended first; Solve returning without
// a box says so.
TAnswer TProgramWindow::Answer() const
{
  TAnswer Captions;
  for (int Number : AnswerLabelNumbers)
    Captions.push_back(TextUtf8(Control(LabelId(Number))));
  return Captions;
}

// The message and keyboard ways post to the queue, so they return before the program has handled
// the press; a caller expecting an error box goes on with WaitForBox. A sent message would be held
// up for as long as a modal box is open.
void TProgramWindow::Press(TPress How) const
{
  HWND Button = Control(ButtonId(1));
  switch (How) {
  case TPress::BmClick:
    PostMessageW(Button, BM_CLICK, 0, 0);
    break;
  case TPress::WmCommand:
    // Goes straight to the form as the button's own notification would, so the button itself takes
    // no part.
    PostMessageW(FormWindow, WM_COMMAND, MAKEWPARAM(ButtonId(1), BN_CLICKED), reinterpret_cast<LPARAM>(Button));
    break;
  case TPress::Mouse:
    ClickAt(Button);
    break;
  case TPress::Space: {
    // What the keyboard hands the focused button.
    const auto Scan = static_cast<LPARAM>(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC)) << 16;
    // The low word is the repeat count, 1, and the scan code sits from bit 16 up. The release adds
    // bit 30, the key was down before, and bit 31, the key is going up.
    PostMessageW(Button, WM_KEYDOWN, VK_SPACE, Scan | 1);
    PostMessageW(Button, WM_KEYUP, VK_SPACE, Scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    break;
  }
  case TPress::Accessibility: {
    // As a screen reader presses it: the button's default action, asked of
    // the accessible object oleacc gives for its window.
    const bool Com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IAccessible* Object = nullptr;
    // __uuidof: MinGW's import library hands IID_IAccessible over as a
    // function's address, not as the interface's ID.
    HRESULT Done = AccessibleObjectFromWindow(Button, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&Object));
    if (SUCCEEDED(Done) && Object) {
      VARIANT Self{};
      Self.vt = VT_I4;
      Self.lVal = CHILDID_SELF;
      // Overwrites the result of the lookup, so the one check below covers both a missing object
      // and a refused action. After Release the pointer is only tested for null.
      Done = Object->accDoDefaultAction(Self);
      Object->Release();
    }
    if (Com)
      CoUninitialize();
    if (FAILED(Done) || !Object)
      throw TDriveError("this system's oleacc does not do the button's default action (hr 0x" +
                        [&] {
                          char Hex[16] = {};
                          std::snprintf(Hex, sizeof Hex, "%lx", static_cast<unsigned long>(Done));
                          return std::string(Hex);
                        }() +
                        ")");
    break;
  }
  }
}

// Has to be called again and again, as WaitUntil does: without a message loop on this thread the
// callback would never run and the command would seem endless.
bool TProgramWindow::TCommand::Ended() const
{
  // The system delivers the callback while this thread takes its messages.
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&Message);
  return State && State->Ended;
}

// Sends BM_CLICK without waiting and learns from the callback when the button's handling is over.
// While the handler shows a modal box the message is unanswered, so Ended stays false until the
// box is dismissed and the handler returns.
TProgramWindow::TCommand TProgramWindow::Click() const
{
  TCommand Command;
  // Kept until the program answers, which may be after this object is gone.
  Command.State = new TCommand::TState;
  const SENDASYNCPROC Answered = [](HWND, UINT, ULONG_PTR Data, LRESULT) {
    reinterpret_cast<TCommand::TState*>(Data)->Ended = true;
  };
  if (!SendMessageCallbackW(Control(ButtonId(1)), BM_CLICK, 0, 0, Answered, reinterpret_cast<ULONG_PTR>(Command.State)))
    throw TDriveError("BM_CLICK could not be sent (error " + std::to_string(GetLastError()) + ")");
  return Command;
}

std::optional<TBoxSeen> TProgramWindow::Solve(std::chrono::milliseconds Bound) const
{
  const TCommand Command = Click();
  std::vector<HWND> Up;
  // Either outcome ends the wait. Boxes is asked only while the command has not ended, and Up
  // keeps what the last look found.
  const bool Ended = WaitUntil(Bound, [&] { return Command.Ended() || !(Up = Boxes()).empty(); });
  // With a box up the command is still running inside the program; the caller has to dismiss the
  // box before the form can be used again.
  if (!Up.empty())
    return ReadBox(Up.front());
  if (!Ended)
    throw TDriveError("the command pressed by BM_CLICK neither ended nor showed a box within " +
                      std::to_string(Bound.count()) + " ms");
  return std::nullopt;
}

// Lists the program's visible top-level windows of class #32770, the system's class for dialogs
// and message boxes. A hidden one is left out, which agrees with Dismiss taking a hidden box as
// closed.
std::vector<HWND> TProgramWindow::Boxes() const
{
  struct TSearch {
    DWORD Pid;
    std::vector<HWND> Found;
  } Search{Pid, {}};
  EnumWindows(
      [](HWND Window, LPARAM Param) -> BOOL {
        auto& S = *reinterpret_cast<TSearch*>(Param);
        DWORD Owner = 0;
        GetWindowThreadProcessId(Window, &Owner);
        if (Owner == S.Pid && IsWindowVisible(Window) && ClassOf(Window) == L"#32770")
          S.Found.push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

// The counterpart to Press, which gives no sign of when the command ends; Solve does its own
// waiting.
TBoxSeen TProgramWindow::WaitForBox(std::chrono::milliseconds Bound) const
{
  std::vector<HWND> Up;
  if (!WaitUntil(Bound, [&] { return !(Up = Boxes()).empty(); }))
    throw TDriveError("no error box (a #32770 window of the program) appeared within " + std::to_string(Bound.count()) + " ms");
  return ReadBox(Up.front());
}

// A picture of one moment: owner and enabled state are read now, while the box is up, since they
// show whether it is modal to the form.
TBoxSeen TProgramWindow::ReadBox(HWND Box) const
{
  TBoxSeen Seen;
  Seen.Box = Box;
  Seen.Title = TextUtf8(Box);
  Seen.OwnedByForm = GetWindow(Box, GW_OWNER) == FormWindow;
  Seen.FormDisabled = !IsWindowEnabled(FormWindow);
  for (HWND Child : Children(Box)) {
    const std::wstring Class = ClassOf(Child);
    const auto Style = static_cast<DWORD>(GetWindowLongW(Child, GWL_STYLE));
    if (_wcsicmp(Class.c_str(), L"Static") == 0) {
      // The low bits of a static's style are one value naming its kind, not separate flags, so
      // they are masked out and compared as a whole. An icon static gives its handle for
      // ShowsErrorIcon; the texts of the others are joined with nothing between them.
      if ((Style & SS_TYPEMASK) == SS_ICON)
        Seen.Icon = Child;
      else if (const std::string Shown = TextUtf8(Child); !Shown.empty())
        Seen.Text += Shown;
    } else if (_wcsicmp(Class.c_str(), L"Button") == 0 && IsWindowVisible(Child)) {
      Seen.Buttons.push_back(TextUtf8(Child));
    }
  }
  return Seen;
}

// IsErrorIcon is repeated until it agrees or Bound runs out; How is written anew each time, so
// after a failure it tells of the last look.
bool TProgramWindow::ShowsErrorIcon(const TBoxSeen& Box, std::chrono::milliseconds Bound, std::string& How) const
{
  if (!Box.Icon) {
    How = "no icon static (SS_ICON) in the box";
    return false;
  }
  // The box may not be painted yet.
  return WaitUntil(Bound, [&] { return IsErrorIcon(Box.Icon, How); });
}

void TProgramWindow::Dismiss(const TBoxSeen& Box, std::chrono::milliseconds Bound) const
{
  HWND Ok = GetDlgItem(Box.Box, IDOK);
  // The same message that a click on OK sends to the box, so neither the mouse nor the focus
  // matters. It is posted, hence the wait below; the command that showed the box may still be
  // finishing when this returns.
  PostMessageW(Box.Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Ok));
  if (!WaitUntil(Bound, [&] { return !IsWindow(Box.Box) || !IsWindowVisible(Box.Box); }))
    throw TDriveError("the error box did not close on OK within " + std::to_string(Bound.count()) + " ms");
}

void TProgramWindow::Settle(std::chrono::milliseconds Bound) const
{
  if (ProcessHandle) {
    const DWORD Waited = WaitForInputIdle(ProcessHandle, static_cast<DWORD>(Bound.count()));
    // Only a timeout fails here; any other result goes on to the WM_NULL below.
    if (Waited == WAIT_TIMEOUT)
      throw TDriveError("the program did not come back to wait for input within " + std::to_string(Bound.count()) + " ms");
  }
  // WM_NULL does nothing, but its answer shows that the form's thread is taking messages.
  SendBounded(FormWindow, WM_NULL, 0, 0, "WM_NULL");
}

RECT TProgramWindow::WindowBounds() const
{
  RECT Bounds{};
  GetWindowRect(FormWindow, &Bounds);
  return Bounds;
}

RECT TProgramWindow::ClientBounds(HWND Child) const
{
  RECT Bounds{};
  GetWindowRect(Child, &Bounds);
  // A RECT is laid out as two points, so both corners are mapped in one call. With the form's
  // client area at 100,80 on the screen, a child at 130,100 comes out at 30,20.
  MapWindowPoints(HWND_DESKTOP, FormWindow, reinterpret_cast<POINT*>(&Bounds), 2);
  return Bounds;
}

// Gives each thread of the program the x87 control word and returns how many took it. Threads that
// cannot be opened, such as one that has just ended, are passed over and not counted, so the
// caller can tell 0 from success.
int TProgramWindow::SetX87ControlWord(unsigned short Word) const
{
  HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (Snapshot == INVALID_HANDLE_VALUE)
    throw TDriveError("no thread snapshot (error " + std::to_string(GetLastError()) + ")");
  int Set = 0;
  THREADENTRY32 Entry{};
  Entry.dwSize = sizeof Entry;
  for (BOOL More = Thread32First(Snapshot, &Entry); More; More = Thread32Next(Snapshot, &Entry)) {
    // A thread snapshot covers the whole system whatever process ID it is asked for, so the
    // program's own threads are picked out here.
    if (Entry.th32OwnerProcessID != Pid)
      continue;
    HANDLE Thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, Entry.th32ThreadID);
    if (!Thread)
      continue;
    // A context can only be read and written reliably while the thread stands still. After a
    // failed suspension there is nothing to resume, so the whole block is skipped.
    if (SuspendThread(Thread) != static_cast<DWORD>(-1)) {
      CONTEXT Context{};
      // Only the floating-point part is fetched and put back; the thread's other registers are not
      // touched.
      Context.ContextFlags = CONTEXT_FLOATING_POINT;
      if (GetThreadContext(Thread, &Context)) {
        Context.FltSave.ControlWord = Word;
        Set += SetThreadContext(Thread, &Context) ? 1 : 0;
      }
      ResumeThread(Thread);
    }
    CloseHandle(Thread);
  }
  CloseHandle(Snapshot);
  return Set;
}

void TProgramWindow::ClickAt(HWND Window) const
{
  // The click goes to whatever window lies under the mouse: the form first
  // to the front, above another program's window that may cover it.
  if (GetForegroundWindow() != FormWindow && IsWindowEnabled(FormWindow))
    BringToFront();
  RECT Bounds{};
  GetWindowRect(Window, &Bounds);
  // The middle of the window in screen coordinates, which lies inside it whatever its size.
  const int X = (Bounds.left + Bounds.right) / 2, Y = (Bounds.top + Bounds.bottom) / 2;
  const int Width = GetSystemMetrics(SM_CXSCREEN), Height = GetSystemMetrics(SM_CYSCREEN);
  INPUT Inputs[3] = {};
  for (INPUT& Input : Inputs) {
    Input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 over the screen, so pixels 0 .. Width - 1 are spread
    // over that range, with half of Width added for rounding. On a screen 1024 wide, X 512 gives
    // 33554432 / 1023 = 32800, and the last pixel, 1023, gives 65535.
    Input.mi.dx = (X * 65535 + Width / 2) / (Width - 1);
    Input.mi.dy = (Y * 65535 + Height / 2) / (Height - 1);
  }
  // Each event carries the place: under load Wine may take a press at the
  // pointer's last place before the move has reached it.
  Inputs[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  Inputs[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
  Inputs[2].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP;
  // Sent in one call, so no other input can come between the move, the press and the release.
  SendInput(3, Inputs, sizeof(INPUT));
}

void TProgramWindow::Drag(POINT From, POINT To) const
{
  // A disabled form is left where it is: that is its state while a modal box of its own is up, and
  // the box should stay in front.
  if (GetForegroundWindow() != FormWindow && IsWindowEnabled(FormWindow))
    BringToFront();
  const int Width = GetSystemMetrics(SM_CXSCREEN), Height = GetSystemMetrics(SM_CYSCREEN);
  const auto At = [&](int X, int Y, DWORD Flags) {
    INPUT Input{};
    Input.type = INPUT_MOUSE;
    Input.mi.dx = (X * 65535 + Width / 2) / (Width - 1);
    Input.mi.dy = (Y * 65535 + Height / 2) / (Height - 1);
    Input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | Flags;
    SendInput(1, &Input, sizeof(INPUT));
  };
  At(From.x, From.y, 0);
  At(From.x, From.y, MOUSEEVENTF_LEFTDOWN);
  // In steps, as a hand moves, each given time to arrive.
  constexpr int Steps = 10;
  for (int Step = 1; Step <= Steps; ++Step) {
    Sleep(20);
    // Multiplied before dividing, so the rounding does not add up and the last step lands exactly
    // on To: over 25 pixels the steps are 2, 5, 7 and so on up to 25.
    At(From.x + (To.x - From.x) * Step / Steps, From.y + (To.y - From.y) * Step / Steps, 0);
  }
  Sleep(20);
  At(To.x, To.y, MOUSEEVENTF_LEFTUP);
}

void TProgramWindow::Key(WORD VirtualKey) const
{
  // Keys go to the window in front; another program's window may have come
  // there meanwhile.
  if (GetForegroundWindow() != FormWindow)
    BringToFront();
  INPUT Inputs[2] = {};
  for (INPUT& Input : Inputs) {
    Input.type = INPUT_KEYBOARD;
    Input.ki.wVk = VirtualKey;
    // The scan code goes along with the virtual key, as from a real keyboard, for code that reads
    // it from the message.
    Input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
  }
  Inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, Inputs, sizeof(INPUT));
}

void TProgramWindow::Chord(WORD Modifier, WORD VirtualKey) const
{
  if (GetForegroundWindow() != FormWindow)
    BringToFront();
  INPUT Inputs[4] = {};
  // Pressed from the outside in and released from the inside out, so the modifier is down for the
  // whole of the other key's stroke; the last two entries are the releases.
  const WORD Keys[4] = {Modifier, VirtualKey, VirtualKey, Modifier};
  for (int I = 0; I < 4; ++I) {
    Inputs[I].type = INPUT_KEYBOARD;
    Inputs[I].ki.wVk = Keys[I];
    Inputs[I].ki.wScan = static_cast<WORD>(MapVirtualKeyW(Keys[I], MAPVK_VK_TO_VSC));
    Inputs[I].ki.dwFlags = I >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, Inputs, sizeof(INPUT));
}

// GetFocus would see only this process's own thread, so the form's thread is asked by its ID. Null
// means that the call failed or that no window of that thread has the focus.
HWND TProgramWindow::Focus() const
{
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  if (!GetGUIThreadInfo(Tid, &Info))
    return nullptr;
  return Info.hwndFocus;
}

// The system may refuse the request, and the change need not be immediate, so the window actually
// in front is what counts and not the call's result.
void TProgramWindow::BringToFront() const
{
  SetForegroundWindow(FormWindow);
  if (!WaitUntil(5s, [&] { return GetForegroundWindow() == FormWindow; }))
    throw TDriveError("the form did not come to the front within 5 s");
}

// Asks the form to close as its close button would and measures until the process is gone.
// WindowGone, if given, receives the time until the form vanished; both times count from just
// before WM_CLOSE, so it is never the longer one.
std::chrono::milliseconds TProgramWindow::Close(std::chrono::milliseconds Bound, DWORD& ExitCode,
                                                std::chrono::milliseconds* WindowGone)
{
  if (!ProcessHandle)
    throw TDriveError("no handle of the program's process to wait on");
  const auto Start = std::chrono::steady_clock::now();
  const auto Since = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
  };
  PostMessageW(FormWindow, WM_CLOSE, 0, 0);
  if (WindowGone) {
    // Destroyed, it is hidden at once; under Wine its handle stays valid
    // until the process has ended.
    if (!WaitUntil(Bound, [&] { return !IsWindow(FormWindow) || !IsWindowVisible(FormWindow); }))
      throw TDriveError("the form was not destroyed within " + std::to_string(Bound.count()) + " ms of WM_CLOSE");
    *WindowGone = Since();
  }
  // Bound starts afresh for this wait, so with WindowGone asked for the whole call can take up to
  // twice as long.
  if (WaitForSingleObject(ProcessHandle, static_cast<DWORD>(Bound.count())) != WAIT_OBJECT_0)
    throw TDriveError("the program did not end within " + std::to_string(Bound.count()) + " ms of WM_CLOSE");
  const auto Took = Since();
  // Read only after the process has ended; before that the call would report it as still active.
  GetExitCodeProcess(ProcessHandle, &ExitCode);
  return Took;
}

std::wstring UserDecimalSeparator()
{
  wchar_t Separator[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Separator, 8);
  return Separator;
}

// Changes the setting of the whole user account, and it outlasts this process: a test should take
// the old value from UserDecimalSeparator first and put it back afterwards.
void SetUserDecimalSeparator(const std::wstring& Separator)
{
  // As the Control Panel does it: the setting stored, then announced.
  if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator.c_str()))
    throw TDriveError("SetLocaleInfoW(LOCALE_SDECIMAL) failed (error " + std::to_string(GetLastError()) + ")");
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_SET_VALUE, &Key) == ERROR_SUCCESS) {
    // The size is in bytes and includes the terminator: a single comma is (1 + 1) * 2 = 4 bytes.
    RegSetValueExW(Key, L"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(Separator.c_str()),
                   static_cast<DWORD>((Separator.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(Key);
  }
  DWORD_PTR Result = 0;
  // "intl" tells running programs that the regional settings changed, so they can read them again.
  // The 5 s apply to each window, and hung ones are not waited for.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG,
                      5000, &Result);
}

TDesktopSize::TDesktopSize(int Width, int Height)
{
  // A window of this process keeps Wine's desktop, and the size given it,
  // while no program of the test's has a window.
  Keeper = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Read before the change, for the destructor to restore.
  Was = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  try {
    Set(Width, Height);
  } catch (...) {
    // No destructor runs for it: the window would keep this thread from
    // every other desktop, and fail the tests after this one.
    if (Keeper)
      DestroyWindow(Keeper);
    throw;
  }
}

TDesktopSize::~TDesktopSize()
{
  // An exception leaving a destructor would end the whole run, so a size that cannot be restored
  // is passed over. The size is put back while Keeper still holds the desktop.
  try {
    Set(static_cast<int>(Was.cx), static_cast<int>(Was.cy));
  } catch (const TDriveError&) {
  }
  if (Keeper)
    DestroyWindow(Keeper);
}

void TDesktopSize::Set(int Width, int Height)
{
  DEVMODEW Mode{};
  Mode.dmSize = sizeof Mode;
  Mode.dmPelsWidth = static_cast<DWORD>(Width);
  Mode.dmPelsHeight = static_cast<DWORD>(Height);
  // Only the members named here are taken from Mode; colour depth and refresh rate stay as they
  // are.
  Mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG Result = ChangeDisplaySettingsExW(nullptr, &Mode, nullptr, 0, nullptr);
  if (Result != DISP_CHANGE_SUCCESSFUL)
    throw TDriveError("the desktop cannot be made " + std::to_string(Width) + "x" + std::to_string(Height) +
                      " (ChangeDisplaySettingsEx: " + std::to_string(Result) + ")");
  // A successful call does not yet mean that this process sees the new size, so the metrics are
  // polled until both agree.
  if (!WaitUntil(std::chrono::seconds(10), [&] {
        return GetSystemMetrics(SM_CXSCREEN) == Width && GetSystemMetrics(SM_CYSCREEN) == Height;
      }))
    throw TDriveError("the desktop did not become " + std::to_string(Width) + "x" + std::to_string(Height));
}

TWineDesktop::TWineDesktop(const std::wstring& Name, int Width, int Height) : DesktopName(Name)
{
  // Its size where Wine's explorer reads it when it makes the desktop.
  HKEY Key = nullptr;
  const std::wstring Size = std::to_wstring(Width) + L"x" + std::to_wstring(Height);
  // The value has the form 800x600 under the desktop's name, and must be there before
  // CreateDesktopW. Key is null if creating it failed, hence the test before closing it.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &Key, nullptr) != ERROR_SUCCESS ||
      RegSetValueExW(Key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Size.c_str()),
                     static_cast<DWORD>((Size.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    if (Key)
      RegCloseKey(Key);
    throw TDriveError("cannot store the size of the desktop " + Utf8(Name));
  }
  RegCloseKey(Key);
  // The desktop to return to, noted before the thread leaves it.
  Was = GetThreadDesktop(GetCurrentThreadId());
  Desktop = CreateDesktopW(Name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!Desktop)
    throw TDriveError("cannot make the desktop " + Utf8(Name) + " (error " + std::to_string(GetLastError()) + ")");
  // A thread that owns a window cannot change its desktop.
  if (!SetThreadDesktop(Desktop)) {
    CloseDesktop(Desktop);
    throw TDriveError("cannot go to the desktop " + Utf8(Name) + " (error " + std::to_string(GetLastError()) + ")");
  }
  GetDesktopWindow();  // the desktop's window, and its size, made now
  if (GetSystemMetrics(SM_CXSCREEN) != Width || GetSystemMetrics(SM_CYSCREEN) != Height) {
    // A constructor that throws gets no destructor call, so the thread is taken back and the
    // desktop given up by hand.
    Release();
    throw TDriveError("the desktop " + Utf8(Name) + " is not " + Utf8(Size));
  }
}

TWineDesktop::~TWineDesktop() { Release(); }

// Runs from the destructor and from a failed constructor. The thread leaves the desktop before the
// handle is closed, since a desktop in use by a thread cannot be closed; the null handle makes a
// further call do nothing.
void TWineDesktop::Release() noexcept
{
  if (!Desktop)
    return;
  SetThreadDesktop(Was);
  CloseDesktop(Desktop);
  Desktop = nullptr;
  // Gone once Wine's explorer for it has ended, and with it the desktop's
  // window on the X display, which would lie over the session's desktop in
  // the next screenshot.
  WaitUntil(std::chrono::seconds(30), [&] {
    // Opening by name succeeds for as long as the desktop exists. The handle gained is closed at
    // once, or this very look would keep the desktop alive.
    const HDESK Still = OpenDesktopW(DesktopName.c_str(), 0, FALSE, DESKTOP_READOBJECTS);
    if (Still)
      CloseDesktop(Still);
    return !Still;
  });
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, KEY_SET_VALUE, &Key) == ERROR_SUCCESS) {
    RegDeleteValueW(Key, DesktopName.c_str());
    RegCloseKey(Key);
  }
}

bool SaveScreen(const std::string& UnixPath)
{
  // Wine starts a Unix program as it starts a Windows one, but knows no exit
  // status of it: the picture written says that it worked.
  const char* Display = getenv("DISPLAY");
  if (!Display)
    return false;
  const std::wstring File = WindowsPath(UnixPath);
  // A picture left from an earlier run would otherwise pass for the new one.
  DeleteFileW(File.c_str());
  // The X display is larger than any desktop a test makes: the picture is
  // the desktop this thread is on (Wine puts it at the display's corner).
  const std::wstring Size =
      std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"x" + std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
  // The crop is the desktop's size at the corner, such as 1024x768+0+0, and +repage drops the
  // offset that cropping leaves in the picture. The tool is a Unix program, so it gets the Unix
  // path, while File is the same place as Windows names it.
  std::wstring CommandLine = L"/usr/bin/import -display " + Wide(Display) + L" -window root -crop " + Size +
                             L"+0+0 +repage \"" + Wide(UnixPath) + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Info{};
  if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Info))
    return false;
  WaitForSingleObject(Info.hProcess, 30000);
  CloseHandle(Info.hThread);
  CloseHandle(Info.hProcess);
  // Written once its size stays put.
  LONGLONG Last = -1;
  return WaitUntil(30s, [&] {
    WIN32_FILE_ATTRIBUTE_DATA Data{};
    if (!GetFileAttributesExW(File.c_str(), GetFileExInfoStandard, &Data))
      return false;
    const LONGLONG Size = (static_cast<LONGLONG>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
    // Two looks in a row must find the same size above 0. With sizes 0, 4096, 9000, 9000 the
    // fourth look succeeds; the first cannot, as Last starts at -1.
    const bool Settled = Size > 0 && Size == Last;
    Last = Size;
    if (!Settled)
      Sleep(100);
    return Settled;
  });
}
