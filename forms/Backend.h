#pragma once
// The seam between the form library and a toolkit: everything a backend
// gives, and nothing else. The library (forms/) owns every state and every
// rule (the application and its gate, the controls' texts and bounds, the
// layout and its checks, the binder, the long work runner); a backend only
// mirrors that state into its toolkit and reports back what the user does.
//
//   the library                         a backend (forms/<toolkit>/)
//   ─────────────────────────────────── ───────────────────────────────────
//   TApplication ───Start/RunEventLoop─▶ TBackend: the toolkit's start, its
//        │          Quit/Stop              event loop, the error box, the
//        │          ShowErrorBox           layouts' texts, the long work hooks
//        │                                 and one peer factory per class
//   TForm ──────────────────────────────▶ TFormPeer: the top-level window
//   TLabel TEdit TMemo TButton ─────────▶ TLabelPeer TEditPeer ...: its
//        ▲                                 widgets
//        └──── Click(), CloseRequested() ── the user's clicks and closes
//
// The widgetset pattern: a neutral object holds its state and makes its peer
// (through the backend's CreatePeer) when its form makes its window; from
// then on every change is handed to the peer, and the peer reports the
// user's clicks (TButton::Click) and closes (TForm::CloseRequested) back.
// What the user types stays in the toolkit's widget; TEdit::Text and
// TMemo::Lines ask the peer for it (a peer must answer at any moment, on the
// window's thread). A peer never calls a handler itself.
//
// Every call below comes on the window's thread (the one that called
// Start), except WakeEvents and Post, which any thread may call.
//
// A backend is one object, returned by WindowBackend(), which the backend's
// library defines (forms/qt/QtBackend.cpp; a test defines its own fake).
// Lengths are layout pixels at 96 per inch: a backend for another density
// scales them in its peers (and keeps the layout's values to scale again).

#include "forms/Graphics.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TObject;
class TForm;
class TLabel;
class TEdit;
class TMemo;
class TButton;

// ---- the peers --------------------------------------------------------------

// What every control's peer mirrors. The peer is made with the control's
// state already handed over (see each class's CreatePeer in forms/Controls.cpp
// for the order); a setter is called again only when the state changes.
class TControlPeer {
public:
  virtual ~TControlPeer() = default;

  // Where the control lies in its form's client area.
  virtual void SetBounds(const TBounds& Bounds) = 0;
  // The control's own font; never called for a control that takes its
  // form's (ParentFont): that one follows the form's font as the toolkit
  // passes it on.
  virtual void SetFont(const TFont& Font) = 0;
  // Disabled: takes no input and no focus, and is pressed by no one.
  virtual void SetEnabled(bool Enabled) = 0;
  // What a screen reader says of the control; empty: what the toolkit says
  // of it by itself (a label its caption, a control its caption label's).
  virtual void SetAccessibleName(const std::string& Name) = 0;
  virtual void SetAccessibleDescription(const std::string& Description) = 0;
  // The whole layout has been read and every peer of the form made.
  virtual void Loaded() {}
};

class TLabelPeer : public TControlPeer {
public:
  // Shown as it stands: no markup, no mnemonic, one line from the top left.
  virtual void SetCaption(const std::string& Caption) = 0;
  // On: left and top stay and the width follows the caption in the label's
  // font; an empty caption measures as one space.
  virtual void SetAutoSize(bool On) = 0;
  // The control this label is the caption of (the layout's buddy), or null:
  // a screen reader hears the label as that control's label.
  virtual void SetFocusControl(TControlPeer* Control) = 0;
};

class TEditPeer : public TControlPeer {
public:
  // One line; TEdit::MaxLength characters at most (UTF-16 units), a longer
  // text or paste cut there.
  virtual void SetText(const std::string& Text) = 0;
  virtual std::string Text() const = 0;
};

class TMemoPeer : public TControlPeer {
public:
  // Word wrap, no scroll bars, Enter breaks a line, Tab leaves the memo.
  virtual void SetLines(const std::vector<std::string>& Lines) = 0;
  virtual std::vector<std::string> Lines() const = 0;
  // Pixels from one line's top to the next's; 0: the font's own.
  virtual void SetLinePitch(int Pixels) = 0;
  // Where the text starts, from the memo's outer left and top edges.
  virtual void SetTextOrigin(int Left, int Top) = 0;
  // The top of line Index (0-based, in Lines) in the memo's own pixels,
  // frame included, as laid out now; -1 for no such line.
  virtual int LineTop(int Index) const = 0;
};

class TButtonPeer : public TControlPeer {
public:
  // A plain push button, never the default: Enter and Escape in an entry do
  // not press it. Every press, whoever asks for it (the mouse, Space, a
  // screen reader, another program), becomes TButton::Click().
  virtual void SetCaption(const std::string& Caption) = 0;
};

class TFormPeer {
public:
  virtual ~TFormPeer() = default;

  virtual void SetCaption(const std::string& Caption) = 0;
  // Outer bounds (frame included). Resizing the window moves no control.
  virtual void SetBounds(const TBounds& Bounds) = 0;
  virtual void SetColor(TColor Color) = 0;
  // The window's font, which the controls with ParentFont take.
  virtual void SetFont(const TFont& Font) = 0;
  // The controls Tab and Shift+Tab go through, in this order; no other
  // control takes the focus by Tab (labels none at all).
  virtual void SetTabOrder(const std::vector<TControlPeer*>& Order) = 0;
  virtual void Show() = 0;
  // Asks the window to close as its close box does: the peer calls
  // TForm::CloseRequested() and closes only if that returns true.
  virtual void Close() = 0;
  // Closes the window for good now (a close held during a command).
  virtual void CloseNow() = 0;
  virtual bool Visible() const = 0;
};

// ---- the backend ------------------------------------------------------------

// What the event pump did when it returned.
enum class TPumpResult {
  Returned,  // Done became true, Until passed, or WakeEvents was called
  Quit,      // the application is asked to end (its last window closed)
};

class TBackend {
public:
  virtual ~TBackend() = default;

  // ---- start, loop, end

  // The application's title until the program sets one: the executable's
  // file name (the way the system names the program). Called early, maybe
  // before Start.
  virtual std::string DefaultTitle() const = 0;
  // Starts the toolkit for the process: the display, the regional decimal
  // separator (numbers/DecimalSeparator.h), read now and again whenever the
  // system announces a change, the faces the layouts name, the program's
  // icon, what screen readers need. Throws an Exception whose message the
  // application shows (on the terminal: no box without a toolkit) when the
  // window cannot open. Called once; Started() is true from then on.
  virtual void Start() = 0;
  virtual bool Started() const = 0;
  // Dispatches events until the main form has closed (or Quit is called),
  // then returns true: the program ends. A toolkit whose loop cannot be
  // run from here (a browser page's) returns false at once; the application
  // then frees nothing and its forms live on.
  virtual bool RunEventLoop() = 0;
  // Asks the running event loop to end, as the main form's close does.
  virtual void Quit() = 0;
  // Stops the toolkit once every form is freed (the peers are gone).
  virtual void Stop() = 0;

  // ---- layouts

  // The stored layout of the form class FormClass, as the text of its .ui
  // (forms/Layout.h reads it), and where it was looked for, for the
  // messages "Layout <Where> not found" and "... could not be read".
  struct TLayoutText {
    std::string Where;
    std::optional<std::string> Text;  // nothing: not found
  };
  virtual TLayoutText FindLayout(const std::string& FormClass) const = 0;

  // ---- the error box

  // Shows a modal error box: Title as its caption, Text as plain text (no
  // markup; it reads left to right whatever it quotes), the error icon and
  // one OK button, owned by Owner's window (or the active one). Closed runs
  // once, on the window's thread, when the user has dismissed it; until
  // then the application's gate stays shut. A toolkit with modal loops may
  // return only after Closed has run; one that cannot block inside a
  // handler (a browser) returns at once and runs Closed later. By default:
  // "Title: Text" on the standard error stream, and Closed at once.
  virtual void ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                            std::function<void()> Closed);

  // ---- the gate (TApplication)

  // True when a window of the toolkit's own that is not one of the
  // library's is modal and Sender is not in it: the event is dropped. By
  // default no such window exists.
  virtual bool ModalElsewhere(TObject* Sender) const;
  // True when a close of the main window that comes while a command runs
  // is to wait until the command has ended (TForm::CloseRequested): where
  // closing takes the window and its controls from under the command. By
  // default the window closes at once (and the long work is asked to stop
  // either way).
  virtual bool HoldsCloseDuringCommand() const;

  // ---- one peer per control class

  // Makes the peer of Form, hidden, with nothing in it yet.
  virtual std::unique_ptr<TFormPeer> CreatePeer(TForm& Form) = 0;
  // Makes the peer of Control in the window of Form; later peers lie above
  // earlier ones where they overlap. A backend that lacks a class keeps the
  // default, which refuses it: the form is not made.
  virtual std::unique_ptr<TLabelPeer> CreatePeer(TLabel& Control, TFormPeer& Form);
  virtual std::unique_ptr<TEditPeer> CreatePeer(TEdit& Control, TFormPeer& Form);
  virtual std::unique_ptr<TMemoPeer> CreatePeer(TMemo& Control, TFormPeer& Form);
  virtual std::unique_ptr<TButtonPeer> CreatePeer(TButton& Control, TFormPeer& Form);

  // ---- the long work runner's hooks (forms/WindowLongWork.h)

  // True when the calling thread runs this backend's events and they can be
  // pumped now; false runs long work in place (the default).
  virtual bool CanPumpEvents() const;
  // Handles the toolkit's events (painting, other programs' requests; the
  // user's input is held, see HoldInput) until Done is true, Until has
  // passed (when given) or WakeEvents is called; or until the application is
  // asked to end (Quit), which it reports. Called only when CanPumpEvents.
  virtual TPumpResult PumpEvents(const std::atomic<bool>& Done,
                                 std::optional<std::chrono::steady_clock::time_point> Until);
  // From any thread: makes a PumpEvents that runs now (or the next one) look
  // at Done again. Harmless when no pump runs.
  virtual void WakeEvents();
  // While Held: the user's keyboard and mouse input to the library's windows
  // is dropped (the window's close and the system's keys stay). The long
  // work runner holds it while it pumps. A backend that took the
  // application's quit meanwhile gives it back when input is let go.
  virtual void HoldInput(bool Held);
  // Shows the busy cursor over the library's windows, or the usual one.
  virtual void ShowBusy(bool Busy);
  // From any thread: runs Task on the window's thread soon, from its event
  // loop. For asynchronous long work (StartLongWork). By default Task runs
  // at once, which is right only where long work runs in place.
  virtual void Post(std::function<void()> Task);
};

// The backend of this program: the one that its backend library defines.
TBackend& WindowBackend();
