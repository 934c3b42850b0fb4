/*
 * Decodes one character from its lead byte and continuation bytes, filling Result only at the end,
 * so every early return reports Length 0.
 */
#include "text/Utf8.h"

TUtf8Character FirstUtf8Character(std::string_view Text) noexcept
{
  TUtf8Character Result;
  if (Text.empty())
    return Result;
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
    return Result;
  }
  // Keeps the loop below from reading past the end of Text.
  if (Text.size() < Length)
    return Result;
  for (std::size_t I = 1; I < Length; ++I) {
    if (!IsUtf8Continuation(Text[I]))
      return Result;
    // For D0 B6, 0x10 shifted by six plus 0x36 gives 0x436.
    Code = (Code << 6) | (static_cast<unsigned char>(Text[I]) & 0x3Fu);
  }
  // Smallest code point needing each length; E0 80 AF gives 0x2F, below 0x800, so it is overlong.
  static constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  Result.Code = Code;
  Result.Length = Length;
  Result.WellFormed = Code >= Shortest[Length] && Code <= 0x10FFFF && (Code < 0xD800 || Code > 0xDFFF);
  return Result;
}
