#pragma once
// Extended values spelled exactly, the same on every CPU, for expected values
// in test tables and for failure messages:
//   "0x1.8p+0"  1.5        "-0x1p-16445"  minus the smallest subnormal
//   "0"  "-0"  "inf"  "-inf"  "nan(0xc000000000000000)"  (the NaN's significand)
// A hexadecimal spelling must be exactly a value of the format: the parser
// rounds nothing and throws std::invalid_argument instead.

#include "numbers/Extended.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ExtendedTest {

inline int HexValue(char C)
{
  static constexpr std::string_view Digits = "0123456789abcdef";
  const auto At = Digits.find(static_cast<char>(C >= 'A' && C <= 'F' ? C - 'A' + 'a' : C));
  return At == std::string_view::npos ? -1 : static_cast<int>(At);
}

inline TExtendedBits ParseBits(std::string_view Text)
{
  const std::string Whole(Text);
  auto Fail = [&] { throw std::invalid_argument("not an exact extended value: " + Whole); };
  TExtendedBits Bits;
  if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
    Bits.Negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (Text == "0")
    return Bits;
  if (Text == "inf") {
    Bits.Exponent = 0x7FFF;
    Bits.Significand = std::uint64_t{1} << 63;
    return Bits;
  }
  if (Text.starts_with("nan(0x") && Text.ends_with(")")) {
    Bits.Exponent = 0x7FFF;
    Bits.Significand = std::strtoull(std::string(Text.substr(6, Text.size() - 7)).c_str(), nullptr, 16);
    if ((Bits.Significand << 1) == 0)
      Fail();
    return Bits;
  }
  if (!Text.starts_with("0x"))
    Fail();
  Text.remove_prefix(2);
  // Value = Digits x 2^Exponent, Digits an integer of at most 128 bits.
  unsigned __int128 Digits = 0;
  long Exponent = 0;
  bool Point = false;
  std::size_t I = 0;
  for (; I < Text.size() && Text[I] != 'p'; ++I) {
    if (Text[I] == '.' && !Point) {
      Point = true;
      continue;
    }
    const int Digit = HexValue(Text[I]);
    if (Digit < 0 || (Digits >> 124) != 0)
      Fail();
    Digits = (Digits << 4) | static_cast<unsigned>(Digit);
    if (Point)
      Exponent -= 4;
  }
  if (I + 1 >= Text.size())
    Fail();
  char* End = nullptr;
  const std::string Power(Text.substr(I + 1));
  Exponent += std::strtol(Power.c_str(), &End, 10);
  if (*End != '\0' || Digits == 0)
    Fail();
  while ((Digits & 1) == 0) {
    Digits >>= 1;
    ++Exponent;
  }

  const int Length = Digits >> 64 != 0 ? 128 - std::countl_zero(static_cast<std::uint64_t>(Digits >> 64))
                                       : 64 - std::countl_zero(static_cast<std::uint64_t>(Digits));
  const long Lead = Exponent + Length - 1;
  // The weight of the significand's last bit: 2^(Lead - 63), or 2^-16445 for subnormals.
  const long Last = Lead >= -16382 ? Lead - 63 : -16445;
  if (Lead > 16383 || Exponent < Last)
    Fail();
  if (Exponent - Last + Length > 64)
    Fail();
  Bits.Significand = static_cast<std::uint64_t>(Digits << (Exponent - Last));
  Bits.Exponent = static_cast<std::uint16_t>(Lead >= -16382 ? Lead + 16383 : 0);
  return Bits;
}

inline std::string BitsText(const TExtendedBits& Bits)
{
  std::string Text = Bits.Negative ? "-" : "";
  char Buffer[64];
  if (Bits.Exponent == 0x7FFF) {
    if ((Bits.Significand << 1) == 0)
      return Text + "inf";
    std::snprintf(Buffer, sizeof Buffer, "nan(0x%016llx)", static_cast<unsigned long long>(Bits.Significand));
    return Text + Buffer;
  }
  if (Bits.Exponent == 0 && Bits.Significand == 0)
    return Text + "0";
  const bool Subnormal = Bits.Exponent == 0;
  // "0x1." and the 63 bits after the integer bit, as 16 hex digits less trailing zeros.
  std::snprintf(Buffer, sizeof Buffer, "%016llx", static_cast<unsigned long long>(Bits.Significand << 1));
  std::string Fraction = Buffer;
  while (!Fraction.empty() && Fraction.back() == '0')
    Fraction.pop_back();
  const int Exponent = Subnormal ? -16382 : Bits.Exponent - 16383;
  std::snprintf(Buffer, sizeof Buffer, "p%+d", Exponent);
  return Text + (Subnormal ? "0x0" : "0x1") + (Fraction.empty() ? "" : "." + Fraction) + Buffer;
}

// The value of an exact spelling, as TExtended and as the portable type.
inline TExtended Extended(std::string_view Text) { return ExtendedFromBits(ParseBits(Text)); }
inline TPortableExtended Portable(std::string_view Text) { return TPortableExtended::FromBits(ParseBits(Text)); }

inline std::string Show(const TExtended& Value) { return BitsText(ExtendedBits(Value)); }

// The same bits (so -0 differs from 0, and NaNs are compared by their bits).
inline bool Same(const TExtended& A, const TExtended& B) { return ExtendedBits(A) == ExtendedBits(B); }

} // namespace ExtendedTest

// GoogleTest prints the portable type by its spelling.
inline void PrintTo(const TPortableExtended& Value, std::ostream* Out)
{
  *Out << ExtendedTest::BitsText(Value.Bits());
}
