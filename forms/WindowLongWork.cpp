/*
 * Runs long work on a second thread in two ways: RunLongWorkBesideWindow keeps its caller waiting
 * and pumps events meanwhile, while StartLongWork returns and posts a callback. In the first, the
 * worker reports through a TOutcome on the caller's stack, so it is joined before that function
 * returns. In the second, the thread, the callback and the gate's hold travel together into the
 * posted task. The atomics below describe the waiting runner only.
 */
#include "forms/WindowLongWork.h"
#include "forms/Backend.h"
#include "forms/Gate.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::atomic<bool> Running{false};
std::atomic<bool> Busy{false};
// Compared by address and never followed here; null while no runner waits, or when the runner was
// given no window.
std::atomic<const TForm*> StopWindow{nullptr};

// What the worker tells the window's thread.
struct TOutcome {
  std::mutex Lock;
  std::condition_variable Changed;
  std::atomic<bool> Done{false};
  std::exception_ptr Error;

  // Error is stored before Done is set, so whoever sees Done may read Error. Changing both under
  // Lock keeps a waiter from missing the notice between its test and its sleep.
  void Finish(std::exception_ptr Thrown)
  {
    {
      const std::lock_guard<std::mutex> Hold(Lock);
      Error = std::move(Thrown);
      Done = true;
    }
    Changed.notify_all();
  }

  bool WaitFor(std::chrono::milliseconds Time)
  {
    std::unique_lock<std::mutex> Hold(Lock);
    return Changed.wait_for(Hold, Time, [this] { return Done.load(); });
  }
};

} // namespace

bool LongWorkRunning() noexcept { return Running; }
bool LongWorkShowsBusy() noexcept { return Busy; }
bool LongWorkStopsOnClose(const TForm* Form) noexcept { return Running && Form && StopWindow == Form; }

void RunLongWorkBesideWindow(const TLongWork& Work, TForm* Window)
{
  TBackend& Backend = WindowBackend();
  if (Running || !Backend.CanPumpEvents()) {
    Work();  // windowless, off the window's thread or nested: run in place
    return;
  }
  // Done before the worker starts, so that it cannot wipe out a stop meant for this work.
  ClearLongWorkStop();
  Running = true;
  StopWindow = Window;
  const auto Ended = [] {
    StopWindow = nullptr;
    Running = false;
  };

  TOutcome Outcome;
  std::thread Worker;
  try {
    Worker = std::thread([&Work, &Outcome, &Backend] {
      std::exception_ptr Thrown;
      try {
        Work();
      } catch (...) {
        Thrown = std::current_exception();
      }
      Outcome.Finish(std::move(Thrown));
      // Woken only after Finish, so the pumping thread finds Done already set.
      Backend.WakeEvents();
    });
  } catch (...) {
    Ended();
    throw;
  }

  if (!Outcome.WaitFor(QuietWait)) {
    Backend.HoldInput(true);
    // QuietWait is already spent, so 100 - 20 leaves 80 ms from here.
    const auto BusyAt = std::chrono::steady_clock::now() + (BusyDelay - QuietWait);
    while (!Outcome.Done) {
      const TPumpResult Pumped =
          Backend.PumpEvents(Outcome.Done, Busy ? std::nullopt : std::optional(BusyAt));
      if (Pumped == TPumpResult::Quit) {
        // The application ends (its window closed): the work is asked to
        // stop, if the close has not asked already, and waited for below.
        if (!Outcome.Done)
          RequestLongWorkStop();
        break;
      }
      // The pump may return before the deadline, so the clock is asked again.
      if (!Busy && !Outcome.Done && std::chrono::steady_clock::now() >= BusyAt) {
        Busy = true;
        Backend.ShowBusy(true);
      }
    }
    Backend.HoldInput(false);
    if (Busy) {
      Busy = false;
      Backend.ShowBusy(false);
    }
  }
  Worker.join();
  Ended();
  if (Outcome.Error)
    std::rethrow_exception(Outcome.Error);
}

namespace {

// The asynchronous work of the moment, joined once its Done has run.
struct TAsyncWork {
  std::thread Worker;
};

} // namespace

void StartLongWork(TLongWork Work, TLongWorkDone Done)
{
  TBackend& Backend = WindowBackend();
  TCommandGate::THold Hold = CommandGate().Hold();
  if (!Backend.CanPumpEvents()) {
    std::exception_ptr Thrown;
    try {
      Work();
    } catch (...) {
      Thrown = std::current_exception();
    }
    Done(Thrown);
    return;
  }
  ClearLongWorkStop();
  // Shared by both closures, since the thread object must outlive this call.
  auto Async = std::make_shared<TAsyncWork>();
  Async->Worker = std::thread([Work = std::move(Work), Done = std::move(Done), Hold = std::move(Hold), Async,
                               &Backend]() mutable {
    std::exception_ptr Thrown;
    try {
      Work();
    } catch (...) {
      Thrown = std::current_exception();
    }
    Backend.Post([Done = std::move(Done), Hold = std::move(Hold), Async, Thrown]() mutable {
      if (Async->Worker.get_id() == std::this_thread::get_id())
        Async->Worker.detach();  // a Post that ran the task at once, on the worker
      else
        Async->Worker.join();
      Done(Thrown);
      Hold.reset();
    });
  });
}
