#pragma once
// Drives the program's window from another process, the way automation and
// a user's input reach it on Windows: the window found by its class and
// caption, each control by its child-window ID, texts through
// WM_SETTEXT/WM_GETTEXT, the button pressed by BM_CLICK, by WM_COMMAND, by a
// synthesized mouse click, by Space or by its accessible default action, the
// error box found as the dialog the form owns. Used by the window tests and by win32_driver.exe, which the
// installed-program test runs.
//
// The window, as every process sees it:
//   top level  class "TForm1", caption "Form1"
//   controls   TLabel N -> STATIC 100+N, TEdit N -> EDIT 200+N,
//              TButton N -> BUTTON 300+N, TMemo N -> multi-line EDIT 400+N
//   error box  a "#32770" dialog owned by the form: the program's title,
//              an error icon, the message and one OK button
//
// Every wait has a bound and throws TDriveError naming what it awaited.

#include <windows.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TDriveError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string Utf8(const std::wstring& Text);
std::wstring Wide(const std::string& Text);

// A path given in the Unix form (by CMake, under Wine) as Windows names it;
// any other path as it is.
std::wstring WindowsPath(const std::string& Path);

// The child-window IDs of the contract.
inline int LabelId(int N) { return 100 + N; }
inline int EditId(int N) { return 200 + N; }
inline int ButtonId(int N) { return 300 + N; }
inline int MemoId(int N) { return 400 + N; }
// The ID that a control's name ("Edit3") stands for; 0 for none.
int ControlId(const std::string& Name);

// The error box as the user sees it.
struct TBoxSeen {
  HWND Box = nullptr;
  std::string Title;
  std::string Text;
  HWND Icon = nullptr;           // its icon's STATIC (SS_ICON)
  std::vector<std::string> Buttons; // the captions of its buttons
  bool OwnedByForm = false;
  bool FormDisabled = false;     // modal: the form takes no input meanwhile
};

// The eight texts of a task, in the order of TTaskTexts: Supply1, Supply2,
// Need1, Need2, Cost11, Cost12, Cost21, Cost22; and the entry of each.
inline constexpr int TaskEntryNumbers[8] = {3, 4, 2, 1, 5, 6, 7, 8};
// The result labels in the order of TResultCaptions: Amount11, Amount12,
// Amount21, Amount22, TotalCost.
inline constexpr int AnswerLabelNumbers[5] = {7, 8, 9, 10, 6};

using TTask = std::vector<std::string>;    // 8 texts
using TAnswer = std::vector<std::string>;  // 5 captions

enum class TPress { BmClick, WmCommand, Mouse, Space, Accessibility };
const char* PressName(TPress Press);

class TProgramWindow {
public:
  // Starts Program (with Arguments) and waits up to Bound for its window.
  static TProgramWindow Start(const std::wstring& Program, std::chrono::milliseconds Bound);
  // The window of a program that runs already, waited for up to Bound.
  static TProgramWindow Find(std::chrono::milliseconds Bound);

  TProgramWindow(TProgramWindow&& Other) noexcept;
  TProgramWindow& operator=(TProgramWindow&&) = delete;
  TProgramWindow(const TProgramWindow&) = delete;
  ~TProgramWindow();

  HWND Form() const { return FormWindow; }
  DWORD ProcessId() const { return Pid; }
  DWORD ThreadId() const { return Tid; }
  HANDLE Process() const { return ProcessHandle; }
  bool Running() const;

  HWND Control(int Id) const;            // throws when the form has no such child
  HWND Control(const std::string& Name) const;
  std::wstring Text(HWND Window) const;  // WM_GETTEXT
  std::string TextUtf8(HWND Window) const { return Utf8(Text(Window)); }
  void SetText(HWND Window, const std::wstring& Text) const;  // WM_SETTEXT

  void EnterTask(const TTask& Task) const;
  TAnswer Answer() const;

  // Presses Button1 and returns at once; the command runs in the program.
  // Throws TDriveError when this system has no such way (Accessibility:
  // an oleacc that does no default action).
  void Press(TPress How) const;

  // A press of Button1 by a sent BM_CLICK. The button's click, and with it
  // the command, runs inside the handling of that message: it has ended
  // when the program hands the message back (the system calls this process
  // back), which is also when its error box, if any, is gone.
  class TCommand {
  public:
    bool Ended() const; // takes the program's answer, if it came
  private:
    friend class TProgramWindow;
    struct TState {
      bool Ended = false;
    };
    TState* State = nullptr; // the system's callback writes it
  };
  TCommand Click() const;
  // Click() and wait up to Bound for the command to end or show its box;
  // returns the box, if one came.
  std::optional<TBoxSeen> Solve(std::chrono::milliseconds Bound) const;

  // The visible error boxes the form owns now.
  std::vector<HWND> Boxes() const;
  TBoxSeen WaitForBox(std::chrono::milliseconds Bound) const;
  TBoxSeen ReadBox(HWND Box) const;
  // Whether the box shows the system's error icon (waiting up to Bound for
  // it to be painted); How says how it was recognised, or why not.
  bool ShowsErrorIcon(const TBoxSeen& Box, std::chrono::milliseconds Bound, std::string& How) const;
  // Presses its OK button and waits for it to go.
  void Dismiss(const TBoxSeen& Box, std::chrono::milliseconds Bound) const;

  // Waits until the program has handled what was sent and posted to it and
  // waits for input again.
  void Settle(std::chrono::milliseconds Bound) const;

  // Bounds in screen pixels; a control's relative to the form's client area.
  RECT WindowBounds() const;
  RECT ClientBounds(HWND Control) const;

  // Every thread's x87 control word set to Word (0x27F: Windows's default,
  // 53-bit precision), as the program idles. Returns how many threads.
  int SetX87ControlWord(unsigned short Word) const;

  // Keyboard and mouse input as a user gives it, to the window in front.
  void ClickAt(HWND Window) const;  // the middle of Window
  // The left button pressed at From, moved to To, let go (screen pixels).
  void Drag(POINT From, POINT To) const;
  void Key(WORD VirtualKey) const;  // brings the form to the front first
  // VirtualKey pressed while Modifier is held down (Ctrl+V: VK_CONTROL, 'V').
  void Chord(WORD Modifier, WORD VirtualKey) const;
  HWND Focus() const;               // the control with the keyboard focus
  void BringToFront() const;

  // WM_CLOSE, then waits up to Bound for the process to end; returns how
  // long it took and sets ExitCode. WindowGone: how long until the form was
  // destroyed (hidden: the event loop over); the process's end follows under
  // Wine some 2 s later, for any program.
  std::chrono::milliseconds Close(std::chrono::milliseconds Bound, DWORD& ExitCode,
                                  std::chrono::milliseconds* WindowGone = nullptr);

private:
  TProgramWindow() = default;
  bool StartedHere = false; // ended with the object, if still running
  HWND FormWindow = nullptr;
  DWORD Pid = 0;
  DWORD Tid = 0;
  HANDLE ProcessHandle = nullptr;
};

// The decimal separator of the user's regional settings, and its change as
// the Control Panel makes it: the value written, WM_SETTINGCHANGE "intl"
// sent to every top-level window.
std::wstring UserDecimalSeparator();
void SetUserDecimalSeparator(const std::wstring& Separator);

// Wine's desktop (the screen of every program of the session) made Width x
// Height, the session's display mode changed as the Display settings change
// it, for as long as the object lives; then back as it was. Throws
// TDriveError when the system refuses the size (Wine's desktop offers the
// sizes that fit its X display).
class TDesktopSize {
public:
  TDesktopSize(int Width, int Height);
  ~TDesktopSize();
  TDesktopSize(const TDesktopSize&) = delete;
  TDesktopSize& operator=(const TDesktopSize&) = delete;

private:
  void Set(int Width, int Height);
  HWND Keeper = nullptr;
  SIZE Was{};
};

// A desktop of Wine's own of Width x Height (a window of its own on the
// session's display, named Name - Wine desktop), made this thread's desktop
// for as long as the object lives: a program TProgramWindow::Start()s
// meanwhile opens its window there, and this thread finds it. Its size is
// given where wine-session gives the session's desktop its size, in the
// registry. Throws TDriveError when it cannot be made (the thread owns a
// window, or Wine makes it of another size).
class TWineDesktop {
public:
  TWineDesktop(const std::wstring& Name, int Width, int Height);
  ~TWineDesktop();
  TWineDesktop(const TWineDesktop&) = delete;
  TWineDesktop& operator=(const TWineDesktop&) = delete;

private:
  void Release() noexcept;
  std::wstring DesktopName;
  HDESK Was = nullptr;
  HDESK Desktop = nullptr;
};

// Saves the screen of this thread's desktop, as X shows it, as a PNG at
// UnixPath (under Wine, by ImageMagick's import on the session's display).
// False when it could not.
bool SaveScreen(const std::string& UnixPath);

// Sleeps in short steps until Done() or Bound has passed; true when Done().
template <class TDone>
bool WaitUntil(std::chrono::milliseconds Bound, TDone Done)
{
  const auto Until = std::chrono::steady_clock::now() + Bound;
  for (;;) {
    if (Done())
      return true;
    if (std::chrono::steady_clock::now() >= Until)
      return false;
    Sleep(5);
  }
}
