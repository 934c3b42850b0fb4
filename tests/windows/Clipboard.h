#pragma once
// The clipboard of the tests that paste: Text put there as the system's
// Unicode text, as a program the user copied from puts it.

#include <windows.h>

#include <cstring>
#include <string>

inline bool SetClipboardText(const std::wstring& Text)
{
  if (!OpenClipboard(nullptr))
    return false;
  EmptyClipboard();
  const std::size_t Bytes = (Text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Bytes);
  bool Set = false;
  if (Memory) {
    std::memcpy(GlobalLock(Memory), Text.c_str(), Bytes);
    GlobalUnlock(Memory);
    Set = SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
    if (!Set)
      GlobalFree(Memory);
  }
  CloseClipboard();
  return Set;
}
