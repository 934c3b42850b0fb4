#pragma once
// Conversions between texts and numbers, exactly as the window's entries and
// labels need them. They follow fixed rules and not the C++ or Qt locale
// machinery, which is more lenient (group separators, "inf", "nan", "1E+15")
// and would accept texts users should be told are wrong.
//
// Texts are UTF-8. Sep is the decimal separator; by default the one held by
// DecimalSeparator() at the moment of the call. Examples below use ",".
//
// TextToInteger — 32-bit signed. Leading spaces (U+0020 only), then either
// an optional sign and decimal digits in -2147483648..2147483647, or one of
// "$", "x", "X", "0x", "0X" (no sign before it) and at least one hex digit,
// the value fitting in 32 bits, its bit pattern read as signed. Nothing may
// follow the digits.
//   "42" -> 42        "  -7" -> -7       "+0" -> 0          "$A" -> 10
//   "0x7fffffff" -> 2147483647           "$FFFFFFFF" -> -1  "X80000000" -> -2147483648
//   "" fails   "7 " fails   "2147483648" fails   "-$1" fails   "0x" fails   "\t7" fails
//
// TextToExtended — extended precision, correctly rounded. Leading spaces; an
// optional sign; digits with at most one separator, at least one digit or the
// separator after the sign; an optional exponent ("E" or "e", an optional
// sign, optional digits: "E" alone adds nothing); trailing spaces; nothing
// else. The exponent's digits are read until its value reaches 500; a digit
// left after that fails. A value that overflows extended precision fails; one
// too small for it becomes zero.
//   "1,5" -> 1.5   "," -> 0   "-," -> -0   " 2e3 " -> 2000   "1e" -> 1
//   "1e+" -> 1     "1e400" -> 1e400 (extended)   ",5E-1" -> 0.05
//   "" fails   "1.5" fails   "e5" fails   "1e5000" fails   "inf" fails   "\t1" fails
//
// TextToDouble — TextToExtended, then stored into a double: EOverflow
// ("Floating point overflow") when that rounding exceeds the largest double.
//   "1e400" raises EOverflow     "1e-400" -> 0
//
// IntegerToText — decimal digits, no grouping, "-" for negatives.
//   0 -> "0"   -2147483648 -> "-2147483648"
//
// FloatToText — the general format with 15 significant digits: rounded to 15
// digits (via 18 digits scaled in extended precision), trailing zeros
// dropped; scientific when the decimal exponent is above 15 or below -3.
//   21 -> "21"   37.5 -> "37,5"   1/3 -> "0,333333333333333"   0.0001 -> "0,0001"
//   0.00001 -> "1E-5"   1e15 -> "1E15"   999999999999999 -> "999999999999999"
//   -0.0 -> "0"   -2.5 -> "-2,5"   1.7976931348623157e308 -> "1,79769313486232E308"
//
// Failed conversions raise EConvertError with the text quoted as it stands.
//
// TextToDouble and FloatToText compute in the arithmetic ArithmeticInUse
// names (numbers/FloatingPoint.h), with the same results and errors on both;
// TextToExtended only assembles the value, and gives it as a TExtended.

#include "numbers/DecimalSeparator.h"
#include "numbers/Extended.h"

#include <cstdint>
#include <string>
#include <string_view>

std::int32_t TextToInteger(std::string_view Text);

TExtended TextToExtended(std::string_view Text, std::string_view Sep);
inline TExtended TextToExtended(std::string_view Text) { return TextToExtended(Text, DecimalSeparator()); }

double TextToDouble(std::string_view Text, std::string_view Sep);
inline double TextToDouble(std::string_view Text) { return TextToDouble(Text, DecimalSeparator()); }

std::string IntegerToText(std::int32_t Value);

std::string FloatToText(double Value, std::string_view Sep);
inline std::string FloatToText(double Value) { return FloatToText(Value, DecimalSeparator()); }
