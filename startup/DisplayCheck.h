#pragma once
// What the program's start on Linux knows of the display before and while
// the window system is reached, in standard C++ and POSIX only: whether one
// is named at all, which window systems to ask the toolkit for, what the
// libraries said while it tried, and the one line the user is then given.
//
//   DisplayMissing()   nothing to open a window on: say so, no toolkit needed
//   PlatformsToTry()   what to give Qt for -platform, or "" for its own choice
//   TStandardErrorCapture  standard error held in a file while the toolkit
//                      starts (the X library writes a refusal there itself)
//   TStartMessages     the toolkit's messages meanwhile, told apart: a
//                      display that cannot be reached or a Wayland display
//                      without its plugin become DisplayFailure()'s line
//
// The lines are Russian under a Russian locale (runtime/CommandLine.h's
// RussianMessages), English otherwise.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The running program's file, as the system knows it.
std::filesystem::path ExecutablePath();

std::string NoDisplayText();
std::string RefusedDisplayText();
std::string NoWaylandPluginText();

// The window systems of a QT_QPA_PLATFORM list, without their options.
std::vector<std::string_view> PlatformsOf(std::string_view List);

// True when the window system asked for (QT_QPA_PLATFORM, a list, or X by
// default) needs a display and the environment names none.
bool DisplayMissing();

// The window systems to give the toolkit in place of what it would choose
// itself, or "" for its own choice. Left to itself Qt tries X alone unless
// told otherwise, though the one display named may be a Wayland display; and
// a Wayland asked for (as sway and Hyprland users ask in QT_QPA_PLATFORM)
// without Qt's Wayland plugin ends Qt, although X is at hand. So:
//   only WAYLAND_DISPLAY named, nothing asked for  -> "wayland"
//   Wayland asked for, not X, and DISPLAY named     -> the list, then "xcb"
std::string PlatformsToTry();

// While it lives, what the process writes to its standard error (the file,
// not only std::cerr) goes to a file of its own. Stop() puts standard error
// back and returns what was written meanwhile; the destructor passes it on.
class TStandardErrorCapture {
public:
  TStandardErrorCapture();
  ~TStandardErrorCapture();
  TStandardErrorCapture(const TStandardErrorCapture&) = delete;
  TStandardErrorCapture& operator=(const TStandardErrorCapture&) = delete;

  std::string Stop();
  // Writes Text to standard error as it stands.
  static void PassOn(const std::string& Text);

private:
  std::FILE* Captured = nullptr;
  int Saved = -1;
};

// The toolkit's messages while it starts, by category and text: which of
// them tell that the display cannot be had. A display that is named but
// cannot be reached, or a Wayland display without Qt's plugin for it, ends
// the toolkit in a fatal message; those become one line of ours. Every other
// message is the toolkit's own and is passed on.
class TStartMessages {
public:
  // Notes what Text (of Category) tells of the display.
  void Note(std::string_view Category, std::string_view Text);

  // At the toolkit's fatal message: the line to end the program with, or
  // nothing when the failure is none of ours to explain. Written is what the
  // libraries wrote to standard error meanwhile: an X server that is there
  // but refuses the connection says why; one that is not there says nothing.
  std::optional<std::string> DisplayFailure(const std::string& Written) const;

private:
  bool DisplayUnreachable = false;
  bool WaylandPluginMissing = false;
};
