#pragma once
// The command gate: one command at a time, whichever way it was asked for
// (a click of the mouse, Space, a screen reader's press, another program's
// message, a call of Click). The gate is shut from the moment a handler
// starts until it has returned and every error box it opened has been
// dismissed, and so is any long work it started asynchronously; an event
// that comes meanwhile is dropped, not queued.
//
// It is state, not a nested loop: each of those holds the gate, and the gate
// opens when the last hold is let go, wherever that happens (the handler's
// return, the box's Closed callback, the long work's completion). So a
// toolkit that cannot block inside a handler keeps the same rule.
//
// Mouse and keyboard seldom reach the gate while it is shut (the long work
// runner holds input back, a modal box blocks the windows beneath it); but an
// accessibility action, a click from a timer or a message another program
// sends comes as an ordinary event of whatever event loop is running, the
// long work's or the box's, and would otherwise start a second command
// inside the first: a nested solve on the window's thread, or a box upon a
// box. One command at a time also means that a handler cannot click a
// button of its own: it calls the other handler's work directly.

#include <functional>
#include <memory>

class TCommandGate {
public:
  // Keeps the gate shut while any copy of it lives.
  using THold = std::shared_ptr<void>;

  bool Shut() const noexcept { return Holds > 0; }
  THold Hold();

  // Runs each time the last hold is let go.
  std::function<void()> Opened;

private:
  int Holds = 0;
};

// The gate of the process's application.
TCommandGate& CommandGate();
