#include "numbers/DecimalSeparator.h"
#include "text/Utf8.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <stdexcept>

namespace {

std::string& HeldSeparator()
{
  static std::string Separator = ".";
  return Separator;
}

// Exactly one well-formed UTF-8 character (shortest form, no surrogate, at
// most U+10FFFF).
bool IsOneCharacter(std::string_view Text)
{
  const TUtf8Character First = FirstUtf8Character(Text);
  return First.WellFormed && First.Length == Text.size();
}

// A separator that could also be read as part of a number would make some
// texts mean two things.
bool IsUsableSeparator(std::string_view Text)
{
  if (!IsOneCharacter(Text))
    return false;
  const char C = Text[0];
  return !(C >= '0' && C <= '9') && C != '+' && C != '-' && C != ' ' && C != 'e' && C != 'E';
}

} // namespace

const std::string& DecimalSeparator() { return HeldSeparator(); }

void SetDecimalSeparator(std::string_view Separator)
{
  if (!IsUsableSeparator(Separator))
    throw std::invalid_argument("a decimal separator must be one character that cannot be part of a number");
  HeldSeparator().assign(Separator);
}

#ifdef _WIN32

// On Windows the regional settings are the user's (Control Panel, Region:
// "Decimal symbol", HKCU\Control Panel\International\sDecimal), not the C
// runtime's locale, which stays "C" whatever the user chose.
namespace {

// The separator in Wide (Length UTF-16 units), or "" when it is none. A lone
// surrogate (the setting is free text) is no character at all.
std::string UsableSeparator(const wchar_t* Wide, int Length)
{
  if (Length <= 0)
    return "";
  char Narrow[64] = {};
  const int NarrowLength = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Wide, Length, Narrow, 64, nullptr, nullptr);
  if (NarrowLength <= 0)
    return "";
  std::string Separator(Narrow, static_cast<std::size_t>(NarrowLength));
  return IsUsableSeparator(Separator) ? Separator : "";
}

} // namespace

std::string RegionalDecimalSeparator()
{
  // The value as the Region settings store it, read as it stands now: a
  // process's locale data may keep what it had at the process's start
  // (Wine's does, for a change made by another process), and a change
  // announced by WM_SETTINGCHANGE "intl" would go unseen.
  wchar_t Stored[16] = {};
  DWORD Size = sizeof Stored;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ, nullptr, Stored,
                   &Size) == ERROR_SUCCESS) {
    const std::string Separator = UsableSeparator(Stored, static_cast<int>(std::wcslen(Stored)));
    if (!Separator.empty())
      return Separator;
  }
  // No value of the user's own: the locale's. LOCALE_SDECIMAL is at most
  // three UTF-16 units and the terminating zero.
  wchar_t Wide[16] = {};
  const int WideLength = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Wide, 16);
  const std::string Separator = UsableSeparator(Wide, WideLength - 1);
  return Separator.empty() ? "." : Separator;
}

#else

std::string RegionalDecimalSeparator()
{
  // A locale object of our own, so setlocale's process-wide state (which Qt
  // and the C library's own formatting depend on) stays as it is.
  const locale_t Regional = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (Regional == static_cast<locale_t>(nullptr))
    return ".";
  const char* Radix = nl_langinfo_l(RADIXCHAR, Regional);
  std::string Separator = Radix != nullptr ? Radix : "";
  freelocale(Regional);
  // A locale in a legacy encoding may give a byte that is not UTF-8 on its own.
  return IsUsableSeparator(Separator) ? Separator : ".";
}

#endif

void ReadRegionalDecimalSeparator() { SetDecimalSeparator(RegionalDecimalSeparator()); }
