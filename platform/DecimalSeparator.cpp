#include "platform/DecimalSeparator.h"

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
  if (Text.empty())
    return false;
  const auto Lead = static_cast<unsigned char>(Text[0]);
  std::size_t Length = 0;
  char32_t Code = 0;
  if (Lead < 0x80) {
    Length = 1;
    Code = Lead;
  } else if ((Lead & 0xE0) == 0xC0) {
    Length = 2;
    Code = Lead & 0x1Fu;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3;
    Code = Lead & 0x0Fu;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4;
    Code = Lead & 0x07u;
  } else {
    return false;
  }
  if (Text.size() != Length)
    return false;
  for (std::size_t I = 1; I < Length; ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    if ((Byte & 0xC0) != 0x80)
      return false;
    Code = (Code << 6) | (Byte & 0x3Fu);
  }
  static constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  return Code >= Shortest[Length] && Code <= 0x10FFFF && (Code < 0xD800 || Code > 0xDFFF);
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
