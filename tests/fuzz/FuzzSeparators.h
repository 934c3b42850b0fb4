#pragma once
// The separators a fuzz input may choose from with its first byte: the two
// real ones, a made-up one and characters of two, three and four bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::array<std::string_view, 6> FuzzSeparators{
    ",", ".", "#", "\xC2\xB7", "\xE2\x80\xA4", "\xF0\x9F\x8D\x9E"};

inline std::string_view ChooseSeparator(std::uint8_t Byte) { return FuzzSeparators[Byte % FuzzSeparators.size()]; }
