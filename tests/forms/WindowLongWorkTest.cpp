// The long work runner over a backend whose event pump the test drives: the
// work leaves the window's thread, the quiet wait handles no event, input
// is held and the cursor busy only while the pump runs, what the work
// throws comes back, and a close of the window, or the application's
// ending, asks the work to stop (the stop itself is watched for: the work
// ends only when asked to).

#include "forms/FormLibrary.h"
#include "forms/WindowLongWork.h"
#include "tests/forms/FakeBackend.h"
#include "tests/forms/TestLayouts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

class WindowLongWorkTest : public testing::Test {
protected:
  void SetUp() override
  {
    Fake().Reset();
    Fake().Pumps = true;
    Fake().Layouts["TTestForm"] = BaseLayout;
    Application->Initialize();
    Application->CreateForm(Form);
    Form->Show();
  }
  void TearDown() override { Application->Shutdown(); }

  TTestForm* Form = nullptr;
};

// Work that ends only once it is asked to stop, and then with EAbort, as
// the solve does; or once released. A test whose stop never comes gives up
// after a minute (GiveUpLater), so that it fails instead of hanging.
struct TStoppableWork {
  std::atomic<bool> Released{false};
  std::atomic<bool> SawStop{false};
  std::atomic<bool> Started{false};
  void operator()()
  {
    Started = true;
    while (!Released) {
      if (LongWorkStopRequested()) {
        SawStop = true;
        throw EAbort();
      }
      std::this_thread::yield();
    }
  }
  // For OnPump: releases the work once it has waited a minute for its stop.
  void GiveUpLater()
  {
    if (Started && !Since)
      Since = std::chrono::steady_clock::now();
    if (Since && std::chrono::steady_clock::now() - *Since > std::chrono::minutes(1))
      Released = true;
  }
  std::optional<std::chrono::steady_clock::time_point> Since;
};

} // namespace

TEST_F(WindowLongWorkTest, TheInstalledRunnerRunsTheWorkBeside)
{
  std::thread::id Ran;
  RunLongWork([&] { Ran = std::this_thread::get_id(); });
  EXPECT_NE(Ran, std::this_thread::get_id());
  EXPECT_FALSE(LongWorkRunning());
}

TEST_F(WindowLongWorkTest, ShortWorkPumpsNothing)
{
  RunLongWorkBesideWindow([] {}, Form);
  EXPECT_EQ(Fake().Pumped, 0);
  EXPECT_TRUE(Fake().Calls.empty() || Fake().Calls.back() == "Start");
}

TEST_F(WindowLongWorkTest, LongWorkHoldsInputAndShowsBusyWhilePumping)
{
  TStoppableWork Work;
  bool RunningMeanwhile = false;
  Fake().OnPump = [&] {
    RunningMeanwhile = LongWorkRunning();
    if (LongWorkShowsBusy())
      Work.Released = true;
    return false;
  };
  RunLongWorkBesideWindow(std::ref(Work), Form);
  EXPECT_TRUE(RunningMeanwhile);
  EXPECT_GT(Fake().Pumped, 0);
  EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"Start", "HoldInput on", "ShowBusy on", "HoldInput off",
                                                    "ShowBusy off"}));
  EXPECT_FALSE(LongWorkRunning());
  EXPECT_FALSE(LongWorkShowsBusy());
}

TEST_F(WindowLongWorkTest, ErrorsComeBackToTheCaller)
{
  for (const bool Long : {false, true}) {
    SCOPED_TRACE(Long ? "long work" : "short work");
    std::atomic<bool> Pumped{false};
    Fake().OnPump = [&] {
      Pumped = true;
      return false;
    };
    try {
      RunLongWorkBesideWindow(
          [&] {
            while (Long && !Pumped)
              std::this_thread::yield();
            throw EConvertError::InvalidFloat("1e99999");
          },
          Form);
      ADD_FAILURE() << "no error came back";
    } catch (const EConvertError& Error) {
      EXPECT_EQ(Error.Message(), "'1e99999' is not a valid floating point value");
    }
    EXPECT_FALSE(LongWorkRunning());
  }
}

// The stop is what ends the work: had the close not asked for it, the work
// would run on (and the test time out), however fast the machine.
TEST_F(WindowLongWorkTest, CloseOfTheWindowAsksTheWorkToStop)
{
  TStoppableWork Work;
  Fake().OnPump = [&] {
    if (Work.Started && Form->Visible())
      Form->Close();
    Work.GiveUpLater();
    return false;
  };
  EXPECT_THROW(RunLongWorkBesideWindow(std::ref(Work), Form), EAbort);
  EXPECT_TRUE(Work.SawStop);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(WindowLongWorkTest, CloseOfAnotherWindowDoesNot)
{
  TTestForm* Other = nullptr;
  Application->CreateForm(Other);
  Other->Show();
  TStoppableWork Work;
  bool StopAfterClose = true;
  Fake().OnPump = [&] {
    if (!Other->Visible())
      return false;
    Other->Close();
    StopAfterClose = LongWorkStopRequested();
    Work.Released = true;
    return false;
  };
  RunLongWorkBesideWindow(std::ref(Work), Form);
  EXPECT_FALSE(StopAfterClose);
  EXPECT_FALSE(Work.SawStop);
}

TEST_F(WindowLongWorkTest, QuitAsksTheWorkToStop)
{
  TStoppableWork Work;
  Fake().OnPump = [&] {
    Work.GiveUpLater();
    return Work.Started.load();
  };
  EXPECT_THROW(RunLongWorkBesideWindow(std::ref(Work), Form), EAbort);
  EXPECT_TRUE(Work.SawStop);
  EXPECT_EQ(Fake().Calls.back(), "HoldInput off");
}

TEST_F(WindowLongWorkTest, NextWorkStartsUnstopped)
{
  RequestLongWorkStop();
  bool StopSeen = true;
  RunLongWorkBesideWindow([&] { StopSeen = LongWorkStopRequested(); }, Form);
  EXPECT_FALSE(StopSeen);
}

TEST_F(WindowLongWorkTest, NestedWorkRunsInPlace)
{
  std::thread::id Outer, Inner;
  RunLongWorkBesideWindow(
      [&] {
        Outer = std::this_thread::get_id();
        RunLongWork([&] { Inner = std::this_thread::get_id(); });
      },
      Form);
  EXPECT_EQ(Inner, Outer);
}

TEST_F(WindowLongWorkTest, WithoutAPumpInPlace)
{
  Fake().Pumps = false;
  std::thread::id Ran;
  RunLongWorkBesideWindow([&] { Ran = std::this_thread::get_id(); }, Form);
  EXPECT_EQ(Ran, std::this_thread::get_id());
}
