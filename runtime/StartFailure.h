#pragma once
// Why the window could not be opened: one line for each way a start fails,
// in the language RussianMessages() chooses. What every window backend
// prints (after "<title>: ") before it ends with status 1.
//
//   TStartFailure        the ways a start fails, as a backend tells them apart
//   StartFailureError    the error that says it, the environment's own text
//                        (a display's name, a window system's) quoted in it
//
// The line is ErrorDisplayText(StartFailureError(...)): whatever the quoted
// text holds (a line feed, a control, right-to-left letters), it stays one
// line that nothing can turn around, with a full stop at its end.

#include "text/Errors.h"

#include <string_view>

enum class TStartFailure {
  NoDisplay,               // no display named, or a Wayland session that names none
  DisplayRefused,          // an X server that is there and refused the connection
  NoWaylandDisplay,        // the Wayland display named (Named) is not there, and no X to fall back to
  NoWaylandPlugin,         // a Wayland display, and Qt's plugin for it (qt6-wayland) not installed
  NoWindowSystem,          // QT_QPA_PLATFORM names (Named) no window system Qt has
  WindowSystemNotLoaded,   // the window system's plugin (Named) is there but could not be loaded
  OutOfMemory,             // the memory the start needs could not be had
  NoThread,                // the system refused a thread the start needs
};

// The error for Why; Named is what the environment named, where Why quotes
// it (ignored otherwise).
//   NoDisplay, English     -> "cannot open the window: there is no display"
//   NoDisplay, Russian     -> "не удаётся открыть окно: нет дисплея"
//   NoWaylandDisplay, "wayland-9", English
//                          -> "cannot open the window: the Wayland display 'wayland-9' is not there"
//   NoWindowSystem, "bogus", Russian
//                          -> "не удаётся открыть окно: у Qt нет оконной системы «bogus», названной в QT_QPA_PLATFORM"
// Each ends in a letter, so the line ends in a full stop.
Exception StartFailureError(TStartFailure Why, std::string_view Named = {});
