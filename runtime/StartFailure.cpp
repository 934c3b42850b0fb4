/*
 * Turns a reason for a failed start into an error worded in English or Russian. Each reason picks
 * a pair of wordings; those that quote a name from the environment pass it through Quoting, which
 * also records where the name lies in the message, and the others go through Plain.
 */
#include "runtime/StartFailure.h"
#include "runtime/CommandLine.h"

#include <string>

namespace {

// Holds bare pointers, so both texts must outlive it; the string literals used here last for the
// whole program.
struct TWording {
  const char* English;
  const char* Russian;
};

// Before, and after, the quoted name; a wording without a name has no After.
struct TQuotedWording {
  TWording Before;
  TWording After;
};

// The quotation marks belong to the wordings, not to Named, so an empty Named leaves an empty pair
// of quotes.
Exception Quoting(const TQuotedWording& Wording, std::string_view Named)
{
  // Asked once, so that both halves come out in the same language.
  const bool Russian = RussianMessages();
  std::string Message = Russian ? Wording.Before.Russian : Wording.Before.English;
  // Counted in bytes, not characters. For the English NoWaylandDisplay with "wayland-9" the text
  // before the name is 45 bytes long, so the span passed on is {45, 9}.
  const std::size_t Start = Message.size();
  Message.append(Named).append(Russian ? Wording.After.Russian : Wording.After.English);
  return Exception(std::move(Message), {Start, Named.size()});
}

Exception Plain(const TWording& Wording) { return Exception(RussianMessages() ? Wording.Russian : Wording.English); }

} // namespace

Exception StartFailureError(TStartFailure Why, std::string_view Named)
{
  // There is no default label, so a compiler can warn when a new reason lacks a case.
  switch (Why) {
  case TStartFailure::NoDisplay:
    return Plain({"cannot open the window: there is no display", "не удаётся открыть окно: нет дисплея"});
  case TStartFailure::DisplayRefused:
    return Plain({"cannot open the window: the display refused the connection",
                  "не удаётся открыть окно: дисплей отказал в подключении"});
  case TStartFailure::NoWaylandDisplay:
    return Quoting({{"cannot open the window: the Wayland display '", "не удаётся открыть окно: дисплея Wayland «"},
                    {"' is not there", "» нет"}},
                   Named);
  case TStartFailure::NoWaylandPlugin:
    return Plain({"cannot open the window: the display is Wayland's, and Qt's Wayland plugin "
                  "(package qt6-wayland) is not installed",
                  "не удаётся открыть окно: дисплей Wayland, а модуль Qt для Wayland "
                  "(пакет qt6-wayland) не установлен"});
  case TStartFailure::NoWindowSystem:
    return Quoting({{"cannot open the window: Qt has no window system '", "не удаётся открыть окно: у Qt нет оконной системы «"},
                    {"', which QT_QPA_PLATFORM names", "», названной в QT_QPA_PLATFORM"}},
                   Named);
  case TStartFailure::WindowSystemNotLoaded:
    return Quoting({{"cannot open the window: Qt's plugin for the window system '",
                     "не удаётся открыть окно: модуль Qt для оконной системы «"},
                    {"' could not be loaded", "» не загрузился"}},
                   Named);
  case TStartFailure::OutOfMemory:
    return Plain({"cannot open the window: not enough memory", "не удаётся открыть окно: не хватает памяти"});
  case TStartFailure::NoThread:
    return Plain({"cannot open the window: the system refused to start a thread",
                  "не удаётся открыть окно: система не дала запустить поток"});
  }
  // Reached only by a value outside the listed reasons.
  return Plain({"cannot open the window", "не удаётся открыть окно"});
}
