#pragma once
// The one crossing between the library's UTF-8 strings and the UTF-16 of the
// W functions. Text from a window may hold a lone surrogate (typed or pasted
// by the user); it becomes U+FFFD, as the conversions would reject it anyway.

#include <string>
#include <string_view>

std::wstring WideText(std::string_view Text);
std::string Utf8Text(std::wstring_view Text);
