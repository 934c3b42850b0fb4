// What the start makes of the environment before Qt is asked: which window
// systems Qt is given, or why no window can open (no display, a Wayland
// display that is not there, too little memory); and which of Qt's messages
// tell why it cannot go on.

#include "startup/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets the variables the start reads for one scope (nothing: unset), then
// puts back what was there.
class TEnvironment {
public:
  // The earlier value is saved only at the first Set of a name. A second Set of the same name
  // would otherwise save the test's own value and the destructor would put that back. An absent
  // value is saved as nullopt, which is not the same as an empty one.
  void Set(const char* Name, const std::optional<std::string>& Value)
  {
    if (!Saved.count(Name)) {
      const char* Before = std::getenv(Name);
      Saved[Name] = Before ? std::optional<std::string>(Before) : std::nullopt;
    }
    Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
  }
  TEnvironment() = default;
  ~TEnvironment()
  {
    // A name that was unset before is removed again rather than left empty, since code that reads
    // the environment can tell the two apart.
    for (const auto& [Name, Value] : Saved)
      Value ? setenv(Name.c_str(), Value->c_str(), 1) : unsetenv(Name.c_str());
  }
  // A copy would put the saved values back a second time, possibly over something set in between.
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

private:
  std::map<std::string, std::optional<std::string>> Saved;
};

// A runtime folder of the test's own with a Wayland display's socket in it
// ("wayland-0", bound and listening, as a compositor leaves it).
class TRuntimeFolder {
public:
  // mkdtemp replaces the six X's in the array with a unique ending, which is why Template is a
  // writable array and not a pointer to a literal. If it fails, Path stays empty, and a test can
  // check for that before it goes on.
  TRuntimeFolder()
  {
    char Template[] = "/tmp/bread-runtime-XXXXXX";
    if (mkdtemp(Template))
      Path = Template;
  }
  ~TRuntimeFolder()
  {
    // Closing a Unix socket leaves its file in the folder, so the files go with remove_all
    // afterwards. The overload with an error code is used so that a failed removal does not throw
    // out of a destructor.
    for (const int Socket : Sockets)
      close(Socket);
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  TRuntimeFolder(const TRuntimeFolder&) = delete;
  TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

  // A listening socket at Name in the folder; its path.
  std::string Listen(const std::string& Name)
  {
    const std::string At = Path + "/" + Name;
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // At most the size of sun_path less one is copied, and Address starts zeroed, so a terminating
    // zero is left even after a path that fills the field.
    At.copy(Address.sun_path, sizeof Address.sun_path - 1);
    // The descriptor is kept until the folder is destroyed, because a client can connect only
    // while the socket is open and listening. The path is returned whether or not this succeeded.
    if (Socket >= 0 && bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 &&
        listen(Socket, 1) == 0)
      Sockets.push_back(Socket);
    return At;
  }

  std::string Path;

private:
  std::vector<int> Sockets;
};

} // namespace

// Each row is one environment, and WindowSystemsToTry must answer it with a platform list for Qt,
// with a failure, or with neither, which leaves the choice to Qt. The sockets are made once and
// shared by the rows; only the variables change from row to row.
TEST(DisplayCheck, WhatQtIsGivenOrWhyNoWindowOpens)
{
  TRuntimeFolder Runtime;
  ASSERT_FALSE(Runtime.Path.empty());
  Runtime.Listen("wayland-0");
  Runtime.Listen("wayland-live");
  // A full path in WAYLAND_DISPLAY is used as it stands instead of being looked up in
  // XDG_RUNTIME_DIR, so this row's value carries the folder with it.
  const std::string Absolute = Runtime.Listen("elsewhere");
  // This folder gets no socket, for the rows where even the default name wayland-0 must not be
  // found.
  TRuntimeFolder Empty;
  const std::string NoDisplay = "cannot open the window: there is no display";
  const auto NotThere = [](const char* Name) {
    return "cannot open the window: the Wayland display '" + std::string(Name) + "' is not there";
  };
  const auto None = std::nullopt;
  const struct {
    const char* Name;
    std::optional<std::string> Display, Wayland, Platform, Session;
    // An empty list goes both with a failure and with Qt's own choice; Line tells the two apart.
    // With ":0" and a live wayland-0 the list is empty and Line is None, while with nothing named
    // the list is empty and Line is the missing display.
    const char* Platforms;
    std::optional<std::string> Line;  // the start fails before Qt, with this
    // Rows that leave this out get the shared folder, in which wayland-0 is live. It matters for a
    // Wayland session that names no display: with the shared folder the answer is "wayland", with
    // the bare one it is the failure.
    bool Bare = false;                // the runtime folder holds no socket at all
  } Rows[] = {
      {"nothing at all", None, None, None, None, "", NoDisplay},
      {"empty names are none", "", "", "", "", "", NoDisplay},
      {"X named", ":0", None, None, None, "", None},
      {"only Wayland named", None, "wayland-0", None, None, "wayland", None},
      {"only Wayland named, a path", None, Absolute, None, None, "wayland", None},
      {"both named, nothing asked for: Qt's own choice", ":0", "wayland-0", None, None, "", None},
      {"both named, Wayland not there: X alone", ":0", "nosuch-wl", None, None, "xcb", None},
      {"Wayland asked for, X named: X after it", ":0", None, "wayland", None, "wayland;xcb", None},
      {"another Wayland plugin asked for, X named", ":0", "wayland-0", "wayland-egl", None, "wayland-egl;xcb", None},
      {"Wayland with options asked for, X named", ":0", None, "wayland:nodecorations", None,
       "wayland:nodecorations;xcb", None},
      {"Wayland and X asked for", ":0", "wayland-0", "wayland;xcb", None, "", None},
      {"Wayland asked for, no X named", None, "wayland-0", "wayland", None, "", None},
      {"X asked for, nothing named", None, None, "xcb", None, "", NoDisplay},
      {"a platform needing no display", None, None, "offscreen", None, "", None},
      {"a list ending in one needing no display", None, None, "xcb;offscreen", None, "", None},
      {"a window system Qt lacks: Qt's to say", None, None, "bogus", None, "", None},
      // A Wayland display named that is not there.
      {"only Wayland named, not there", None, "nosuch-wl", None, None, "", NotThere("nosuch-wl")},
      {"only Wayland named, a path not there", None, Runtime.Path + "/gone", None, None, "",
       NotThere((Runtime.Path + "/gone").c_str())},
      {"Wayland asked for, not there, X named: X alone", ":0", "nosuch-wl", "wayland", None, "xcb", None},
      {"Wayland and X asked for, Wayland not there: X alone", ":0", "nosuch-wl", "wayland;xcb", None, "xcb", None},
      {"Wayland asked for, not there, no X", None, "nosuch-wl", "wayland", None, "", NotThere("nosuch-wl")},
      // A session that says Wayland.
      {"a Wayland session, its display there", None, "wayland-live", None, "wayland", "wayland", None},
      {"a Wayland session and X, Wayland there: Qt's own", ":0", "wayland-live", None, "wayland", "", None},
      {"a Wayland session and X, no Wayland display: X alone", ":0", None, None, "wayland", "xcb", None, true},
      {"a Wayland session and X, Wayland not there: X alone", ":0", "nosuch-wl", None, "wayland", "xcb", None},
      {"a Wayland session, no display named but wayland-0 live", None, None, None, "wayland", "wayland", None},
      {"a Wayland session, nothing named, nothing there", None, None, None, "wayland", "", NoDisplay, true},
      {"an X session with only Wayland named", None, "wayland-live", None, "x11", "wayland", None},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Built anew for each row, so the variables are put back before the next row sets its own.
    TEnvironment Environment;
    Environment.Set("LC_ALL", "C");
    Environment.Set("DISPLAY", Row.Display);
    Environment.Set("WAYLAND_DISPLAY", Row.Wayland);
    // Unset in every row, since a socket handed over counts as a display that is there whatever
    // WAYLAND_DISPLAY names, and would upset the rows where it is missing.
    Environment.Set("WAYLAND_SOCKET", None);
    Environment.Set("QT_QPA_PLATFORM", Row.Platform);
    Environment.Set("XDG_SESSION_TYPE", Row.Session);
    Environment.Set("XDG_RUNTIME_DIR", Row.Bare ? Empty.Path : Runtime.Path);
    const TWindowSystems Chosen = WindowSystemsToTry();
    EXPECT_EQ(Chosen.Platforms, Row.Platforms);
    // A missing failure becomes nullopt, so one comparison covers both whether the start fails and
    // the words it fails with.
    EXPECT_EQ(Chosen.Failure ? std::optional<std::string>(Chosen.Failure->Message()) : std::nullopt, Row.Line);
  }
}

// The answer has to come from a lookup of the name in the runtime folder, with wayland-0 as the
// name when none is given. This folder holds only wayland-1, so the row that names nothing must
// come out false.
TEST(DisplayCheck, WaylandDisplayThereWhereAClientWouldFindIt)
{
  TRuntimeFolder Runtime;
  Runtime.Listen("wayland-1");
  {
    // The block closes the stream at once and leaves an empty ordinary file, so a check that only
    // asked whether the path exists would wrongly pass that row.
    const std::ofstream Plain(Runtime.Path + "/not-a-socket");
  }
  const struct {
    const char* Name;
    // Socket goes into WAYLAND_SOCKET. When it is set, the display counts as there even though no
    // "nosuch" is in the folder.
    std::optional<std::string> Wayland, Socket, RuntimeFolder;
    bool There;
  } Rows[] = {
      {"the named socket", "wayland-1", std::nullopt, Runtime.Path, true},
      {"none named: wayland-0, not there", std::nullopt, std::nullopt, Runtime.Path, false},
      {"no runtime folder: nowhere to look", "wayland-1", std::nullopt, std::nullopt, false},
      {"a file that is no socket", "not-a-socket", std::nullopt, Runtime.Path, false},
      {"a socket handed over", "nosuch", "3", Runtime.Path, true},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TEnvironment Environment;
    Environment.Set("WAYLAND_DISPLAY", Row.Wayland);
    Environment.Set("WAYLAND_SOCKET", Row.Socket);
    Environment.Set("XDG_RUNTIME_DIR", Row.RuntimeFolder);
    EXPECT_EQ(WaylandDisplayThere(), Row.There);
  }
}

// Below what a start takes, the start says so before Qt is asked.
TEST(DisplayCheck, MemoryShortForStartUnderALimit)
{
  rlimit Before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &Before), 0);
  EXPECT_EQ(MemoryShortForStart(), false);  // ctest sets no limit
  // The first number in statm is the size of the program's whole address space in pages, which is
  // what RLIMIT_AS limits. With pages of 4096 bytes, 50000 pages make 204800000 bytes mapped.
  std::FILE* Status = std::fopen("/proc/self/statm", "r");
  ASSERT_NE(Status, nullptr);
  unsigned long Pages = 0;
  ASSERT_EQ(std::fscanf(Status, "%lu", &Pages), 1);
  std::fclose(Status);
  const rlim_t Mapped = Pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
  // again. It is put back before returning, so that the test framework does not run short of
  // memory when it reports. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  const auto Limited = [&](rlim_t Limit) {
    rlimit Soft = Before;
    Soft.rlim_cur = Limit;
    EXPECT_EQ(setrlimit(RLIMIT_AS, &Soft), 0);
    const bool Short = MemoryShortForStart();
    EXPECT_EQ(setrlimit(RLIMIT_AS, &Before), 0);
    return Short;
  };
  // The largest limit tried below is Mapped plus twice StartAddressSpaceBytes, and setrlimit
  // refuses a soft limit above the hard one.
  if (Before.rlim_max != RLIM_INFINITY && Before.rlim_max < Mapped + 2 * StartAddressSpaceBytes)
    GTEST_SKIP() << "the hard limit leaves no room to try";
  // An emulator of another CPU (qemu-user, as the cross build's tests run)
  // maps the program's memory itself: the limit set here does not hold the
  // program to what its own statm says, and the question has no answer.
  {
    // The limit leaves room for half of StartAddressSpaceBytes and the mapping asks for all of it,
    // so where the limit holds mmap must fail. A mapping that succeeds shows that the limit has no
    // effect, and the test is skipped.
    rlimit Soft = Before;
    Soft.rlim_cur = Mapped + StartAddressSpaceBytes / 2;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &Soft), 0);
    void* Grown = mmap(nullptr, StartAddressSpaceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Put back before the result is looked at, so that neither the skip message nor a failed check
    // has to be written under the limit.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &Before), 0);
    if (Grown != MAP_FAILED) {
      munmap(Grown, StartAddressSpaceBytes);
      GTEST_SKIP() << "the address space limit does not hold here (an emulator?)";
    }
  }
  // The two limits lie well to either side of one StartAddressSpaceBytes of free room, at half and
  // at twice that much, so a little memory mapped since statm was read does not change the
  // answers.
  EXPECT_TRUE(Limited(Mapped + StartAddressSpaceBytes / 2));
  EXPECT_FALSE(Limited(Mapped + 2 * StartAddressSpaceBytes));
}

TEST(DisplayCheck, QtsMessagesToldApart)
{
  const struct {
    const char* Name;
    const char* Category;
    const char* Text;
    // The first two rows give Qt's message word for word alike; only "Authorization required" here
    // turns a display that is not there into one that refused.
    const char* Written;  // what the libraries wrote meanwhile
    std::optional<std::string> Line;
  } Rows[] = {
      {"an X display nobody serves", "qt.qpa.xcb", "could not connect to display :9", "",
       "cannot open the window: there is no display"},
      {"an X server that refuses", "qt.qpa.xcb", "could not connect to display :9", "Authorization required\n",
       "cannot open the window: the display refused the connection"},
      {"a Wayland display nobody serves", "qt.qpa.wayland", "Failed to create wl_display (No such file)", "",
       "cannot open the window: the Wayland display 'wayland-bread' is not there"},
      {"... said with no category, as Qt 6.4 says it", "", "Failed to create wl_display (No such file or directory)",
       "", "cannot open the window: the Wayland display 'wayland-bread' is not there"},
      {"no Wayland plugin", "qt.qpa.plugin", "Could not find the Qt platform plugin \"wayland\" in \"\"", "",
       "cannot open the window: the display is Wayland's, and Qt's Wayland plugin (package qt6-wayland) is not "
       "installed"},
      {"a window system Qt lacks", "qt.qpa.plugin", "Could not find the Qt platform plugin \"bogus\" in \"\"", "",
       "cannot open the window: Qt has no window system 'bogus', which QT_QPA_PLATFORM names"},
      {"a plugin that does not load", "qt.qpa.plugin",
       "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.", "",
       "cannot open the window: Qt's plugin for the window system 'xcb' could not be loaded"},
      {"the right words in another category", "default", "could not connect to display :9", "", std::nullopt},
      {"nothing that explains it", "default", "something else went wrong", "", std::nullopt},
  };
  TEnvironment Environment;
  Environment.Set("LC_ALL", "C");
  // Qt's message about wl_display does not say which display it tried, so the name in the expected
  // line has to come from this variable.
  Environment.Set("WAYLAND_DISPLAY", "wayland-bread");
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // A new collector for each row, as a cause noted in one row would otherwise still explain the
    // next.
    TStartMessages Messages;
    // Noted first and in the category of the real plugin messages, so neither the category alone
    // nor simply the first message can decide the answer. In the last two rows it must not be
    // taken for a cause either.
    Messages.Note("qt.qpa.plugin", "From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed");  // noise
    Messages.Note(Row.Category, Row.Text);
    const auto Failure = Messages.Failure(Row.Written);
    EXPECT_EQ(Failure ? std::optional<std::string>(Failure->Message()) : std::nullopt, Row.Line);
  }
}

// A Wayland display that cannot be reached: Qt goes on to say that it could
// not load the plugin, which is not why.
TEST(DisplayCheck, TheFirstCauseIsTheLine)
{
  TEnvironment Environment;
  Environment.Set("LC_ALL", "C");
  Environment.Set("WAYLAND_DISPLAY", "nosuch-wl");
  TStartMessages Messages;
  Messages.Note("", "Failed to create wl_display (No such file or directory)");
  Messages.Note("qt.qpa.plugin", "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");
  // Checked first because the next line dereferences the result. Asking twice must give the same
  // answer, so Failure may not use up what was noted.
  ASSERT_TRUE(Messages.Failure(""));
  EXPECT_EQ(Messages.Failure("")->Message(), "cannot open the window: the Wayland display 'nosuch-wl' is not there");
}

// Both messages begin with QThread, so the class name is not enough; the words about creating the
// thread have to be there. The question needs no messages collected beforehand.
TEST(DisplayCheck, ARefusedThreadIsToldByItsWords)
{
  EXPECT_TRUE(TStartMessages::ThreadRefused("QThread::start: Thread creation error (Resource temporarily unavailable)"));
  EXPECT_FALSE(TStartMessages::ThreadRefused("QThread: Destroyed while thread is still running"));
}
