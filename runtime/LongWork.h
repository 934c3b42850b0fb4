#pragma once
// Work that may run for more than a moment inside a command (a plan search
// over large quantities). The command hands it to RunLongWork and goes on
// when it has ended, exactly as if it had called it directly: the same
// thread of control, its errors raised from RunLongWork.
//
// Without a window the work simply runs in place. The windowed application
// installs a runner that keeps the window painting meanwhile and starts no
// other command; when the user closes the window it asks the work to stop:
// from then on LongWorkStopRequested() is true, and the work should raise
// EAbort at its next convenient point.

#include <functional>

using TLongWork = std::function<void()>;
using TLongWorkRunner = std::function<void(const TLongWork& Work)>;

void RunLongWork(const TLongWork& Work);

// Replaces the runner (an empty one restores running in place). Returns the
// previous runner.
TLongWorkRunner SetLongWorkRunner(TLongWorkRunner Runner);

// Cheap enough to poll every few thousand steps from any thread.
bool LongWorkStopRequested() noexcept;
void RequestLongWorkStop() noexcept;
void ClearLongWorkStop() noexcept;

// The processors long work may spread over: those this process may run on
// (taskset, a container's cpuset), where the system says; otherwise every
// processor of the machine. At least 1.
unsigned LongWorkProcessors() noexcept;
