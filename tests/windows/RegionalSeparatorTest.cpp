// The decimal separator of Windows's regional settings: the user's "Decimal
// symbol" (HKCU\Control Panel\International\sDecimal), as the program reads
// it at start-up and again when the setting changes. Runs in the tests' own
// Wine prefix; the value found there is put back afterwards.

#include "numbers/DecimalSeparator.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace {

const wchar_t InternationalKey[] = L"Control Panel\\International";
const wchar_t DecimalValue[] = L"sDecimal";
const wchar_t OutputVariable[] = L"BREAD_REGIONAL_SEPARATOR_OUT";

std::string LastError(const char* What)
{
  return std::string(What) + " failed, error " + std::to_string(GetLastError());
}

std::optional<std::wstring> StoredDecimalSymbol()
{
  wchar_t Buffer[256] = {};
  DWORD Size = sizeof Buffer - sizeof(wchar_t);
  DWORD Type = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, InternationalKey, DecimalValue, RRF_RT_REG_SZ, &Type, Buffer, &Size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(Buffer);
}

// Stores the user's decimal symbol as a settings editor would (nothing: the
// value removed), or fails the test.
void StoreDecimalSymbol(const std::optional<std::wstring>& Symbol)
{
  HKEY Key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, InternationalKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key,
                            nullptr),
            ERROR_SUCCESS);
  LSTATUS Status = ERROR_SUCCESS;
  if (Symbol) {
    const auto Bytes = static_cast<DWORD>((Symbol->size() + 1) * sizeof(wchar_t));
    Status = RegSetValueExW(Key, DecimalValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(Symbol->c_str()), Bytes);
  } else {
    Status = RegDeleteValueW(Key, DecimalValue);
    if (Status == ERROR_FILE_NOT_FOUND)
      Status = ERROR_SUCCESS;
  }
  RegCloseKey(Key);
  ASSERT_EQ(Status, ERROR_SUCCESS) << "storing sDecimal";
}

// The prefix's own value, put back after each test.
class TUserDecimalSymbol : public ::testing::Test {
protected:
  void SetUp() override { Saved = StoredDecimalSymbol(); }
  void TearDown() override
  {
    StoreDecimalSymbol(Saved);
    SetDecimalSeparator(".");
  }

private:
  std::optional<std::wstring> Saved;
};

// What a freshly started program of this build reads: this executable once
// more, running only the child test below, which writes its
// RegionalDecimalSeparator() to a file.
std::string SeparatorReadAtStartUp()
{
  wchar_t Folder[MAX_PATH] = {};
  wchar_t OutputPath[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, Folder) == 0 || GetTempFileNameW(Folder, L"sep", 0, OutputPath) == 0) {
    ADD_FAILURE() << LastError("making a temporary file");
    return {};
  }
  wchar_t Self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, Self, MAX_PATH);
  std::wstring CommandLine = std::wstring(L"\"") + Self +
                             L"\" --gtest_filter=RegionalSettingsChild.DISABLED_WritesTheSeparatorItReads"
                             L" --gtest_also_run_disabled_tests";
  SetEnvironmentVariableW(OutputVariable, OutputPath);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  const BOOL Started = CreateProcessW(Self, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &Startup, &Process);
  SetEnvironmentVariableW(OutputVariable, nullptr);
  std::string Read;
  if (!Started) {
    ADD_FAILURE() << LastError("starting the child");
  } else {
    const DWORD Waited = WaitForSingleObject(Process.hProcess, 60000);
    DWORD ExitCode = 1;
    GetExitCodeProcess(Process.hProcess, &ExitCode);
    if (Waited != WAIT_OBJECT_0) {
      TerminateProcess(Process.hProcess, 1);
      ADD_FAILURE() << "the child did not end within 60 s";
    } else if (ExitCode != 0) {
      ADD_FAILURE() << "the child failed, exit code " << ExitCode;
    } else {
      std::ifstream In(OutputPath, std::ios::binary);
      Read.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
  }
  DeleteFileW(OutputPath);
  return Read;
}

// Runs only in the child SeparatorReadAtStartUp starts.
TEST(RegionalSettingsChild, DISABLED_WritesTheSeparatorItReads)
{
  wchar_t OutputPath[MAX_PATH] = {};
  ASSERT_NE(GetEnvironmentVariableW(OutputVariable, OutputPath, MAX_PATH), 0u) << "started by hand?";
  std::ofstream(OutputPath, std::ios::binary) << RegionalDecimalSeparator();
}

// The locale's own symbol, which counts when the user stored none.
std::string LocaleDefaultSymbol()
{
  wchar_t Wide[16] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, Wide, 16);
  char Narrow[64] = {};
  WideCharToMultiByte(CP_UTF8, 0, Wide, -1, Narrow, 64, nullptr, nullptr);
  return Narrow;
}

struct TStoredRow {
  const char* Name;
  std::optional<std::wstring> Stored;  // nothing: no value stored
  const char* Separator;               // nullptr: the locale's own
};

void PrintTo(const TStoredRow& Row, std::ostream* Out) { *Out << Row.Name; }

class TStoredSymbol : public TUserDecimalSymbol, public ::testing::WithParamInterface<TStoredRow> {};

// The symbol stored before the program starts is the one it uses; one that
// could not be a separator (see SetDecimalSeparator) gives ".", as a locale
// the machine lacks does elsewhere.
TEST_P(TStoredSymbol, IsReadAtStartUp)
{
  const TStoredRow& Row = GetParam();
  StoreDecimalSymbol(Row.Stored);
  EXPECT_EQ(SeparatorReadAtStartUp(), Row.Separator ? std::string(Row.Separator) : LocaleDefaultSymbol());
}

const TStoredRow StoredRows[] = {
    // Name                  Stored                       Separator
    {"Comma",                L",",                        ","},
    {"FullStop",             L".",                        "."},
    {"MiddleDot",            L"\u00B7",                   "\xC2\xB7"},
    {"ArabicDecimalSep",     L"\u066B",                   "\xD9\xAB"},
    {"BeyondTheBmp",         L"\U0001F35E",               "\xF0\x9F\x8D\x9E"},
    {"Empty",                L"",                         "."},
    {"TwoCharacters",        L",.",                       "."},
    {"Digit",                L"5",                        "."},
    {"Space",                L" ",                        "."},
    {"LoneSurrogate",        std::wstring(1, L'\xD800'),  "."},
    {"LongerThanAnySetting", L"abcdefghijklmnopqrstuvwxyz", "."},
    {"NoneStored",           std::nullopt,                nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, TStoredSymbol, ::testing::ValuesIn(StoredRows),
                         [](const ::testing::TestParamInfo<TStoredRow>& Info) { return Info.param.Name; });

// Regional settings change it the documented way (SetLocaleInfo, which is
// what the settings dialog calls before it announces the change): the
// running program reads the new symbol, and the C runtime's own locale is
// left as it was.
TEST_F(TUserDecimalSymbol, ChangedWhileRunningIsReadAgain)
{
  const std::string RuntimeLocale = std::setlocale(LC_NUMERIC, nullptr);
  for (const auto& [Symbol, Separator] : {std::pair{L"\u00B7", "\xC2\xB7"}, std::pair{L",", ","}, std::pair{L".", "."}}) {
    SCOPED_TRACE(Separator);
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Symbol)) << LastError("SetLocaleInfoW");
    EXPECT_EQ(RegionalDecimalSeparator(), Separator);
    ReadRegionalDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), Separator);
  }
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), RuntimeLocale) << "the C runtime's locale must stay";
}

// A change stored by another process (the settings dialog's own process, a
// group policy) and announced is read too, though the locale data this
// process loaded at its start may still hold the old symbol (Wine's does).
TEST_F(TUserDecimalSymbol, StoredWhileRunningIsReadAgain)
{
  for (const auto& [Symbol, Separator] : {std::pair{L"\u066B", "\xD9\xAB"}, std::pair{L",", ","}, std::pair{L".", "."}}) {
    SCOPED_TRACE(Separator);
    StoreDecimalSymbol(std::wstring(Symbol));
    EXPECT_EQ(RegionalDecimalSeparator(), Separator);
  }
}

} // namespace
