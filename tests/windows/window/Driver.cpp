// win32_driver.exe: drives the running program's window from another
// process, for scripts (the installed-program test):
//   win32_driver wait [SECONDS]     waits for the window (60 s), prints its process ID
//   win32_driver solve S1 S2 N1 N2 C11 C12 C21 C22
//                                   types the task into the entries (Supply1,
//                                   Supply2, Need1, Need2, Cost11 .. Cost22),
//                                   presses Button1 and prints the five result
//                                   captions, one a line (Amount11, Amount12,
//                                   Amount21, Amount22, TotalCost); an error
//                                   box instead: prints "box: TITLE: TEXT",
//                                   dismisses it, exits with 3
//   win32_driver texts              prints each control's ID and text
//   win32_driver close [SECONDS]    closes the window, waits for the program to
//                                   end (30 s), prints the milliseconds it took
//                                   and exits with the program's exit status
//   win32_driver shot FILE          saves the screen (Unix path; under Wine)
// Texts go out in UTF-8. Exit status 2: a step failed (the message says
// what was awaited).

#include "tests/windows/window/WindowDriver.h"

#include <windows.h>
#include <shellapi.h>  // CommandLineToArgvW

#include <cstdio>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

void Print(const std::string& Text) { std::fwrite(Text.data(), 1, Text.size(), stdout); }

std::chrono::milliseconds Seconds(const std::vector<std::string>& Arguments, std::size_t At,
                                  std::chrono::milliseconds Default)
{
  if (Arguments.size() <= At)
    return Default;
  return std::chrono::milliseconds(static_cast<long long>(std::stod(Arguments[At]) * 1000));
}

int Run(const std::vector<std::string>& Arguments)
{
  const std::string Command = Arguments.empty() ? "" : Arguments[0];
  if (Command == "wait") {
    const TProgramWindow Window = TProgramWindow::Find(Seconds(Arguments, 1, 60s));
    Print(std::to_string(Window.ProcessId()) + "\n");
    return 0;
  }
  if (Command == "solve" && Arguments.size() == 9) {
    const TProgramWindow Window = TProgramWindow::Find(60s);
    Window.EnterTask(TTask(Arguments.begin() + 1, Arguments.end()));
    if (const std::optional<TBoxSeen> Box = Window.Solve(60s)) {
      Print("box: " + Box->Title + ": " + Box->Text + "\n");
      Window.Dismiss(*Box, 30s);
      return 3;
    }
    for (const std::string& Caption : Window.Answer())
      Print(Caption + "\n");
    return 0;
  }
  if (Command == "texts") {
    const TProgramWindow Window = TProgramWindow::Find(60s);
    for (int Base : {100, 200, 300, 400})
      for (int N = 1; N <= 14; ++N)
        if (HWND Control = GetDlgItem(Window.Form(), Base + N))
          Print(std::to_string(Base + N) + " " + Window.TextUtf8(Control) + "\n");
    return 0;
  }
  if (Command == "close") {
    TProgramWindow Window = TProgramWindow::Find(60s);
    DWORD Status = 0;
    const auto Took = Window.Close(Seconds(Arguments, 1, 30s), Status);
    Print(std::to_string(Took.count()) + "\n");
    return static_cast<int>(Status);
  }
  if (Command == "shot" && Arguments.size() == 2) {
    if (!SaveScreen(Arguments[1]))
      throw TDriveError("could not save the screen to " + Arguments[1]);
    return 0;
  }
  std::fputs("usage: win32_driver wait [SECONDS] | solve S1 S2 N1 N2 C11 C12 C21 C22 | texts | close [SECONDS] | "
             "shot FILE\n",
             stderr);
  return 2;
}

} // namespace

int main()
{
  // The arguments as typed, in UTF-16, whatever the console's code page.
  int Count = 0;
  LPWSTR* Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  std::vector<std::string> Arguments;
  for (int I = 1; I < Count; ++I)
    Arguments.push_back(Utf8(Wide[I]));
  LocalFree(Wide);
  try {
    return Run(Arguments);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "win32_driver: %s\n", Error.what());
    return 2;
  }
}
