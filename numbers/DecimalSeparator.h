#pragma once
// The one place that holds the user's decimal separator. Every conversion
// between text and floating point, in both directions, reads it at the moment
// it runs (or takes one passed in explicitly, as the tests do).
//
// The separator is one character, held as its UTF-8 text: "," for ru_RU,
// "." for C and en_US. It is read from the user's regional settings
// (LC_NUMERIC, as the environment gives it) at start-up, and read again
// whenever the window system announces a change of those settings.

#include <string>
#include <string_view>

// The separator in force now. Before anything sets it, it is ".".
const std::string& DecimalSeparator();

// Sets the separator; Separator must be exactly one UTF-8 character that is
// not a digit, a sign, a space or an exponent letter. Throws
// std::invalid_argument otherwise.
void SetDecimalSeparator(std::string_view Separator);

// The separator of the user's regional settings (LC_NUMERIC of the
// environment; the process's own locale is not touched). "." when the
// environment names no locale, or one this machine does not have.
std::string RegionalDecimalSeparator();

// SetDecimalSeparator(RegionalDecimalSeparator()): at start-up and on every
// announced change of the regional settings.
void ReadRegionalDecimalSeparator();
