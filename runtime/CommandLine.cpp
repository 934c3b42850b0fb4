/*
 * Answers --version and --help with text for the caller to print, and picks the message language
 * from the environment. The help text follows that language; the version line is the same in both.
 */
#include "runtime/CommandLine.h"
#include "numbers/FloatingPoint.h"

#include <cstdlib>
#include <string_view>

bool RussianMessages()
{
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Name);
    // The first variable with a value decides, even against Russian: LC_ALL=C with
    // LANG=ru_RU.UTF-8 returns false. An empty one is passed over like an unset one.
    if (Value && *Value)
      return std::string_view(Value).substr(0, 2) == "ru";
  }
  return false;
}

namespace {

std::string HelpText()
{
  // The manual is named only where the program comes with one (the Debian
  // package): on Windows there is no man.
  if (RussianMessages())
    return "Использование: bread-transport [--help | --version]\n"
           "Открывает окно школьной задачи о перевозке хлеба: два склада, две школы\n"
           "и самый дешёвый план перевозок между ними.\n"
           "\n"
           "  --help     показать эту справку и выйти\n"
           "  --version  показать версию и выйти\n"
           "\n"
#ifdef BREAD_MANUAL_PAGE
           "Другие аргументы не учитываются. Подробнее: man " BREAD_MANUAL_PAGE "\n";
#else
           "Другие аргументы не учитываются.\n";
#endif
  return "Usage: bread-transport [--help | --version]\n"
         "Opens the window of a school exercise in planning bread deliveries: two\n"
         "warehouses, two schools and the cheapest plan between them.\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
#ifdef BREAD_MANUAL_PAGE
         "Any other argument is ignored. More: man " BREAD_MANUAL_PAGE "\n";
#else
         "Any other argument is ignored.\n";
#endif
}

} // namespace

std::optional<std::string> CommandLineAnswer(int ArgumentCount, const char* const* Arguments)
{
  // Index 0 is the program's own name; a null entry ends the scan even before ArgumentCount is
  // reached.
  for (int Index = 1; Index < ArgumentCount && Arguments[Index]; ++Index) {
    const std::string_view Argument = Arguments[Index];
    // The first match wins, so "--help --version" prints the help. The comparison is exact:
    // "--version=1" is ignored.
    if (Argument == "--version")
      return std::string("bread-transport " BREAD_VERSION " (") + ArithmeticName(ArithmeticInUse()) + ")\n";
    if (Argument == "--help")
      return HelpText();
  }
  return std::nullopt;
}
