/*
 * Exercises the decimal separator that the number conversions share: its starting value, which
 * texts may replace it, and how it is read from the regional settings in the environment. The
 * separator is held outside the tests and outlives each of them, so both fixtures put the full
 * stop back in TearDown. The environment tests run against locales that localedef compiles into a
 * temporary folder once for the suite; where one could not be built, the checks that need it are
 * skipped. A scope object clears the locale variables, sets those a test wants and restores the
 * old values when it ends.
 */
#include "platform/Conversions.h"
#include "platform/DecimalSeparator.h"
#include "tests/platform/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using ConversionTest::Quote;

// glibc's newlocale never frees its copy of LOCPATH (some 30 bytes a call,
// and only while LOCPATH is set, which only these tests do). Without this a
// build with LeakSanitizer would fail the test over the C library.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// Runs first in its own executable, before anything has set the separator.
TEST(DecimalSeparator, IsAFullStopUntilSet)
{
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(FloatToText(2.5), "2.5");
}

class TDecimalSeparator : public ::testing::Test {
protected:
  void TearDown() override { SetDecimalSeparator("."); }
};

TEST_F(TDecimalSeparator, ConversionsUseTheOneHeldNow)
{
  // The separators include one of two bytes, so a conversion that assumed a single byte would fail
  // here. 37.5 and 0.25 are exact in binary, which is why plain equality is enough below.
  for (const char* Sep : {",", "#", "\xC2\xB7", "."}) {
    SCOPED_TRACE("separator " + Quote(Sep));
    SetDecimalSeparator(Sep);
    EXPECT_EQ(DecimalSeparator(), Sep);
    EXPECT_EQ(FloatToText(-37.5), std::string("-37") + Sep + "5");
    EXPECT_EQ(TextToDouble(std::string("37") + Sep + "5"), 37.5);
    EXPECT_TRUE(TextToExtended(std::string(Sep) + "25") == TExtended(0.25));
    // With the full stop held, "37.5" is a valid number, so the refusal is checked only for the
    // other three.
    if (std::string_view(Sep) != ".") {
      EXPECT_THROW(TextToDouble("37.5"), EConvertError);
    }
  }
}

TEST_F(TDecimalSeparator, SetAcceptsOneCharacterThatCannotBeReadAsANumber)
{
  // The last refused rows are malformed UTF-8. C0 AE spells the full stop, U+002E, in two bytes
  // where one is due; ED A0 80 would be U+D800, half of a surrogate pair; F4 90 80 80 would be
  // U+110000, one past the last code point.
  const struct {
    const char* Name;
    std::string Text;
    bool Accepted;
  } Rows[] = {
      // Name                     Text                         Accepted
      {"comma",                   ",",                         true},
      {"full stop",               ".",                         true},
      {"middle dot",              "\xC2\xB7",                  true},
      {"Arabic decimal sep",      "\xD9\xAB",                  true},
      {"one dot leader",          "\xE2\x80\xA4",              true},
      {"four-byte character",     "\xF0\x9F\x8D\x9E",          true},
      {"apostrophe",              "'",                         true},
      {"empty",                   "",                          false},
      {"two characters",          ",.",                        false},
      {"two commas",              ",,",                        false},
      {"digit zero",              "0",                         false},
      {"digit nine",              "9",                         false},
      {"plus",                    "+",                         false},
      {"minus",                   "-",                         false},
      {"space",                   " ",                         false},
      {"small e",                 "e",                         false},
      {"capital E",               "E",                         false},
      {"lead byte alone",         "\xC2",                      false},
      {"continuation alone",      "\xB7",                      false},
      {"overlong full stop",      "\xC0\xAE",                  false},
      {"surrogate",               "\xED\xA0\x80",              false},
      {"beyond U+10FFFF",         "\xF4\x90\x80\x80",          false},
      {"character and a byte",    "\xC2\xB7\xB7",              false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // No row uses "#", so finding it afterwards shows that a refused text changed nothing, and an
    // accepted one cannot pass merely because an earlier row left it there.
    SetDecimalSeparator("#");
    if (Row.Accepted) {
      EXPECT_NO_THROW(SetDecimalSeparator(Row.Text));
      EXPECT_EQ(DecimalSeparator(), Row.Text);
    } else {
      EXPECT_THROW(SetDecimalSeparator(Row.Text), std::invalid_argument);
      EXPECT_EQ(DecimalSeparator(), "#") << "a refused separator must leave the held one";
    }
  }
}

// Sets the variables that name the regional settings for one scope and puts
// the old ones back afterwards.
class TEnvironment {
public:
  TEnvironment(std::optional<std::string> Locale, std::optional<std::string> LocalePath)
  {
    // All four are cleared first, whatever the caller passes: a value inherited from the shell,
    // LC_ALL above all, would otherwise decide the result.
    for (const char* Name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
      const char* Value = std::getenv(Name);
      // The value is copied because the pointer from getenv may not survive later changes to the
      // environment. An empty optional records that the variable was unset, which is not the same
      // as set to an empty text.
      Saved.push_back({Name, Value ? std::optional<std::string>(Value) : std::nullopt});
      unsetenv(Name);
    }
    if (Locale)
      setenv("LC_ALL", Locale->c_str(), 1);
    if (LocalePath)
      setenv("LOCPATH", LocalePath->c_str(), 1);
  }
  // Restores all four names, not just the two the constructor can set, so a test may change any of
  // them directly while the object lives.
  ~TEnvironment()
  {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
    }
  }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

// Locales compiled for the test only, into a folder that LOCPATH names: this
// machine need not have any but C installed. One real locale with a comma and
// one made up with a separator no real one uses.
class TRegionalSettings : public ::testing::Test {
protected:
  static inline std::filesystem::path Folder;
  static inline bool HaveRussian = false;
  static inline bool HaveMadeUp = false;

  static void SetUpTestSuite()
  {
    // The process id keeps test processes running at the same time out of each other's folders.
    Folder = std::filesystem::temp_directory_path() / ("bread-locales-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    const std::string Quiet = " >/dev/null 2>&1";
    // Whether localedef worked shows in its output; its status also counts
    // warnings, which the made-up locale always gives.
    int Status = std::system(("localedef -i ru_RU -f UTF-8 '" + (Folder / "ru_RU.UTF-8").string() + "'" + Quiet).c_str());
    HaveRussian = std::filesystem::exists(Folder / "ru_RU.UTF-8" / "LC_NUMERIC");

    const auto Source = Folder / "xx_XX";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before localedef reads it. U+00B7 becomes the bytes C2 B7 in UTF-8, the separator the "made
    // up" row expects.
    std::ofstream(Source) << "comment_char %\nescape_char /\n"
                             "LC_CTYPE\ncopy \"en_US\"\nEND LC_CTYPE\n"
                             "LC_NUMERIC\ndecimal_point \"<U00B7>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
    Status = std::system(
        ("localedef -i '" + Source.string() + "' -f UTF-8 '" + (Folder / "xx_XX.UTF-8").string() + "'" + Quiet).c_str());
    static_cast<void>(Status);
    HaveMadeUp = std::filesystem::exists(Folder / "xx_XX.UTF-8" / "LC_NUMERIC");
  }

  static void TearDownTestSuite() { std::filesystem::remove_all(Folder); }

  void TearDown() override { SetDecimalSeparator("."); }
};

TEST_F(TRegionalSettings, SeparatorOfTheEnvironment)
{
  const struct {
    const char* Name;
    std::optional<std::string> Locale;
    const char* Separator;
    // Points to the flag of the locale a row depends on; null when the row needs none built.
    const bool* Needs;
  } Rows[] = {
      // Name                         Locale                       Separator     Needs
      {"no locale named",             std::nullopt,                ".",          nullptr},
      {"C",                           "C",                         ".",          nullptr},
      {"C.UTF-8",                     "C.UTF-8",                   ".",          nullptr},
      {"a locale this machine lacks", "qq_QQ.UTF-8",               ".",          nullptr},
      {"nonsense",                    "/../..",                    ".",          nullptr},
      {"Russian",                     "ru_RU.UTF-8",               ",",          &HaveRussian},
      {"made up",                     "xx_XX.UTF-8",               "\xC2\xB7",   &HaveMadeUp},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    if (Row.Needs && !*Row.Needs) {
      std::printf("[ SKIPPED  ] %s: localedef could not build it here\n", Row.Name);
      // Passes over this row only; GTEST_SKIP would return from the test and drop the rows after
      // it.
      continue;
    }
    // Kept as a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string ProcessLocale = std::setlocale(LC_NUMERIC, nullptr);
    TEnvironment Environment(Row.Locale, Folder.string());
    EXPECT_EQ(RegionalDecimalSeparator(), Row.Separator);
    ReadRegionalDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), Row.Separator);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), ProcessLocale) << "the process's own locale must stay";
  }
}

TEST_F(TRegionalSettings, NumericCategoryAloneDecides)
{
  if (!HaveRussian)
    GTEST_SKIP() << "localedef could not build ru_RU here";
  // LC_ALL is left unset here, since it would outrank the LC_NUMERIC set below. LANG and
  // LC_NUMERIC then disagree, so a comma can only have come from LC_NUMERIC.
  TEnvironment Environment(std::nullopt, Folder.string());
  setenv("LANG", "C", 1);
  setenv("LC_NUMERIC", "ru_RU.UTF-8", 1);
  EXPECT_EQ(RegionalDecimalSeparator(), ",");
  setenv("LC_ALL", "C", 1);  // overrides every category
  EXPECT_EQ(RegionalDecimalSeparator(), ".");
}

} // namespace
