#pragma once
// The long work runner of the windowed application (see runtime/LongWork.h).
//
// The work runs on a worker thread; the window's thread waits for it in a
// local event loop that paints, but that eats the user's input, so no second
// command starts and no entry changes while the work runs. After BusyDelay
// the cursor shows busy (a short solve never flickers it). Closing the window
// meanwhile asks the work to stop; the runner then waits for it to end.
// Whatever the work throws is thrown again from the runner on the window's
// thread, as if the work had run in place.

#include "runtime/LongWork.h"

#include <chrono>

class QWidget;

// How long the window waits for the work before it handles any event: most
// solves end within it and behave exactly as if run in place.
inline constexpr std::chrono::milliseconds QuietWait{20};
inline constexpr std::chrono::milliseconds BusyDelay{100};

// Runs Work as described; Window is the window whose close stops it.
void RunLongWorkBesideWindow(const TLongWork& Work, QWidget* Window);

// True while a runner waits for its work.
bool LongWorkRunning() noexcept;
