/*
 * Tests the decimal separator that the whole process shares: its starting value, which texts the
 * setter takes, and that the conversions follow whatever is held at the moment of the call. As the
 * held value outlives a test, the first test must run before any other sets it, and the fixtures
 * put the full stop back after each of theirs. On POSIX systems the regional tests swap the locale
 * variables through a scoped guard and point LOCPATH at a folder of locales made on first use.
 */
#include "numbers/Conversions.h"
#include "numbers/DecimalSeparator.h"
#include "tests/numbers/ConversionTestSupport.h"
#ifndef _WIN32
#include "tests/support/LocalePathLeak.h"
#include "tests/support/TestLocales.h"
#endif

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using ConversionTest::Quote;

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
  // The numbers used here are exact in binary, so plain equality is enough.
  for (const char* Sep : {",", "#", "\xC2\xB7", "."}) {
    SCOPED_TRACE("separator " + Quote(Sep));
    SetDecimalSeparator(Sep);
    EXPECT_EQ(DecimalSeparator(), Sep);
    EXPECT_EQ(FloatToText(-37.5), std::string("-37") + Sep + "5");
    EXPECT_EQ(TextToDouble(std::string("37") + Sep + "5"), 37.5);
    // No digit stands before the separator: with a comma the text is ",25" and must read as 0.25.
    EXPECT_TRUE(TextToExtended(std::string(Sep) + "25") == TExtended(0.25));
    // Under the full stop "37.5" is a valid text, so only the other three must refuse it. The
    // string_view makes this a comparison of characters; two plain pointers would compare
    // addresses.
    if (std::string_view(Sep) != ".") {
      EXPECT_THROW(TextToDouble("37.5"), EConvertError);
    }
  }
}

TEST_F(TDecimalSeparator, SetAcceptsOneCharacterThatCannotBeReadAsANumber)
{
  // The last refused rows are bytes that look like UTF-8 but are not well formed: C0 AE spells
  // U+002E in two bytes where one is enough, ED A0 80 would be the surrogate U+D800, and F4 90 80
  // 80 would be U+110000, one past the last code point.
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
    // "#" is in no row, so an accepted text must visibly replace it and a refused one must visibly
    // leave it.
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

// The regional settings of POSIX systems: the locale the environment names.
// Windows keeps them elsewhere (windows/RegionalSeparatorTest.cpp).
#ifndef _WIN32

// Sets the variables that name the regional settings for one scope and puts
// the old ones back afterwards.
class TEnvironment {
public:
  // Clears all four variables first, so that nothing from the machine running the test shows
  // through; an argument of nullopt leaves its variable unset.
  TEnvironment(std::optional<std::string> Locale, std::optional<std::string> LocalePath)
  {
    for (const char* Name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
      // The value is copied into a string at once, because the pointer from getenv may not survive
      // later changes to the environment. A missing variable is kept as nullopt, apart from one
      // that is set but empty.
      const char* Value = std::getenv(Name);
      Saved.push_back({Name, Value ? std::optional<std::string>(Value) : std::nullopt});
      unsetenv(Name);
    }
    // LC_ALL outranks LC_NUMERIC and LANG, so setting it alone is enough to name the locale.
    if (Locale)
      setenv("LC_ALL", Locale->c_str(), 1);
    if (LocalePath)
      setenv("LOCPATH", LocalePath->c_str(), 1);
  }
  // Also undoes what a test body sets by hand after construction, as long as the name is one of
  // the four saved.
  ~TEnvironment()
  {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
    }
  }
  // A copy would put the old values back a second time, possibly in the middle of another scope.
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

// One real locale with a comma and one made up with a separator no real one
// uses, made once for the whole process.
TTestLocales& Locales()
{
  static TTestLocales Made;
  // The initialiser of this static runs on the first call only; later calls just return the same
  // object.
  static const bool Once = [] {
    Made.Make("ru_RU.UTF-8", "ru_RU");
    const auto Source = Made.Folder() / "xx_XX";
    // The stream is a temporary, closed at the end of this statement, so the definition is fully
    // written before Make is given its path.
    std::ofstream(Source) << "comment_char %\nescape_char /\n"
                             "LC_CTYPE\ncopy \"en_US\"\nEND LC_CTYPE\n"
                             "LC_NUMERIC\ndecimal_point \"<U00B7>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
    Made.Make("xx_XX.UTF-8", Source.string(), {"en_US"});
    return true;
  }();
  static_cast<void>(Once);
  return Made;
}

// Skips the test when the machine cannot have the locale, fails it when it
// could but it was not made.
#define REQUIRE_LOCALE(Name)                                                  \
  do {                                                                        \
    const TLocaleState State_ = Locales().State(Name);                        \
    if (State_ == TLocaleState::NoDefinitions)                                \
      GTEST_SKIP() << Locales().Why(Name);                                    \
    ASSERT_TRUE(State_ == TLocaleState::Made) << Locales().Why(Name);        \
  } while (false)

struct TRegionalRow {
  const char* Name;
  std::optional<std::string> Locale;
  const char* Separator;
  const char* Needs;  // a locale the row makes first, or none
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TRegionalRow& Row, std::ostream* Out) { *Out << Row.Name; }

class TRegionalSettings : public ::testing::TestWithParam<TRegionalRow> {
protected:
  void TearDown() override { SetDecimalSeparator("."); }
};

TEST_P(TRegionalSettings, SeparatorOfTheEnvironment)
{
  const TRegionalRow& Row = GetParam();
  // The macro returns from the function it stands in when it skips or fails, so it has to be used
  // in the test body itself, not in a helper.
  if (Row.Needs)
    REQUIRE_LOCALE(Row.Needs);
  // Held as a string because a later setlocale call may overwrite the text the pointer refers to.
  const std::string ProcessLocale = std::setlocale(LC_NUMERIC, nullptr);
  TEnvironment Environment(Row.Locale, Locales().Folder().string());
  EXPECT_EQ(RegionalDecimalSeparator(), Row.Separator);
  // Each row starts with "." held, so the comma and middle dot rows are the ones that show the
  // separator being stored.
  ReadRegionalDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), Row.Separator);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), ProcessLocale) << "the process's own locale must stay";
}

// A locale that cannot be had, unknown or malformed, is expected to give the full stop, not an
// error.
const TRegionalRow RegionalRows[] = {
    // Name                         Locale                       Separator     Needs
    {"NoLocaleNamed",               std::nullopt,                ".",          nullptr},
    {"C",                           "C",                         ".",          nullptr},
    {"CUtf8",                       "C.UTF-8",                   ".",          nullptr},
    {"ALocaleThisMachineLacks",     "qq_QQ.UTF-8",               ".",          nullptr},
    {"Nonsense",                    "/../..",                    ".",          nullptr},
    {"Russian",                     "ru_RU.UTF-8",               ",",          "ru_RU.UTF-8"},
    {"MadeUp",                      "xx_XX.UTF-8",               "\xC2\xB7",   "xx_XX.UTF-8"},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TRegionalSettings, ::testing::ValuesIn(RegionalRows),
                         [](const ::testing::TestParamInfo<TRegionalRow>& Info) { return Info.param.Name; });

TEST(RegionalSettings, NumericCategoryAloneDecides)
{
  REQUIRE_LOCALE("ru_RU.UTF-8");
  // No locale is passed, which leaves LC_ALL unset; otherwise it would hide the two variables set
  // next.
  TEnvironment Environment(std::nullopt, Locales().Folder().string());
  setenv("LANG", "C", 1);
  // LC_NUMERIC outranks LANG, so the comma must win over the "C" set above.
  setenv("LC_NUMERIC", "ru_RU.UTF-8", 1);
  EXPECT_EQ(RegionalDecimalSeparator(), ",");
  setenv("LC_ALL", "C", 1);  // overrides every category
  EXPECT_EQ(RegionalDecimalSeparator(), ".");
}

#endif

} // namespace
