#pragma once
// Include in one source of a program that reads locales from LOCPATH.
//
// glibc's newlocale never frees its copy of LOCPATH (some 30 bytes a call,
// and only while LOCPATH is set, which only the tests do). Without this a
// build with LeakSanitizer would fail the program over the C library.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
