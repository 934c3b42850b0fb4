#include "startup/DisplayCheck.h"
#include "runtime/CommandLine.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

std::filesystem::path ExecutablePath()
{
  std::error_code Error;
  std::filesystem::path Path = std::filesystem::read_symlink("/proc/self/exe", Error);
  return Error ? std::filesystem::path("bread-transport") : Path;
}

namespace {

bool Named(const char* Variable)
{
  const char* Value = std::getenv(Variable);
  return Value && *Value;
}

std::string_view Variable(const char* Name)
{
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

} // namespace

std::vector<std::string_view> PlatformsOf(std::string_view List)
{
  std::vector<std::string_view> Platforms;
  while (!List.empty()) {
    const auto End = List.find(';');
    const std::string_view Platform = List.substr(0, End);
    Platforms.push_back(Platform.substr(0, Platform.find(':')));
    List = End == std::string_view::npos ? std::string_view() : List.substr(End + 1);
  }
  return Platforms;
}

std::string WaylandDisplayName() { return Named("WAYLAND_DISPLAY") ? std::string(Variable("WAYLAND_DISPLAY")) : "wayland-0"; }

bool WaylandDisplayThere()
{
  if (Named("WAYLAND_SOCKET"))
    return true;
  const std::string Name = WaylandDisplayName();
  std::string Path;
  if (Name.front() == '/')
    Path = Name;
  else if (Named("XDG_RUNTIME_DIR"))
    Path = std::string(Variable("XDG_RUNTIME_DIR")) + "/" + Name;
  else
    return false;  // libwayland looks nowhere else
  struct stat Found {};
  return ::stat(Path.c_str(), &Found) == 0 && S_ISSOCK(Found.st_mode);
}

TWindowSystems WindowSystemsToTry()
{
  const std::string_view Asked = Variable("QT_QPA_PLATFORM");
  bool AskedWayland = false;
  bool AskedX = false;
  for (const std::string_view Platform : PlatformsOf(Asked)) {
    if (Platform.empty())
      continue;
    if (Platform.starts_with("wayland"))
      AskedWayland = true;
    else if (Platform == "xcb")
      AskedX = true;
    else
      return {};  // one that needs no display, or none Qt has: Qt's to say
  }
  const bool X = Named("DISPLAY");
  const bool WaylandSession = Variable("XDG_SESSION_TYPE") == "wayland";
  const bool Wayland = AskedWayland || (Asked.empty() && (Named("WAYLAND_DISPLAY") || WaylandSession));
  const auto NoWayland = [] {
    return Named("WAYLAND_DISPLAY")
               ? TWindowSystems{"", StartFailureError(TStartFailure::NoWaylandDisplay, WaylandDisplayName())}
               : TWindowSystems{"", StartFailureError(TStartFailure::NoDisplay)};
  };
  if (Wayland && WaylandDisplayThere()) {
    if (!Asked.empty())
      return {!AskedX && X ? std::string(Asked).append(";xcb") : "", std::nullopt};
    return {X ? "" : "wayland", std::nullopt};
  }
  if (Wayland && !AskedX && !X)
    return NoWayland();
  if (!X)
    return {"", StartFailureError(TStartFailure::NoDisplay)};
  // X alone: as Qt would choose by itself, or in place of a Wayland that is
  // not there (and of its two lines).
  return {Wayland ? "xcb" : "", std::nullopt};
}

// On Debian 12 the program has some 76 MB of address space mapped at main,
// and starts (the window shown and painted) from a limit of 108 MB on: Qt,
// its xcb plugin, the fonts, the threads' stacks. Below that Qt fails in
// turn to load its plugin, to start a thread, to allocate, to paint (a
// window that stays blank). StartAddressSpaceBytes is that 32 MB and half
// again, for what another machine maps besides (its fonts, its locales).
bool MemoryShortForStart()
{
  rlimit Limit{};
  if (::getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY)
    return false;
  std::FILE* Status = std::fopen("/proc/self/statm", "r");
  if (!Status)
    return false;
  unsigned long Pages = 0;
  const bool Read = std::fscanf(Status, "%lu", &Pages) == 1;
  std::fclose(Status);
  if (!Read)
    return false;
  const unsigned long Mapped = Pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE));
  return Limit.rlim_cur < Mapped || Limit.rlim_cur - Mapped < static_cast<unsigned long>(StartAddressSpaceBytes);
}

TStandardErrorCapture::TStandardErrorCapture()
{
  std::fflush(stderr);
  Captured = std::tmpfile();
  if (!Captured)
    return;
  Saved = ::dup(STDERR_FILENO);
  if (Saved < 0 || ::dup2(::fileno(Captured), STDERR_FILENO) < 0) {
    if (Saved >= 0)
      ::close(Saved);
    Saved = -1;
    std::fclose(std::exchange(Captured, nullptr));
  }
}

TStandardErrorCapture::~TStandardErrorCapture() { PassOn(Stop()); }

std::string TStandardErrorCapture::Stop()
{
  if (Saved < 0)
    return {};
  std::fflush(stderr);
  ::dup2(Saved, STDERR_FILENO);
  ::close(Saved);
  Saved = -1;
  std::string Text;
  std::rewind(Captured);
  char Buffer[4096];
  for (std::size_t Read; (Read = std::fread(Buffer, 1, sizeof Buffer, Captured)) > 0;)
    Text.append(Buffer, Read);
  std::fclose(std::exchange(Captured, nullptr));
  return Text;
}

void TStandardErrorCapture::PassOn(const std::string& Text)
{
  if (!Text.empty()) {
    std::fwrite(Text.data(), 1, Text.size(), stderr);
    std::fflush(stderr);
  }
}

namespace {

// The name in the first pair of double quotes after Lead in Text, or nothing.
std::optional<std::string> QuotedAfter(std::string_view Text, std::string_view Lead)
{
  const auto At = Text.find(Lead);
  if (At == std::string_view::npos)
    return std::nullopt;
  const std::string_view Rest = Text.substr(At + Lead.size());
  const auto End = Rest.find('"');
  if (End == std::string_view::npos)
    return std::nullopt;
  return std::string(Rest.substr(0, End));
}

} // namespace

bool TStartMessages::ThreadRefused(std::string_view Text)
{
  return Text.starts_with("QThread::start: Thread creation error");
}

void TStartMessages::Note(std::string_view Category, std::string_view Text)
{
  if (Category == "qt.qpa.xcb" && Text.find("could not connect to display") != std::string_view::npos)
    XUnreachable = true;
  // Qt's Wayland plugin says this one with no category at all.
  if (Text.find("Failed to create wl_display") != std::string_view::npos)
    WaylandUnreachable = true;
  if (Category != "qt.qpa.plugin")
    return;
  if (auto Missing = QuotedAfter(Text, "Could not find the Qt platform plugin \"")) {
    if (Missing->starts_with("wayland"))
      WaylandPluginMissing = true;
    else if (!PluginMissing)
      PluginMissing = std::move(Missing);
  }
  if (auto Unloaded = QuotedAfter(Text, "Could not load the Qt platform plugin \""); Unloaded && !PluginNotLoaded)
    PluginNotLoaded = std::move(Unloaded);
}

std::optional<Exception> TStartMessages::Failure(const std::string& Written) const
{
  if (XUnreachable)
    return StartFailureError(Written.empty() ? TStartFailure::NoDisplay : TStartFailure::DisplayRefused);
  if (WaylandUnreachable)
    return StartFailureError(TStartFailure::NoWaylandDisplay, WaylandDisplayName());
  if (WaylandPluginMissing)
    return StartFailureError(TStartFailure::NoWaylandPlugin);
  if (PluginMissing)
    return StartFailureError(TStartFailure::NoWindowSystem, *PluginMissing);
  if (PluginNotLoaded)
    return StartFailureError(TStartFailure::WindowSystemNotLoaded, *PluginNotLoaded);
  return std::nullopt;
}
