// The line each failed start ends with, whole, in both languages; and the
// environment's text quoted in it kept to that one line.

#include "runtime/StartFailure.h"
#include "tests/runtime/ScopedVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the cases compare is the text as displayed, closing full stop included, not the error's
// bare Message(). Both steps run inside one call, so the language set by the caller holds for the
// making of the error and for its display.
std::string Line(TStartFailure Why, std::string_view Named = {})
{
  return ErrorDisplayText(StartFailureError(Why, Named));
}

} // namespace

TEST(StartFailureError, EveryFailureInEachLanguage)
{
  // Named is empty for the failures whose sentence quotes nothing; the others must show it in the
  // quotes of the language, 'xcb' in English and «xcb» in Russian.
  const struct {
    TStartFailure Why;
    const char* Named;
    const char* English;
    const char* Russian;
  } Cases[] = {
      {TStartFailure::NoDisplay, "", "cannot open the window: there is no display.",
       "не удаётся открыть окно: нет дисплея."},
      {TStartFailure::DisplayRefused, "", "cannot open the window: the display refused the connection.",
       "не удаётся открыть окно: дисплей отказал в подключении."},
      {TStartFailure::NoWaylandDisplay, "nosuch-wl", "cannot open the window: the Wayland display 'nosuch-wl' is not there.",
       "не удаётся открыть окно: дисплея Wayland «nosuch-wl» нет."},
      {TStartFailure::NoWaylandPlugin, "",
       "cannot open the window: the display is Wayland's, and Qt's Wayland plugin (package qt6-wayland) is not "
       "installed.",
       "не удаётся открыть окно: дисплей Wayland, а модуль Qt для Wayland (пакет qt6-wayland) не установлен."},
      {TStartFailure::NoWindowSystem, "bogus",
       "cannot open the window: Qt has no window system 'bogus', which QT_QPA_PLATFORM names.",
       "не удаётся открыть окно: у Qt нет оконной системы «bogus», названной в QT_QPA_PLATFORM."},
      {TStartFailure::WindowSystemNotLoaded, "xcb",
       "cannot open the window: Qt's plugin for the window system 'xcb' could not be loaded.",
       "не удаётся открыть окно: модуль Qt для оконной системы «xcb» не загрузился."},
      {TStartFailure::OutOfMemory, "", "cannot open the window: not enough memory.",
       "не удаётся открыть окно: не хватает памяти."},
      {TStartFailure::NoThread, "", "cannot open the window: the system refused to start a thread.",
       "не удаётся открыть окно: система не дала запустить поток."},
  };
  for (const auto& Case : Cases) {
    {
      // Each language has a block of its own, so LC_ALL is back to what it was before the next one
      // is set.
      const TScopedVariable Language("LC_ALL", "C.UTF-8");
      EXPECT_EQ(Line(Case.Why, Case.Named), Case.English);
    }
    {
      const TScopedVariable Language("LC_ALL", "ru_RU.UTF-8");
      EXPECT_EQ(Line(Case.Why, Case.Named), Case.Russian);
    }
  }
}

// A display's or a window system's name comes from the environment: what it
// holds cannot break the line, hide in it, or turn it around.
TEST(StartFailureError, NamedTextStaysOnOneLine)
{
  const TScopedVariable Language("LC_ALL", "C.UTF-8");
  // Control characters come out as a visible code, so a line feed turns into the eight characters
  // <U+000A>. Right-to-left letters stay as they are but stand between U+2068 and U+2069, which
  // isolate their direction from the rest of the sentence.
  const struct {
    const char* Name;
    std::string Named;
    std::string Shown;  // between the quotes
  } Cases[] = {
      {"a line feed", "wayland-0\nrm -rf", "wayland-0<U+000A>rm -rf"},
      {"an escape of a terminal", "\x1B[2Jx", "<U+001B>[2Jx"},
      {"right-to-left letters", "\u05D0\u05D1", "\u2068\u05D0\u05D1\u2069"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Line(TStartFailure::NoWaylandDisplay, Case.Named),
              "cannot open the window: the Wayland display '" + Case.Shown + "' is not there.")
        << Case.Name;
  // The bound is in bytes and covers the whole sentence, so nearly all of the 100000 letters have
  // to go. The ellipsis with a space on each side marks the place of the cut.
  const std::string Long = Line(TStartFailure::NoWindowSystem, std::string(100000, 'x'));
  EXPECT_LT(Long.size(), 400u);
  EXPECT_NE(Long.find(" \u2026 "), std::string::npos);
  EXPECT_EQ(Long.find('\n'), std::string::npos);
}
