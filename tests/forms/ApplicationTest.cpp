// The application object on a backend of no toolkit: the command gate as
// state (a command, its error box and its asynchronous work each keep it
// shut until they have ended), the error display, the main form, and a
// close while a command runs.

#include "forms/FormLibrary.h"
#include "forms/Gate.h"
#include "forms/WindowLongWork.h"
#include "tests/forms/FakeBackend.h"
#include "tests/forms/TestLayouts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

class ApplicationTest : public testing::Test {
protected:
  void SetUp() override
  {
    Fake().Reset();
    Fake().Layouts["TTestForm"] = BaseLayout;
    Application->Initialize();
    Application->CreateForm(Form);
  }
  void TearDown() override { Application->Shutdown(); }

  TTestForm* Form = nullptr;
};

} // namespace

TEST_F(ApplicationTest, FirstFormIsMainUntilFreed)
{
  EXPECT_EQ(Application->MainForm(), Form);
  EXPECT_EQ(Form->Owner(), static_cast<TComponent*>(Application));
  TTestForm* Second = nullptr;
  Application->CreateForm(Second);
  EXPECT_EQ(Application->MainForm(), Form);
  delete Form;
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(Application->Components().size(), 1u);
}

TEST_F(ApplicationTest, TitleIsTheBackendsUntilSet)
{
  EXPECT_EQ(Application->Title(), "fake-program");
  Application->SetTitle("bread-transport");
  Form->OnGo = [] { throw EOverflow(); };
  Fake().BoxesCloseAtOnce = true;
  Form->Go->Click();
  Application->SetTitle("fake-program");
  ASSERT_EQ(Fake().BoxesShown, 1);
}

TEST_F(ApplicationTest, RunShowsTheMainFormThenFreesAll)
{
  Application->Run();
  EXPECT_EQ(Fake().LogOf("TestForm.Show"), std::vector<std::string>{"TestForm.Show"});
  EXPECT_EQ(Fake().Calls.back(), "RunEventLoop");
  EXPECT_TRUE(Application->Components().empty());
  EXPECT_FALSE(Application->Initialized());
  EXPECT_FALSE(Fake().Started());
}

// The gate's cases, one command at a time whichever way in.
TEST_F(ApplicationTest, NoCommandStartsWhileOneRuns)
{
  int Inner = 0;
  bool ShutInside = false;
  Form->OnGo = [&] {
    ShutInside = Application->CommandRunning();
    if (Form->Clicks > 1)
      return;  // without the gate: a recursion until the stack ends
    Form->Go->Click();
    DispatchEvent(nullptr, [&](TObject*) { ++Inner; });
  };
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 1);
  EXPECT_EQ(Inner, 0);
  EXPECT_TRUE(ShutInside);
  EXPECT_FALSE(Application->CommandRunning());
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 2);
}

// The box is part of the command: released by its closing, not by the
// handler's return, so a backend whose box does not block keeps the rule.
TEST_F(ApplicationTest, TheErrorBoxKeepsTheGateShutUntilItCloses)
{
  Form->OnGo = [&] {
    if (Form->Clicks == 1)
      throw EConvertError::InvalidInteger("");
  };
  Form->Go->Click();
  ASSERT_EQ(Fake().OpenBoxes.size(), 1u);
  EXPECT_EQ(Fake().OpenBoxes.front().Text, "'' is not a valid integer value.");
  EXPECT_EQ(Fake().OpenBoxes.front().Title, "fake-program");
  EXPECT_TRUE(Application->CommandRunning());
  Form->Go->Click();
  DispatchEvent(Form->Go, [&](TObject*) { ADD_FAILURE() << "ran under the box"; });
  EXPECT_EQ(Form->Clicks, 1);
  EXPECT_EQ(Fake().BoxesShown, 1);
  Fake().CloseBox();
  EXPECT_FALSE(Application->CommandRunning());
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 2);
}

TEST_F(ApplicationTest, ErrorsAndWhatIsShown)
{
  const struct {
    const char* Name;
    std::function<void()> Throw;
    const char* Shown;  // null: no box
  } Rows[] = {
      {"platform error, full stop added", [] { throw EOverflow(); }, "Floating point overflow."},
      {"EAbort is silent", [] { throw EAbort(); }, nullptr},
      {"standard exception", [] { throw std::length_error("vector too long"); }, "vector too long."},
      {"anything else", [] { throw 42; }, "Unknown error."},
  };
  Fake().BoxesCloseAtOnce = true;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    Fake().BoxesShown = 0;
    Fake().OpenBoxes.clear();
    Fake().BoxesCloseAtOnce = false;
    Form->OnGo = Row.Throw;
    Form->Go->Click();
    if (Row.Shown) {
      ASSERT_EQ(Fake().OpenBoxes.size(), 1u);
      EXPECT_EQ(Fake().OpenBoxes.front().Text, Row.Shown);
      Fake().CloseBox();
    } else {
      EXPECT_EQ(Fake().BoxesShown, 0);
    }
    EXPECT_FALSE(Application->CommandRunning());
  }
}

TEST_F(ApplicationTest, NoCommandUnderAnotherModalWindow)
{
  Fake().Modal = [&](TObject* Sender) { return Sender == Form->Go; };
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 0);
  Fake().Modal = nullptr;
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 1);
}

TEST_F(ApplicationTest, ShowExceptionOutsideACommandShutsTheGateToo)
{
  Application->ShowException(EOverflow());
  EXPECT_TRUE(Application->CommandRunning());
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 0);
  Fake().CloseBox();
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 1);
}

// Where the backend holds a close that comes during a command, the window
// goes once the command has ended, and its work is asked to stop meanwhile;
// elsewhere at once.
TEST_F(ApplicationTest, CloseDuringACommand)
{
  for (const bool Holds : {true, false}) {
    SCOPED_TRACE(Holds ? "held" : "at once");
    Fake().HoldsCloses = Holds;
    Form->Show();
    std::vector<std::string> DuringCommand;
    Form->OnGo = [&] {
      ClearLongWorkStop();
      Form->Close();
      DuringCommand = Fake().LogOf("TestForm.Close");
      EXPECT_EQ(LongWorkStopRequested(), Holds);
    };
    Fake().Log.clear();
    Form->Go->Click();
    const std::vector<std::string> Held{"TestForm.Close"};
    const std::vector<std::string> AtOnce{"TestForm.Close", "TestForm.CloseNow"};
    EXPECT_EQ(DuringCommand, Holds ? Held : AtOnce);
    EXPECT_EQ(Fake().LogOf("TestForm.Close"), (std::vector<std::string>{"TestForm.Close", "TestForm.CloseNow"}));
    EXPECT_FALSE(Form->Visible());
  }
}

// Asynchronous long work (a backend that cannot wait in a handler): the
// gate stays shut from the start until the completion has run on the
// window's thread, and what the work threw comes with it.
TEST_F(ApplicationTest, AsynchronousWorkKeepsTheGateShutUntilItsCompletion)
{
  Fake().Pumps = true;
  std::atomic<bool> Release{false};
  std::exception_ptr Seen;
  bool Completed = false;
  Form->OnGo = [&] {
    StartLongWork(
        [&] {
          while (!Release)
            std::this_thread::yield();
          throw EOverflow();
        },
        [&](std::exception_ptr Error) {
          EXPECT_TRUE(Application->CommandRunning());
          Completed = true;
          Seen = Error;
        });
  };
  Form->Go->Click();
  EXPECT_TRUE(Application->CommandRunning());  // the handler has returned
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 1);
  Release = true;
  while (!Fake().RunPosted())
    std::this_thread::yield();
  EXPECT_TRUE(Completed);
  EXPECT_FALSE(Application->CommandRunning());
  ASSERT_TRUE(Seen);
  EXPECT_THROW(std::rethrow_exception(Seen), EOverflow);
}

TEST_F(ApplicationTest, ErrorBeforeTheToolkitGoesToTheTerminal)
{
  Application->Shutdown();
  testing::internal::CaptureStderr();
  Application->ShowException(EOverflow());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "fake-program: Floating point overflow.\n");
  EXPECT_EQ(Fake().BoxesShown, 0);
  EXPECT_FALSE(Application->CommandRunning());
  Application->Initialize();
  Application->CreateForm(Form);
}
