// What the command line answers without a window, whole, in both languages:
// --help names the manual page only where the program comes with one.

#include "numbers/Extended.h"
#include "runtime/CommandLine.h"
#include "tests/runtime/ScopedVariable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> Answer(std::vector<const char*> Arguments)
{
  Arguments.insert(Arguments.begin(), "bread-transport");
  return CommandLineAnswer(static_cast<int>(Arguments.size()), Arguments.data());
}

// The version with the arithmetic that runs: on x86 the x87 unit, which a
// true one passes the start-up check of.
#if BREAD_HARDWARE_EXTENDED
const char* const VersionLine = "bread-transport " BREAD_VERSION " (x87)\n";
#else
const char* const VersionLine = "bread-transport " BREAD_VERSION " (portable arithmetic)\n";
#endif

#ifdef _WIN32
// Windows has no man: the last line ends where the manual was named.
const char* const EnglishLastLine = "Any other argument is ignored.\n";
const char* const RussianLastLine = "Другие аргументы не учитываются.\n";
#else
const char* const EnglishLastLine = "Any other argument is ignored. More: man bread-transport\n";
const char* const RussianLastLine = "Другие аргументы не учитываются. Подробнее: man bread-transport\n";
#endif

} // namespace

TEST(CommandLineAnswer, HelpWhole)
{
  const struct {
    const char* Name;
    const char* Language;  // LC_ALL
    std::string Help;
  } Cases[] = {
      {"English", "C.UTF-8",
       std::string("Usage: bread-transport [--help | --version]\n"
                   "Opens the window of a school exercise in planning bread deliveries: two\n"
                   "warehouses, two schools and the cheapest plan between them.\n"
                   "\n"
                   "  --help     show this help and exit\n"
                   "  --version  show the version and exit\n"
                   "\n") +
           EnglishLastLine},
      {"Russian", "ru_RU.UTF-8",
       std::string("Использование: bread-transport [--help | --version]\n"
                   "Открывает окно школьной задачи о перевозке хлеба: два склада, две школы\n"
                   "и самый дешёвый план перевозок между ними.\n"
                   "\n"
                   "  --help     показать эту справку и выйти\n"
                   "  --version  показать версию и выйти\n"
                   "\n") +
           RussianLastLine},
  };
  for (const auto& Case : Cases) {
    const TScopedVariable Language("LC_ALL", Case.Language);
    EXPECT_EQ(Answer({"--help"}), Case.Help) << Case.Name;
    EXPECT_EQ(Answer({"-x", "--help", "--version"}), Case.Help) << Case.Name << ": the first of the two";
  }
}

TEST(CommandLineAnswer, VersionOrNothing)
{
  const TScopedVariable Language("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(Answer({"--version"}), VersionLine);
  EXPECT_EQ(Answer({"--version", "--help"}), VersionLine);
  EXPECT_EQ(Answer({}), std::nullopt);
  EXPECT_EQ(Answer({"--frobnicate", "-version", "task.txt"}), std::nullopt);
}
