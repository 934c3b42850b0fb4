#include "platform/DecimalSeparator.h"
#include "platform/Utf8.h"

#include <langinfo.h>
#include <locale.h>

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

void ReadRegionalDecimalSeparator() { SetDecimalSeparator(RegionalDecimalSeparator()); }
