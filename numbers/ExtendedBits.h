#pragma once
// The raw fields of a value of the 80-bit extended format: what the portable
// arithmetic, the exact decimal conversion and the tests hand each other.

#include <cstdint>

// The fields of an extended value as the x87 unit stores them.
struct TExtendedBits {
  bool Negative = false;
  std::uint16_t Exponent = 0;     // biased by 16383; 0 for zero and subnormals, 0x7FFF for infinity and NaN
  std::uint64_t Significand = 0;  // bit 63 is the integer bit

  friend bool operator==(const TExtendedBits&, const TExtendedBits&) = default;
};
