#pragma once
// The extended value nearest to a decimal number, worked out exactly in big
// integers: the same bits on every CPU, whatever its C library does.

#include "numbers/ExtendedBits.h"

#include <cstdint>
#include <string_view>

// The value 0.<Digits> x 10^Exponent (Digits: decimal digits only, any
// number of them) rounded to the nearest extended value, ties to even, with
// the format's subnormals: zero when it is below half the smallest, an
// infinity (Exponent 0x7FFF) when it rounds above the largest. Time and memory
// grow with Digits.size() times the number of digits of the value's scale
// (|Exponent - Digits.size()|): callers bound both.
TExtendedBits DecimalToExtended(bool Negative, std::string_view Digits, std::int64_t Exponent);
