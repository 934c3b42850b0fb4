#include "platform/DecimalSeparator.h"
#include "platform/Utf8.h"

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
namespace {

std::string Utf8(const wchar_t* Wide, int Length)
{
  char Narrow[32] = {};
  const int Bytes =
      WideCharToMultiByte(CP_UTF8, 0, Wide, Length, Narrow, static_cast<int>(sizeof Narrow) - 1, nullptr, nullptr);
  return std::string(Narrow, Bytes > 0 ? static_cast<std::size_t>(Bytes) : 0);
}

} // namespace

std::string RegionalDecimalSeparator()
{
  // The user's own setting, as the Region settings store it and announce
  // its change (WM_SETTINGCHANGE "intl"). Read from where they store it, as
  // it stands now: a process's locale data may keep the value it had at the
  // process's start (Wine's does), and the change would go unseen.
  wchar_t Stored[8] = {};
  DWORD Size = sizeof Stored;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ, nullptr, Stored,
                   &Size) == ERROR_SUCCESS) {
    const std::string Separator = Utf8(Stored, static_cast<int>(std::wcslen(Stored)));
    if (IsUsableSeparator(Separator))
      return Separator;
  }
  // No setting of the user's own: the user's locale's.
  wchar_t Wide[8] = {};
  const int Length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Wide, 8);
  if (Length <= 1)
    return ".";
  const std::string Separator = Utf8(Wide, Length - 1);
  return IsUsableSeparator(Separator) ? Separator : ".";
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
