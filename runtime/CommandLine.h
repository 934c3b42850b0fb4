#pragma once
// The program's command line and the language of the lines it writes
// without a window. Standard C++ only: every window backend shares them.
//
// The program is a window; what a Debian program answers anyway it answers
// on standard output before any window system is asked for:
//   --version  "bread-transport <version> (<arithmetic>)", the arithmetic
//              that the totals run in: "x87" or "portable arithmetic"
//   --help     what the program is, these two options, and the manual page
//              where there is one (not on Windows)
// Any other argument is ignored, and the window opens as without one.

#include <optional>
#include <string>

// True when the program's messages are to be Russian: the language the C
// library would choose, from LC_ALL, else LC_MESSAGES, else LANG (the first
// that is set and not empty), is "ru". The locale need not be installed.
bool RussianMessages();

// The text to print and exit with status 0 for, instead of opening the
// window: for the first argument (after the program's own name) that is
// --version or --help; nothing when no argument is either.
std::optional<std::string> CommandLineAnswer(int ArgumentCount, const char* const* Arguments);
