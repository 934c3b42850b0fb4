#pragma once
// The long work runner of the windowed application (see runtime/LongWork.h).
//
// The work runs on a worker thread, set up for the totals first
// (numbers/FloatingPoint.h: a Windows thread starts at 53-bit precision);
// the window's thread waits for it in a message loop of its own that paints
// and answers other programs, but drops the user's keyboard and mouse input
// in the window, so no second command starts and no entry changes while the
// work runs. The title bar stays live: closing the window meanwhile asks the
// work to stop (the form holds the close until the command has returned:
// Forms.h). After BusyDelay the cursor shows busy (a short solve never
// flickers it). Whatever the work throws is thrown again from the runner on
// the window's thread, as if the work had run in place.

#include "runtime/LongWork.h"

#include <chrono>

// How long the window's thread waits for the work before it handles any
// message: most solves end within it and behave exactly as if run in place.
inline constexpr std::chrono::milliseconds QuietWait{20};
inline constexpr std::chrono::milliseconds BusyDelay{100};

struct HWND__;
using TWindowHandle = HWND__*;

// Runs Work as described; Window is the window whose input is held back.
void RunLongWorkBesideWindow(const TLongWork& Work, TWindowHandle Window);

// True while a runner waits for its work.
bool LongWorkRunning() noexcept;
// True once the work has run for BusyDelay: the cursor shows busy.
bool LongWorkShowsBusy() noexcept;
