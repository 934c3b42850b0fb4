#pragma once
// Where the statement's blanks stand under the Win32 window's quantity
// entries, measured as the memo lays its text out (EM_POSFROMCHAR, which
// another process may send too): for the window test, which drives the
// program from outside, and the in-process tests, which lay Form1 out at
// every scale.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

// The quantity entries and the runs of spaces they cover: after Before on
// the statement's line Line (1-based), Spaces of them.
struct TStatementBlank {
  const char* Entry;
  int Line;
  const wchar_t* Before;
  int Spaces;
};
inline constexpr TStatementBlank StatementBlanks[] = {
    {"Edit3", 3, L"вывозят", 13},
    {"Edit4", 3, L"второго -", 9},
    {"Edit2", 4, L"школу -", 10},
    {"Edit1", 5, L"вторую -", 9},
};

// The memo's text split at its CR LF line breaks.
inline std::vector<std::wstring> StatementLines(const std::wstring& Text)
{
  std::vector<std::wstring> Lines;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = Text.find(L"\r\n", Start);
    Lines.push_back(Text.substr(Start, End == std::wstring::npos ? std::wstring::npos : End - Start));
    if (End == std::wstring::npos)
      return Lines;
    Start = End + 2;
  }
}

// Where the memo draws its character Index, in Form's client coordinates.
inline POINT MemoCharacterAt(HWND Form, HWND Memo, int Index)
{
  DWORD_PTR Result = 0;
  SendMessageTimeoutW(Memo, EM_POSFROMCHAR, static_cast<WPARAM>(Index), 0, SMTO_NORMAL, 10000, &Result);
  POINT At{static_cast<short>(LOWORD(Result)), static_cast<short>(HIWORD(Result))};
  MapWindowPoints(Memo, Form, &At, 1);
  return At;
}

inline RECT BoundsInForm(HWND Form, HWND Control)
{
  RECT Box{};
  GetWindowRect(Control, &Box);
  MapWindowPoints(nullptr, Form, reinterpret_cast<POINT*>(&Box), 2);
  return Box;
}

// How an entry lies over its run of spaces: how far inside the run each
// side, and over the band where the run's lower-case letters would stand
// (x-height to baseline, Ascent and XHeight being the memo's font's). All
// four at least 0: the blank is covered. Error says why nothing could be
// measured (the statement no longer holds the run).
struct TEntryCover {
  int Left = 0;
  int Right = 0;
  int Above = 0;
  int Below = 0;
  POINT RunStart{};
  POINT RunEnd{};
  int Baseline = 0;
  RECT Entry{};
  std::string Error;

  bool Covers() const { return Error.empty() && Left >= 0 && Right >= 0 && Above >= 0 && Below >= 0; }
};

inline TEntryCover EntryCover(HWND Form, HWND Memo, HWND Entry, const std::wstring& Text, const TStatementBlank& Blank,
                              int Ascent, int XHeight)
{
  TEntryCover Cover;
  const std::vector<std::wstring> Lines = StatementLines(Text);
  if (Blank.Line > static_cast<int>(Lines.size())) {
    Cover.Error = "the statement has no line " + std::to_string(Blank.Line);
    return Cover;
  }
  int LineStart = 0;
  for (int Line = 1; Line < Blank.Line; ++Line)
    LineStart += static_cast<int>(Lines[static_cast<std::size_t>(Line - 1)].size()) + 2;
  const std::wstring& Line = Lines[static_cast<std::size_t>(Blank.Line - 1)];
  const std::size_t At = Line.find(Blank.Before);
  if (At == std::wstring::npos ||
      Line.compare(At + std::wcslen(Blank.Before), static_cast<std::size_t>(Blank.Spaces),
                   std::wstring(static_cast<std::size_t>(Blank.Spaces), L' ')) != 0) {
    Cover.Error = "the run of spaces is not on line " + std::to_string(Blank.Line);
    return Cover;
  }
  const int From = LineStart + static_cast<int>(At + std::wcslen(Blank.Before));
  Cover.RunStart = MemoCharacterAt(Form, Memo, From);
  Cover.RunEnd = MemoCharacterAt(Form, Memo, From + Blank.Spaces);
  if (Cover.RunStart.y != Cover.RunEnd.y) {
    Cover.Error = "the run of spaces wraps";
    return Cover;
  }
  Cover.Baseline = Cover.RunStart.y + Ascent;
  Cover.Entry = BoundsInForm(Form, Entry);
  Cover.Left = Cover.Entry.left - Cover.RunStart.x;
  Cover.Right = Cover.RunEnd.x - Cover.Entry.right;
  Cover.Above = (Cover.Baseline - XHeight) - Cover.Entry.top;
  Cover.Below = Cover.Entry.bottom - Cover.Baseline;
  return Cover;
}
