// What the start makes of the environment before Qt is asked: whether a
// display is named at all, which window systems Qt is given, and which of
// Qt's messages mean the display cannot be had.

#include "startup/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// Sets the three variables for one scope (nothing: unset), then puts back
// what was there.
class TDisplayEnvironment {
public:
  TDisplayEnvironment(std::optional<std::string> Display, std::optional<std::string> Wayland,
                      std::optional<std::string> Platform)
  {
    Set("DISPLAY", Display);
    Set("WAYLAND_DISPLAY", Wayland);
    Set("QT_QPA_PLATFORM", Platform);
  }
  ~TDisplayEnvironment()
  {
    for (const auto& [Name, Value] : Saved)
      Value ? setenv(Name.c_str(), Value->c_str(), 1) : unsetenv(Name.c_str());
  }
  TDisplayEnvironment(const TDisplayEnvironment&) = delete;
  TDisplayEnvironment& operator=(const TDisplayEnvironment&) = delete;

private:
  void Set(const char* Name, const std::optional<std::string>& Value)
  {
    const char* Before = std::getenv(Name);
    Saved[Name] = Before ? std::optional<std::string>(Before) : std::nullopt;
    Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
  }
  std::map<std::string, std::optional<std::string>> Saved;
};

} // namespace

TEST(DisplayCheck, WhatQtIsGivenAndWhetherADisplayIsNamed)
{
  const auto None = std::nullopt;
  const struct {
    const char* Name;
    std::optional<std::string> Display, Wayland, Platform;
    const char* Platforms;  // PlatformsToTry
    bool Missing;           // DisplayMissing
  } Rows[] = {
      {"nothing at all", None, None, None, "", true},
      {"empty names are none", "", "", "", "", true},
      {"X named", ":0", None, None, "", false},
      {"only Wayland named", None, "wayland-0", None, "wayland", false},
      {"both named, nothing asked for: Qt's own choice", ":0", "wayland-0", None, "", false},
      {"Wayland asked for, X named: X after it", ":0", None, "wayland", "wayland;xcb", false},
      {"another Wayland plugin asked for, X named", ":0", "wayland-0", "wayland-egl", "wayland-egl;xcb", false},
      {"Wayland with options asked for, X named", ":0", None, "wayland:nodecorations", "wayland:nodecorations;xcb",
       false},
      {"Wayland and X asked for", ":0", "wayland-0", "wayland;xcb", "", false},
      {"Wayland asked for, no X named", None, "wayland-0", "wayland", "", false},
      {"X asked for, nothing named", None, None, "xcb", "", true},
      {"a platform needing no display", None, None, "offscreen", "", false},
      {"a list ending in one needing no display", None, None, "xcb;offscreen", "", false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const TDisplayEnvironment Environment(Row.Display, Row.Wayland, Row.Platform);
    EXPECT_EQ(PlatformsToTry(), Row.Platforms);
    EXPECT_EQ(DisplayMissing(), Row.Missing);
  }
}

TEST(DisplayCheck, QtsMessagesToldApart)
{
  const struct {
    const char* Name;
    const char* Category;
    const char* Text;
    const char* Written;  // what the libraries wrote meanwhile
    std::optional<std::string> Line;
  } Rows[] = {
      {"an X display nobody serves", "qt.qpa.xcb", "could not connect to display :9", "",
       "cannot open the window: there is no display"},
      {"an X server that refuses", "qt.qpa.xcb", "could not connect to display :9", "Authorization required\n",
       "cannot open the window: the display refused the connection"},
      {"a Wayland display nobody serves", "qt.qpa.wayland", "Failed to create wl_display (No such file)", "",
       "cannot open the window: there is no display"},
      {"no Wayland plugin", "qt.qpa.plugin", "Could not find the Qt platform plugin \"wayland\" in \"\"", "",
       "cannot open the window: the display is Wayland's, and Qt's Wayland plugin (package qt6-wayland) is not "
       "installed"},
      {"another plugin missing is Qt's own business", "qt.qpa.plugin",
       "Could not find the Qt platform plugin \"eglfs\" in \"\"", "", std::nullopt},
      {"the right words in another category", "default", "could not connect to display :9", "", std::nullopt},
  };
  setenv("LC_ALL", "C", 1);
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TStartMessages Messages;
    Messages.Note("qt.qpa.plugin", "From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed");  // noise
    Messages.Note(Row.Category, Row.Text);
    EXPECT_EQ(Messages.DisplayFailure(Row.Written), Row.Line);
  }
  unsetenv("LC_ALL");
}
