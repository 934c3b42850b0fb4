/*
 * Decides from the environment whether a window can be opened and which platform list Qt should
 * get, then reduces a failed start to one message. PlatformsOf splits the list for both
 * environment checks. A capture redirects standard error from its construction until Stop, with
 * Saved at -1 whenever nothing is redirected. Note must see the toolkit's messages before
 * DisplayFailure is asked, since that reads only the flags Note sets and whether the captured text
 * is empty.
 */
#include "startup/DisplayCheck.h"
#include "runtime/CommandLine.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include <unistd.h>

std::filesystem::path ExecutablePath()
{
  std::error_code Error;
  std::filesystem::path Path = std::filesystem::read_symlink("/proc/self/exe", Error);
  return Error ? std::filesystem::path("bread-transport") : Path;
}

std::string NoDisplayText()
{
  return RussianMessages() ? "не удаётся открыть окно: нет дисплея" : "cannot open the window: there is no display";
}

std::string RefusedDisplayText()
{
  return RussianMessages() ? "не удаётся открыть окно: дисплей отказал в подключении"
                           : "cannot open the window: the display refused the connection";
}

std::string NoWaylandPluginText()
{
  return RussianMessages() ? "не удаётся открыть окно: дисплей Wayland, а модуль Qt для Wayland "
                             "(пакет qt6-wayland) не установлен"
                           : "cannot open the window: the display is Wayland's, and Qt's Wayland plugin "
                             "(package qt6-wayland) is not installed";
}

namespace {
bool Named(const char* Variable)
{
  const char* Value = std::getenv(Variable);
  // A variable set to an empty string counts as unset.
  return Value && *Value;
}
} // namespace

// The views point into List's own characters, so that text must outlive the result.
std::vector<std::string_view> PlatformsOf(std::string_view List)
{
  std::vector<std::string_view> Platforms;
  while (!List.empty()) {
    const auto End = List.find(';');
    const std::string_view Platform = List.substr(0, End);
    // Without a colon, find gives npos and the whole entry is kept: "xcb:a;;wayland" yields "xcb",
    // "" and "wayland".
    Platforms.push_back(Platform.substr(0, Platform.find(':')));
    List = End == std::string_view::npos ? std::string_view() : List.substr(End + 1);
  }
  return Platforms;
}

bool DisplayMissing()
{
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY"))
    return false;
  const char* Platforms = std::getenv("QT_QPA_PLATFORM");
  // One platform that needs no display is enough: "xcb;offscreen" gives false, while an unset or
  // empty list skips the loop and gives true.
  for (const std::string_view Platform : PlatformsOf(Platforms ? Platforms : ""))
    if (!Platform.empty() && Platform != "xcb" && !Platform.starts_with("wayland"))
      return false;
  return true;
}

std::string PlatformsToTry()
{
  const char* Asked = std::getenv("QT_QPA_PLATFORM");
  if (!Asked || !*Asked)
    return Named("WAYLAND_DISPLAY") && !Named("DISPLAY") ? "wayland" : "";
  bool Wayland = false;
  bool X = false;
  for (const std::string_view Platform : PlatformsOf(Asked)) {
    Wayland = Wayland || Platform.starts_with("wayland");
    X = X || Platform == "xcb";
  }
  // The list is kept whole, options included: "wayland-egl" becomes "wayland-egl;xcb".
  return Wayland && !X && Named("DISPLAY") ? std::string(Asked).append(";xcb") : "";
}

TStandardErrorCapture::TStandardErrorCapture()
{
  std::fflush(stderr);
  Captured = std::tmpfile();
  if (!Captured)
    return;
  Saved = ::dup(STDERR_FILENO);
  // On failure everything is undone, so standard error stays where it was and Stop returns an
  // empty string.
  if (Saved < 0 || ::dup2(::fileno(Captured), STDERR_FILENO) < 0) {
    if (Saved >= 0)
      ::close(Saved);
    Saved = -1;
    std::fclose(std::exchange(Captured, nullptr));
  }
}

// After an earlier Stop this writes nothing, so whoever called Stop must pass its text on.
TStandardErrorCapture::~TStandardErrorCapture() { PassOn(Stop()); }

std::string TStandardErrorCapture::Stop()
{
  if (Saved < 0)
    return {};
  // Flushed before the descriptor is put back, or buffered text would miss the file.
  std::fflush(stderr);
  ::dup2(Saved, STDERR_FILENO);
  ::close(Saved);
  Saved = -1;
  std::string Text;
  // The duplicated descriptor shares its offset with Captured, which therefore stands at the end
  // of what was written.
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

void TStartMessages::Note(std::string_view Category, std::string_view Text)
{
  if ((Category == "qt.qpa.xcb" && Text.find("could not connect to display") != std::string_view::npos) ||
      (Category == "qt.qpa.wayland" && Text.find("Failed to create wl_display") != std::string_view::npos))
    DisplayUnreachable = true;
  if (Category == "qt.qpa.plugin" && Text.find("Could not find the Qt platform plugin \"wayland") != std::string_view::npos)
    WaylandPluginMissing = true;
}

std::optional<std::string> TStartMessages::DisplayFailure(const std::string& Written) const
{
  // Checked first, so an unreachable display outranks a missing plugin when both were noted.
  if (DisplayUnreachable)
    return Written.empty() ? NoDisplayText() : RefusedDisplayText();
  if (WaylandPluginMissing)
    return NoWaylandPluginText();
  return std::nullopt;
}
