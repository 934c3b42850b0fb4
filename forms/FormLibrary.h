#pragma once
// The form library as a form unit and the main routine see it: the
// application object, TForm with its published table, and the controls
// TLabel, TEdit, TMemo and TButton. Every window backend gives the same
// names with the same meaning; CMake builds one backend and defines which:
//
//   BREAD_WINDOW_QT     forms/qt/     Qt 6 Widgets (Linux)
//   BREAD_WINDOW_WIN32  forms/win32/  the Win32 API (Windows)
//
// The classes beneath both (forms/Classes.h) and the core (text/, numbers/,
// runtime/) are shared.

#if defined(BREAD_WINDOW_QT)
#include "forms/qt/Application.h"
#include "forms/qt/Controls.h"
#include "forms/qt/Forms.h"
#elif defined(BREAD_WINDOW_WIN32)
#include "forms/win32/Application.h"
#include "forms/win32/Controls.h"
#include "forms/win32/Forms.h"
#else
#error "no window backend: build through CMake, which defines BREAD_WINDOW_QT or BREAD_WINDOW_WIN32"
#endif
