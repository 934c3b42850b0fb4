#pragma once
// The Qt peers of the form library's controls (forms/Backend.h): each the Qt
// widget it looks like, mirroring its control's state and handing the
// user's presses and closes back. Their object names are the controls'
// names (Edit3), as tests and tools find them by.
//
//   TQtLabel  : QLabel       caption; its width follows it (AutoSize)
//   TQtEdit   : QLineEdit    one line of up to TEdit::MaxLength characters,
//                            framed to stand out from what it lies on
//   TQtMemo   : QTextEdit    word wrap, Enter breaks a line, Tab leaves; up to
//                            TMemo::MaxLength characters; deaf to the wheel
//   TQtButton : QPushButton  never the default button; every press Click()s
//   TQtForm   : QWidget      the window: outer bounds, its close asked first,
//                            its screen told and its scale (Place) applied
//
// Every peer keeps its stored bounds and font and shows them at its form's
// scale, which the library lowers where the window would not fit its screen
// at Qt's own (forms/Placement.h).

#include "forms/Backend.h"
#include "forms/Controls.h"
#include "forms/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

#include <optional>

#include <string>
#include <vector>

// The form's scale (TQtForm::Scale, logical pixels per layout pixel) applied
// to a stored length, an edge at a time: neighbours' edges stay together.
int ScaledLength(int LayoutPixels, double Scale);
QRect ScaledBounds(const TBounds& Bounds, double Scale);
// The scale of the form Widget lies in; 1 outside one.
double FormScaleOf(const QWidget& Widget);

// Sets Widget's font (and its text colours) as the layout stores Font, at
// Scale logical pixels per layout pixel.
void ApplyLayoutFont(QWidget& Widget, const TFont& Font, double Scale);

// A peer that lays itself out again at its form's new scale.
class TQtScaled {
public:
  virtual ~TQtScaled() = default;
  virtual void ApplyScale() = 0;
};

// What every peer does alike, on the widget it is: the stored bounds and
// font are kept, and shown at the form's scale.
template <class TWidget, class TPeer>
class TQtPeerOf : public TWidget, public TPeer, public TQtScaled {
public:
  TQtPeerOf(const TControl& Control, QWidget* Parent) : TWidget(Parent)
  {
    this->setObjectName(QString::fromStdString(Control.Name()));
  }

  void SetBounds(const TBounds& Bounds) override
  {
    LayoutBounds = Bounds;
    this->setGeometry(ScaledBounds(Bounds, Scale()));
  }
  void SetFont(const TFont& Font) override
  {
    OwnFont = Font;
    HasOwnFont = true;
    ApplyLayoutFont(*this, Font, Scale());
  }
  void SetEnabled(bool Enabled) override { this->setEnabled(Enabled); }
  void SetAccessibleName(const std::string& Name) override
  {
    this->setAccessibleName(QString::fromStdString(Name));
  }
  void SetAccessibleDescription(const std::string& Description) override
  {
    this->setAccessibleDescription(QString::fromStdString(Description));
  }

  void ApplyScale() override
  {
    this->setGeometry(ScaledBounds(LayoutBounds, Scale()));
    if (HasOwnFont)
      ApplyLayoutFont(*this, OwnFont, Scale());
    ScaleApplied();
  }

  // The form's scale: logical pixels per layout pixel.
  double Scale() const { return FormScaleOf(*this); }
  const TBounds& StoredBounds() const noexcept { return LayoutBounds; }

protected:
  // What else a peer lays out in layout pixels, again at the new scale.
  virtual void ScaleApplied() {}

private:
  TBounds LayoutBounds;
  TFont OwnFont;
  bool HasOwnFont = false;
};

class TQtLabel : public TQtPeerOf<QLabel, TLabelPeer> {
  Q_OBJECT

public:
  TQtLabel(TLabel& Control, QWidget* Parent);

  void Loaded() override;
  void SetCaption(const std::string& Caption) override;
  void SetAutoSize(bool On) override;
  void SetFocusControl(TControlPeer* Control) override;

signals:
  // A caption other than the one before is shown.
  void CaptionChanged();

protected:
  void changeEvent(QEvent* Event) override;
  void ScaleApplied() override { AdjustBounds(); }

private:
  void AdjustBounds();
  bool AutoSizeOn = true;
};

class TQtEdit : public TQtPeerOf<QLineEdit, TEditPeer> {
  Q_OBJECT

public:
  TQtEdit(TEdit& Control, QWidget* Parent);

  void SetText(const std::string& Text) override;
  std::string Text() const override;

  // What the entry lies on: the background of the control beneath it (the
  // statement's, for an entry over a blank), else its form's.
  QColor Ground() const;
  // The colour of the frame drawn round the entry, which stands out from
  // Ground in any palette.
  QColor FrameColor() const;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

class TQtMemo : public TQtPeerOf<QTextEdit, TMemoPeer> {
  Q_OBJECT

public:
  TQtMemo(TMemo& Control, QWidget* Parent);

  void SetLines(const std::vector<std::string>& Lines) override;
  std::vector<std::string> Lines() const override;
  void SetLinePitch(int Pixels) override;
  void SetTextOrigin(int Left, int Top) override;
  int LineTop(int Index) const override;

  // What the memo holds, as TMemo counts it (a line break as two).
  int Length() const;

protected:
  bool event(QEvent* Event) override;
  void ScaleApplied() override { ApplyTextFormat(); }
  // Every paste, drop and middle-click insertion comes here.
  void insertFromMimeData(const QMimeData* Source) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;

private:
  // How many characters, as Length counts, may replace the selection.
  int Room() const;
  void ApplyTextFormat();
  int LinePitchPixels = 0;
  int TextLeftPixels = 3;
  int TextTopPixels = 2;
};

class TQtButton : public TQtPeerOf<QPushButton, TButtonPeer> {
  Q_OBJECT

public:
  TQtButton(TButton& Control, QWidget* Parent);

  void SetCaption(const std::string& Caption) override;

  TButton& Control() const noexcept { return Owner; }

private:
  TButton& Owner;
};

// A top-level window. Its bounds are outer bounds: the frame's top left
// corner goes to Left, Top and, once a window manager has told the frame's
// size, the frame spans Width x Height. Its contents are laid out at its own
// scale (Scale, logical pixels per layout pixel: 1 unless the library
// lowered it to fit the screen), beneath Qt's (the device pixel ratio).
//
// Device pixels, as the library reckons them, are a screen's own: from the
// screen's top left corner, which Qt's logical coordinates share with them,
// at the screen's device pixel ratio.
class TQtForm : public QWidget, public TFormPeer {
  Q_OBJECT

public:
  explicit TQtForm(TForm& Form);

  void SetCaption(const std::string& Caption) override;
  void SetBounds(const TBounds& Bounds) override;
  void SetColor(TColor Color) override;
  void SetFont(const TFont& Font) override;
  void SetTabOrder(const std::vector<TControlPeer*>& Order) override;
  void Show() override;
  void Close() override;
  void CloseNow() override;
  bool Visible() const override;
  std::optional<TScreenFacts> Screen() const override;
  void Place(const TPlacement& Placement) override;
  bool MovedByUser() const override { return UserMoved; }

  // The outer bounds the window is given, in logical pixels.
  QRect OuterBounds() const noexcept { return Outer; }
  double Scale() const noexcept { return FormScale; }
  // The screen the window lies on, or the one its bounds would open it on.
  QScreen* ScreenOfWindow() const;

protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void SetOuterBounds(const QRect& Bounds);
  void FitFrameToBounds();
  void NoteUserChange(QEvent::Type Type);
  void WatchScreen();
  TForm& Owner;
  QRect Outer;
  double FormScale = 1;
  TFont LayoutFont;
  bool HasFont = false;
  bool FrameFitPending = false;
  bool Closing = false;
  bool UserMoved = false;
  QScreen* Watched = nullptr;
  QList<QMetaObject::Connection> ScreenWatch;
};

// The widget of a control's or a form's peer; null before its window is made.
QWidget* QtWidget(const TControl& Control);
QWidget* QtWidget(const TForm& Form);

// What screen readers reach of the peers that Qt's own would not give: a
// window for a form, and a press of a button as a click at the next turn of
// the event loop. Qt keeps a factory once, however often it is installed,
// and forgets them all when its application object goes: installed with
// each start of Qt.
void RegisterPeerAccessibility();
