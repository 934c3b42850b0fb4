#pragma once
// The form library as a form unit and the main routine see it: the
// application object, TForm with its published table, and the controls
// TLabel, TEdit, TMemo and TButton. Written once, in standard C++; each
// toolkit is a backend of thin peers beneath it, and the build links one.
//
// The map of forms/, each module built on the ones below it only:
//
//   Application     TApplication: Initialize, CreateForm, Run, Terminate,
//        │          Title, HandleException and the error box; its dispatcher
//        │          runs every handler through the Gate
//        ├──────────────────────────────┐
//   FormLoader      layout → form:      WindowLongWork  the long work
//        │          controls, fields,        │          runner (worker,
//        │          handlers, window         │          QuietWait, BusyDelay,
//        ▼                                   │          stop, rethrow)
//   Layout ── Xml   the one reader of        │
//        │          the .ui: schema and      │
//        │          every check              │
//   Forms           TForm  ── PublishedTable  (the binder by name)
//        │                                   │
//   Controls        TControl TLabel TEdit TMemo TButton
//        │                                   │
//   Gate            the command gate: explicit state, not a nested loop
//        ▼                                   ▼
//   Backend         THE SEAM: what a toolkit gives (start, loop, quit,
//        │          error box, layouts, one peer per class, long work hooks,
//        │          the screen a window opens on)
//        ├── Placement   the rule of where a window opens, at what scale
//   Classes ── Graphics   TObject, TComponent, DispatchEvent; bounds,
//                   colours, fonts
//
//   beneath all: text/ (errors), numbers/ (the separator), runtime/ (long work)
//
// The backends, each only its toolkit's code, each defining WindowBackend():
//
//   forms/qt/      Qt 6 Widgets (Linux): QtBackend, QtPeers, QtFonts
//   forms/win32/   the Win32 API (Windows): Win32Backend, Win32Peers,
//                  Win32Fonts, Win32Accessibility, Win32Text
//   forms/web/     a browser page (emscripten): WebBackend, its peers one
//                  call each of the page's DOM side (web/Dom.h, dom.js)
//
// To add a control class (TCheckBox, say):
//   forms/Controls.h, .cpp   the class (state, LoadLayout, CreatePeer) and its
//                            line in MakeControl
//   forms/Layout.h, .cpp     its properties: the schema line in ClassRules and
//                            the fields of TLayoutControl it reads
//   forms/Backend.h, .cpp    its peer interface and CreatePeer overload (the
//                            default refuses)
//   each backend             its peer and its CreatePeer (forms/qt/QtPeers.h,
//                            QtBackend.h, .cpp; forms/win32/Win32Peers.h,
//                            Win32Backend.h, .cpp)
//
// To add a backend: a folder forms/<toolkit>/ with a TBackend (forms/Backend.h
// says what each entry must do), its peers and WindowBackend(); its CMake
// target, linked by ui/CMakeLists.txt; its line in scripts/check-includes.
// Nothing in forms/ changes. A form peer that can tell its screen gives
// Screen and Place (forms/Placement.h has the rule it is placed by) and
// MovedByUser, and calls TForm::ScreenChanged; one that keeps the defaults
// opens its window at the stored bounds.

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
