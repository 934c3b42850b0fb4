#pragma once
// The Qt peers of the form library's controls (forms/Backend.h): each the Qt
// widget it looks like, mirroring its control's state and handing the
// user's presses and closes back. Their object names are the controls'
// names (Edit3), as tests and tools find them by.
//
//   TQtLabel  : QLabel       caption; its width follows it (AutoSize)
//   TQtEdit   : QLineEdit    one line of up to TEdit::MaxLength characters
//   TQtMemo   : QTextEdit    word wrap, Enter breaks a line, Tab leaves
//   TQtButton : QPushButton  never the default button; every press Click()s
//   TQtForm   : QWidget      the window: outer bounds, its close asked first

#include "forms/Backend.h"
#include "forms/Controls.h"
#include "forms/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <string>
#include <vector>

// What every peer does alike, on the widget it is.
template <class TWidget, class TPeer>
class TQtPeerOf : public TWidget, public TPeer {
public:
  TQtPeerOf(const TControl& Control, QWidget* Parent) : TWidget(Parent)
  {
    this->setObjectName(QString::fromStdString(Control.Name()));
  }

  void SetBounds(const TBounds& Bounds) override
  {
    this->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
  }
  void SetFont(const TFont& Font) override;
  void SetEnabled(bool Enabled) override { this->setEnabled(Enabled); }
  void SetAccessibleName(const std::string& Name) override
  {
    this->setAccessibleName(QString::fromStdString(Name));
  }
  void SetAccessibleDescription(const std::string& Description) override
  {
    this->setAccessibleDescription(QString::fromStdString(Description));
  }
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

protected:
  bool event(QEvent* Event) override;

private:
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

// Sets Widget's font (and its text colours) as the layout stores Font.
void ApplyLayoutFont(QWidget& Widget, const TFont& Font);

template <class TWidget, class TPeer>
void TQtPeerOf<TWidget, TPeer>::SetFont(const TFont& Font)
{
  ApplyLayoutFont(*this, Font);
}

// A top-level window. Its bounds are outer bounds: the frame's top left
// corner goes to Left, Top and, once a window manager has told the frame's
// size, the frame spans Width x Height.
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

  QRect OuterBounds() const noexcept { return StoredBounds; }

protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void FitFrameToBounds();
  TForm& Owner;
  QRect StoredBounds;
  bool FrameFitPending = false;
  bool Closing = false;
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
