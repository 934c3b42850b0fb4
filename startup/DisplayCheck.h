#pragma once
// What the program's start on Linux knows of the display before and while
// the window system is reached, in standard C++ and POSIX only: which window
// systems to ask the toolkit for, or why none can open a window at all;
// whether the memory the start needs is there; what the libraries said while
// the toolkit tried, and the one line the user is then given.
//
//   WindowSystemsToTry()  what to give Qt for -platform, or why no window
//                         can open, from the environment alone
//   WaylandDisplayThere() whether a Wayland client would find its display
//   MemoryShortForStart() the address space left is less than a start takes
//   TStandardErrorCapture standard error held in a file while the toolkit
//                         starts (the X library writes a refusal there itself)
//   TStartMessages        the toolkit's messages meanwhile, told apart: each
//                         way of failing becomes StartFailure()'s line
//
// Every line is runtime/StartFailure.h's: Russian under a Russian locale
// (runtime/CommandLine.h's RussianMessages), English otherwise.

#include "runtime/StartFailure.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The running program's file, as the system knows it.
std::filesystem::path ExecutablePath();

// The window systems of a QT_QPA_PLATFORM list, without their options.
std::vector<std::string_view> PlatformsOf(std::string_view List);

// The Wayland display a Wayland client connects to: WAYLAND_DISPLAY, or
// "wayland-0" when that is not set; and whether it is there: a socket of
// that name in XDG_RUNTIME_DIR (or at that path, for a path), or one handed
// over in WAYLAND_SOCKET.
std::string WaylandDisplayName();
bool WaylandDisplayThere();

// What the start gives the toolkit: the window systems to try in place of
// its own choice ("" for that), or the reason no window can open.
struct TWindowSystems {
  std::string Platforms;
  std::optional<Exception> Failure;
};

// Left to itself Qt tries X alone where only X is named, but Wayland first
// where a Wayland display is named or the session says Wayland
// (XDG_SESSION_TYPE), with two lines of its own where that display is not
// there before it goes on to X; with only a Wayland display named it tries
// X; and where a Wayland asked for is not there it ends (aborting, with
// advice to reinstall the program), although X may be at hand. So, with W
// for "the Wayland display is there" (WaylandDisplayThere):
//   Wayland named or implied, W:  nothing asked for -> Qt's own where X is
//                                 named, else "wayland"; Wayland asked for
//                                 and X named -> the list, then "xcb"
//   Wayland named or implied, not W, X named  -> "xcb", nothing said
//   Wayland named or implied, not W, no X     -> fail: the Wayland display is
//                                                not there (or, none named,
//                                                there is no display)
//   X alone (asked for, or by default), no DISPLAY -> fail: no display
//   any other window system asked for        -> Qt's own business
TWindowSystems WindowSystemsToTry();

// True when the process may not grow by what a start takes (RLIMIT_AS less
// the address space in use now): Qt, its window system and fonts, the
// accessibility bridge's thread. Short of it, Qt fails in many ways, some
// of them without a word (a hang, a crash); the start says it at once.
bool MemoryShortForStart();
// The address space a start takes beyond what the program has mapped at
// main, with a margin (startup/DisplayCheck.cpp says how it was measured).
inline constexpr long StartAddressSpaceBytes = 48L << 20;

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
// them tell why it cannot go on. A display that is named but cannot be
// reached, a Wayland display without Qt's plugin for it, a window system Qt
// lacks or cannot load end the toolkit in a fatal message; a thread the
// system refused ends it in a hang. Each becomes one line of ours. Every
// other message is the toolkit's own and is passed on.
class TStartMessages {
public:
  // Notes what Text (of Category) tells of the start.
  void Note(std::string_view Category, std::string_view Text);

  // True when Text is the toolkit's word that the system refused it a
  // thread: the start cannot go on (a wait for that thread would never end).
  static bool ThreadRefused(std::string_view Text);

  // At the toolkit's fatal message: the error to end the program with, or
  // nothing when the failure is none of ours to explain. Written is what the
  // libraries wrote to standard error meanwhile: an X server that is there
  // but refuses the connection says why; one that is not there says nothing.
  std::optional<Exception> Failure(const std::string& Written) const;

private:
  bool XUnreachable = false;
  bool WaylandUnreachable = false;
  bool WaylandPluginMissing = false;
  std::optional<std::string> PluginMissing;    // a window system Qt has no plugin for
  std::optional<std::string> PluginNotLoaded;  // one whose plugin would not load
};
