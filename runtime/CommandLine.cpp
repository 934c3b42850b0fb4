#include "runtime/CommandLine.h"
#include "numbers/FloatingPoint.h"

#include <cstdlib>
#include <string_view>

bool RussianMessages()
{
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Name);
    if (Value && *Value)
      return std::string_view(Value).substr(0, 2) == "ru";
  }
  return false;
}

namespace {

std::string HelpText()
{
  if (RussianMessages())
    return "Использование: bread-transport [--help | --version]\n"
           "Открывает окно школьной задачи о перевозке хлеба: два склада, две школы\n"
           "и самый дешёвый план перевозок между ними.\n"
           "\n"
           "  --help     показать эту справку и выйти\n"
           "  --version  показать версию и выйти\n"
           "\n"
           "Другие аргументы не учитываются. Подробнее: man bread-transport\n";
  return "Usage: bread-transport [--help | --version]\n"
         "Opens the window of a school exercise in planning bread deliveries: two\n"
         "warehouses, two schools and the cheapest plan between them.\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Any other argument is ignored. More: man bread-transport\n";
}

} // namespace

std::optional<std::string> CommandLineAnswer(int ArgumentCount, const char* const* Arguments)
{
  for (int Index = 1; Index < ArgumentCount && Arguments[Index]; ++Index) {
    const std::string_view Argument = Arguments[Index];
    if (Argument == "--version")
      return std::string("bread-transport " BREAD_VERSION " (") + ArithmeticName(ArithmeticInUse()) + ")\n";
    if (Argument == "--help")
      return HelpText();
  }
  return std::nullopt;
}
