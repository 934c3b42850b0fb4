#pragma once
// TJoiningThread: a thread that is joined when it goes out of scope, as
// std::jthread is (without the stop token: long work polls
// LongWorkStopRequested instead). Ours because the WebAssembly build's
// library (libc++ 13, with emscripten 3.1.6) has no std::jthread yet.

#include <concepts>
#include <thread>
#include <type_traits>
#include <utility>

class TJoiningThread {
public:
  // Starts Function on a new thread; throws std::system_error when the
  // system has none to give.
  template <class TFunction>
    requires(!std::same_as<std::remove_cvref_t<TFunction>, TJoiningThread>)
  explicit TJoiningThread(TFunction&& Function) : Thread(std::forward<TFunction>(Function))
  {
  }
  TJoiningThread(TJoiningThread&&) noexcept = default;
  TJoiningThread& operator=(TJoiningThread&&) = delete;
  ~TJoiningThread()
  {
    if (Thread.joinable())
      Thread.join();
  }

private:
  std::thread Thread;
};
