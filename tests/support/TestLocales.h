#pragma once
// Locales compiled for one test process alone, into a folder of its own that
// LOCPATH names, so the machine need not have generated any. localedef needs
// the definitions of the locales package (/usr/share/i18n): without them a
// locale cannot be had and the test that needs it is skipped; with them, a
// locale that cannot be made is a failure.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

enum class TLocaleState { Made, NoDefinitions, Failed };

class TTestLocales {
public:
  TTestLocales()
      : Root(std::filesystem::temp_directory_path() / ("bread-locales-" + std::to_string(getpid())))
  {
    std::filesystem::create_directories(Root);
  }
  ~TTestLocales()
  {
    std::error_code Ignored;
    std::filesystem::remove_all(Root, Ignored);
  }
  TTestLocales(const TTestLocales&) = delete;
  TTestLocales& operator=(const TTestLocales&) = delete;

  // The folder for LOCPATH.
  const std::filesystem::path& Folder() const noexcept { return Root; }

  // Compiles the definition Source (a name under /usr/share/i18n/locales, or
  // a file) in UTF-8 as the locale Name. Reads lists the package's
  // definitions that Source copies from.
  TLocaleState Make(const std::string& Name, const std::string& Source, std::initializer_list<const char*> Reads = {})
  {
    const std::filesystem::path Definitions = "/usr/share/i18n";
    bool Have = std::filesystem::exists(Definitions / "charmaps" / "UTF-8.gz") ||
                std::filesystem::exists(Definitions / "charmaps" / "UTF-8");
    if (Source.find('/') == std::string::npos)
      Have = Have && std::filesystem::exists(Definitions / "locales" / Source);
    for (const char* Read : Reads)
      Have = Have && std::filesystem::exists(Definitions / "locales" / Read);
    if (!Have)
      return States[Name] = TLocaleState::NoDefinitions;
    // Whether localedef worked shows in what it wrote; its status also counts
    // warnings, which a made-up locale always gives.
    const std::string Command = "localedef -i '" + Source + "' -f UTF-8 '" + (Root / Name).string() + "' >/dev/null 2>&1";
    static_cast<void>(std::system(Command.c_str()));
    const bool Made = std::filesystem::exists(Root / Name / "LC_NUMERIC");
    return States[Name] = Made ? TLocaleState::Made : TLocaleState::Failed;
  }

  TLocaleState State(const std::string& Name) const
  {
    const auto Found = States.find(Name);
    return Found == States.end() ? TLocaleState::Failed : Found->second;
  }

  // Why a test cannot use Name, for its skip or failure message.
  std::string Why(const std::string& Name) const
  {
    return State(Name) == TLocaleState::NoDefinitions
               ? Name + ": the locale definitions are not installed (package locales)"
               : Name + ": localedef could not make it, although the locales package is installed";
  }

private:
  std::filesystem::path Root;
  std::map<std::string, TLocaleState> States;
};
