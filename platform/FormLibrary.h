#pragma once
// The form library as a form unit and the main routine see it: the
// application object, TForm with its published table, and the controls
// TLabel, TEdit, TMemo and TButton. Every window backend gives the same
// names with the same meaning; CMake builds one backend and defines which:
//
//   BREAD_WINDOW_QT     platform/qt/     Qt 6 Widgets (Linux)
//   BREAD_WINDOW_WIN32  platform/win32/  the Win32 API (Windows)
//
// The classes beneath both (platform/Classes.h) and the platform's core are
// shared.

#if defined(BREAD_WINDOW_QT)
#include "platform/qt/Application.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Forms.h"
#elif defined(BREAD_WINDOW_WIN32)
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Forms.h"
#else
#error "no window backend: build through CMake, which defines BREAD_WINDOW_QT or BREAD_WINDOW_WIN32"
#endif
