#pragma once
// Reading UTF-8 one character at a time, for the few places that must know
// where a character ends (the error display, the decimal separator). Each
// caller decides what to do with text that is not well-formed.

#include <cstddef>
#include <string_view>

inline bool IsUtf8Continuation(char Byte) noexcept { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

struct TUtf8Character {
  // The code point the bytes spell, however they spell it.
  char32_t Code = 0;
  // Its bytes: the lead byte and as many continuation bytes as the lead
  // announces. 0 when Text does not start with such a sequence.
  std::size_t Length = 0;
  // Shortest form, no surrogate, at most U+10FFFF.
  bool WellFormed = false;
};

// The character at the start of Text.
//   "a"             -> 'a', 1 byte, well-formed
//   "\xD0\xB6..."   -> U+0436, 2 bytes, well-formed
//   "\xC0\xAE"      -> U+002E, 2 bytes, not well-formed (overlong)
//   "\xD0", "\xB6"  -> 0 bytes (a sequence cut short, a stray continuation)
TUtf8Character FirstUtf8Character(std::string_view Text) noexcept;
