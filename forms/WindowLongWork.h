#pragma once
// The long work runner of the windowed application (see runtime/LongWork.h),
// written once over the backend's hooks (forms/Backend.h: PumpEvents,
// WakeEvents, HoldInput, ShowBusy).
//
// The work runs on a worker thread. The window's thread first waits for it
// quietly for QuietWait, handling no event at all: most solves end within
// it and behave exactly as if run in place. Then it pumps the toolkit's
// events, which paints and answers other programs but holds the user's
// input back, so no second command starts and no entry changes while the
// work runs; after BusyDelay the cursor shows busy (a short solve never
// flickers it). Closing the window meanwhile asks the work to stop
// (TForm::CloseRequested), and so does the application's being asked to
// end; the runner then waits for the work. Whatever the work throws is
// thrown again from the runner on the window's thread, as if the work had
// run in place.
//
// Where the window's thread must not wait (a browser's), StartLongWork runs
// the work and calls back on the window's thread once it has ended; the
// command gate (forms/Gate.h) stays shut until then.

#include "runtime/LongWork.h"

#include <chrono>
#include <exception>
#include <functional>

class TForm;

inline constexpr std::chrono::milliseconds QuietWait{20};
inline constexpr std::chrono::milliseconds BusyDelay{100};

// Runs Work as described; Window is the window whose close stops it (may
// be null). Runs it in place when the backend cannot pump events here (no
// toolkit, another thread) or when long work already runs (nested).
void RunLongWorkBesideWindow(const TLongWork& Work, TForm* Window);

// True while a runner waits for its work.
bool LongWorkRunning() noexcept;
// True once the work has run for BusyDelay: the cursor shows busy.
bool LongWorkShowsBusy() noexcept;
// True when Form's close is to ask the running work to stop.
bool LongWorkStopsOnClose(const TForm* Form) noexcept;

// Runs Work beside the window's thread and returns at once; Done runs on
// the window's thread (TBackend::Post) when Work has ended, with what it
// threw or null. The command gate stays shut from the call until Done has
// returned. Where the backend cannot pump events Work runs in place and
// Done right after it.
using TLongWorkDone = std::function<void(std::exception_ptr Error)>;
void StartLongWork(TLongWork Work, TLongWorkDone Done);
