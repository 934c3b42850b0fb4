#pragma once
// TScanPool: helper threads kept from one split scan to the next, so that a
// scan that lasts a few milliseconds does not spend them starting and
// joining threads. Natively a thread costs tens of microseconds; in the
// browser a pthread is a Web Worker handed out from a pool and given back
// when it ends, and a scan of a million plans on 15 threads spent some 15 ms
// joining its helpers after 3 ms of scanning.
//
// What callers rely on:
//  - Run(Helpers, Work) calls Work on the calling thread and, at the same
//    time, on at most Helpers of the pool's threads, and returns once every
//    call has returned. Work must share its work out itself (parts taken from
//    a shared counter): a helper that comes after the caller's own call has
//    returned is not given Work at all, so the caller's call must leave
//    nothing undone that it could take. Work is never called twice on one
//    thread within a Run.
//  - It returns how many helpers Work was offered to: the pool's threads, up
//    to Helpers (whether each took a part is up to Work's sharing).
//  - Threads are started when a Run asks for more than the pool has. A thread
//    that cannot be started (std::system_error: the system has none to give,
//    or the browser's fixed pool of workers is spent) leaves the pool with
//    those it has and the Run goes on with them; a later Run tries again.
//  - Each helper calls SetUp once, when it starts, before any Work: a new
//    thread does not inherit the floating-point set-up the totals depend on.
//    Nothing else runs on a helper, so the set-up stays.
//  - A helper between Runs waits on a condition variable: no CPU.
//  - An exception from Work, on any thread, is raised by Run once every call
//    has returned (the first one caught, the caller's own first).
//  - One Run at a time: a Run made while another is under way (a search on
//    another thread) calls Work on its own thread alone and returns 0.
//  - The destructor ends the helpers and joins them. No Run may be under way
//    then (long work is joined before the program ends).

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TScanPool {
public:
  // Starts a thread that runs its argument (std::thread's constructor by
  // default); throws std::system_error when none can be started.
  using TStartThread = std::function<std::thread(std::function<void()>)>;

  explicit TScanPool(void (*SetUp)() = nullptr, TStartThread StartThread = {});
  ~TScanPool();
  TScanPool(const TScanPool&) = delete;
  TScanPool& operator=(const TScanPool&) = delete;

  unsigned Run(unsigned Helpers, const std::function<void()>& Work);

  // The helpers started so far, and whether a Run is under way (for tests
  // to watch).
  unsigned Threads() const;
  bool RunUnderWay() const;

private:
  void Serve();

  void (*const SetUp)();
  const TStartThread StartThread;
  std::vector<std::thread> Helpers;  // touched only by the Run under way and the destructor

  mutable std::mutex Lock;
  std::condition_variable Wake;  // a job to join, or the end
  std::condition_variable Idle;  // the last helper in the job has left it
  bool Running = false;          // a Run is under way
  bool Ending = false;
  std::uint64_t Job = 0;         // the number of the current job
  unsigned Places = 0;           // helpers the current job may still take
  unsigned InWork = 0;           // helpers inside Work now
  const std::function<void()>* Work = nullptr;
  std::exception_ptr Failure;
};

// The pool of the cheapest-plan search's split scans (CheapestPlan.cpp): its
// helpers make the program's floating-point set-up as they start.
TScanPool& SplitScanPool();
