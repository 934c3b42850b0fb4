/*
 * Each conversion asks the system twice: once without a buffer for the length, then again to fill
 * a string of that size.
 */
#include "forms/win32/Win32Text.h"

#include <windows.h>

#include <limits>

std::wstring WideText(std::string_view Text)
{
  // The calls take an int length and fail on zero, so oversized text also comes back empty.
  if (Text.empty() || Text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int Size = static_cast<int>(Text.size());
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Result.data(), Length);
  return Result;
}

std::string Utf8Text(std::wstring_view Text)
{
  if (Text.empty() || Text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int Size = static_cast<int>(Text.size());
  // Counts bytes: L"é" gives 2. CP_UTF8 requires both last arguments null.
  const int Length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
  std::string Result(static_cast<std::size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Result.data(), Length, nullptr, nullptr);
  return Result;
}
