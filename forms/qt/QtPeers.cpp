#include "forms/qt/QtPeers.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <initializer_list>

namespace {

QString ToQt(const std::string& Text) { return QString::fromStdString(Text); }
std::string FromQt(const QString& Text) { return Text.toStdString(); }

QColor QtColor(TColor Color)
{
  const QPalette System = QGuiApplication::palette();
  switch (Color) {
  case TColor::BtnFace:
    return System.color(QPalette::Active, QPalette::Button);
  case TColor::BtnText:
    return System.color(QPalette::Active, QPalette::ButtonText);
  case TColor::Window:
    return System.color(QPalette::Active, QPalette::Base);
  case TColor::WindowText:
    return System.color(QPalette::Active, QPalette::WindowText);
  case TColor::Black:
    return Qt::black;
  case TColor::White:
    break;
  }
  return Qt::white;
}

void SetRoleColor(QWidget& Widget, std::initializer_list<QPalette::ColorRole> Roles, const QColor& Color)
{
  QPalette Palette = Widget.palette();
  for (QPalette::ColorRole Role : Roles)
    Palette.setColor(Role, Color);
  Widget.setPalette(Palette);
}

// The pixel size whose cell (ascent + descent) is the largest not above
// CellHeight: a positive stored height counts the leading in.
int PixelSizeForCell(QFont Font, int CellHeight)
{
  for (int Size = CellHeight; Size > 1; --Size) {
    Font.setPixelSize(Size);
    if (QFontMetrics(Font).height() <= CellHeight)
      return Size;
  }
  return 1;
}

} // namespace

void ApplyLayoutFont(QWidget& Widget, const TFont& Stored)
{
  QFont Font = Widget.font();
  Font.setFamily(ToQt(Stored.Name));
  Font.setPixelSize(Stored.Height < 0 ? -Stored.Height : PixelSizeForCell(Font, Stored.Height));
  Font.setBold(Stored.Style.Bold);
  Font.setItalic(Stored.Style.Italic);
  Font.setUnderline(Stored.Style.Underline);
  Font.setStrikeOut(Stored.Style.StrikeOut);
  Widget.setFont(Font);
  SetRoleColor(Widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, QtColor(Stored.Color));
}

// ---- TQtLabel ------------------------------------------------------------------

TQtLabel::TQtLabel(TLabel& Control, QWidget* Parent) : TQtPeerOf(Control, Parent)
{
  // A caption is shown as it stands: no markup, no mnemonics, one line,
  // drawn from the top left corner of the label.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::NoFocus);
}

void TQtLabel::SetCaption(const std::string& Caption)
{
  const QString Text = ToQt(Caption);
  if (Text == text())
    return;
  setText(Text);
  AdjustBounds();
  emit CaptionChanged();
}

void TQtLabel::SetAutoSize(bool On)
{
  AutoSizeOn = On;
  AdjustBounds();
}

void TQtLabel::SetFocusControl(TControlPeer* Control) { setBuddy(dynamic_cast<QWidget*>(Control)); }

void TQtLabel::Loaded() { AdjustBounds(); }

void TQtLabel::changeEvent(QEvent* Event)
{
  QLabel::changeEvent(Event);
  if (Event->type() == QEvent::FontChange)
    AdjustBounds();
}

// An empty caption measures as one space, so an empty label keeps a visible
// sliver rather than vanishing to nothing.
void TQtLabel::AdjustBounds()
{
  if (!AutoSizeOn)
    return;
  const QString Text = text();
  const int TextWidth = fontMetrics().horizontalAdvance(Text.isEmpty() ? QStringLiteral(" ") : Text);
  resize(TextWidth + 2 * margin(), height());
}

// ---- TQtEdit -------------------------------------------------------------------

// Whatever is kept, the conversion judges.
TQtEdit::TQtEdit(TEdit& Control, QWidget* Parent) : TQtPeerOf(Control, Parent) { setMaxLength(TEdit::MaxLength); }

std::string TQtEdit::Text() const { return FromQt(text()); }
void TQtEdit::SetText(const std::string& Text) { setText(ToQt(Text)); }

// ---- TQtMemo -------------------------------------------------------------------

TQtMemo::TQtMemo(TMemo& Control, QWidget* Parent) : TQtPeerOf(Control, Parent)
{
  setAcceptRichText(false);  // pasted or dropped rich text arrives as its plain text
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WordWrap);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ApplyTextFormat();
}

std::vector<std::string> TQtMemo::Lines() const
{
  std::vector<std::string> Result;
  for (QTextBlock Block = document()->begin(); Block.isValid(); Block = Block.next())
    Result.push_back(FromQt(Block.text()));
  // An empty memo holds one empty paragraph but no lines.
  if (Result.size() == 1 && Result.front().empty())
    Result.clear();
  return Result;
}

void TQtMemo::SetLines(const std::vector<std::string>& Lines)
{
  QStringList Text;
  for (const std::string& Line : Lines)
    Text.append(ToQt(Line));
  setPlainText(Text.join(QLatin1Char('\n')));
  ApplyTextFormat();
}

void TQtMemo::SetLinePitch(int Pixels)
{
  LinePitchPixels = Pixels;
  ApplyTextFormat();
}

void TQtMemo::SetTextOrigin(int Left, int Top)
{
  TextLeftPixels = Left;
  TextTopPixels = Top;
  ApplyTextFormat();
}

int TQtMemo::LineTop(int Index) const
{
  ensurePolished();
  const QTextBlock Block = document()->findBlockByNumber(Index);
  if (!Block.isValid())
    return -1;
  const QRectF Bounds = document()->documentLayout()->blockBoundingRect(Block);
  const int Top = static_cast<int>(Bounds.top()) - verticalScrollBar()->value();
  return viewport()->mapTo(this, QPoint(0, Top)).y();
}

bool TQtMemo::event(QEvent* Event)
{
  const bool Result = QTextEdit::event(Event);
  // The frame's width is the style's: known once polished, and again after
  // any change of style. The text keeps its origin whatever the frame.
  if (Event->type() == QEvent::Polish || Event->type() == QEvent::StyleChange)
    ApplyTextFormat();
  return Result;
}

void TQtMemo::ApplyTextFormat()
{
  QTextDocument* Document = document();
  // Formatting is no edit of the user's: keep it out of the undo history.
  const bool Undo = Document->isUndoRedoEnabled();
  Document->setUndoRedoEnabled(false);

  QTextFrameFormat Margins = Document->rootFrame()->frameFormat();
  const int Frame = frameWidth();
  Margins.setLeftMargin(std::max(0, TextLeftPixels - Frame));
  Margins.setRightMargin(std::max(0, TextLeftPixels - Frame));
  Margins.setTopMargin(std::max(0, TextTopPixels - Frame));
  Margins.setBottomMargin(0);
  Document->rootFrame()->setFrameFormat(Margins);

  // Every paragraph gets the pitch; a paragraph made later by Enter or by a
  // paste copies the format of the one it splits from.
  QTextBlockFormat Pitch;
  if (LinePitchPixels > 0)
    Pitch.setLineHeight(LinePitchPixels, QTextBlockFormat::FixedHeight);
  else
    Pitch.setLineHeight(0, QTextBlockFormat::SingleHeight);
  QTextCursor All(Document);
  All.select(QTextCursor::Document);
  All.mergeBlockFormat(Pitch);

  Document->setUndoRedoEnabled(Undo);
}

// ---- TQtButton -----------------------------------------------------------------

TQtButton::TQtButton(TButton& Control, QWidget* Parent) : TQtPeerOf(Control, Parent), Owner(Control)
{
  // Enter in an entry must not press the button, in a window or a dialog.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Owner.Click(); });
}

void TQtButton::SetCaption(const std::string& Caption) { setText(ToQt(Caption)); }

// ---- TQtForm -------------------------------------------------------------------

TQtForm::TQtForm(TForm& Form) : QWidget(nullptr), Owner(Form) { setObjectName(ToQt(Form.Name())); }

void TQtForm::SetCaption(const std::string& Caption) { setWindowTitle(ToQt(Caption)); }

void TQtForm::SetBounds(const TBounds& Bounds)
{
  StoredBounds = QRect(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
  // For a window, move() places the frame's corner. The frame's size is
  // known only once a window manager has framed the window; until then the
  // client area takes the whole size (as it keeps it where there is no
  // window manager: offscreen, or a bare X server).
  move(Bounds.Left, Bounds.Top);
  resize(Bounds.Width, Bounds.Height);
  FrameFitPending = true;
  FitFrameToBounds();
}

void TQtForm::FitFrameToBounds()
{
  if (!FrameFitPending || !isVisible())
    return;
  const QRect Frame = frameGeometry();
  const QRect Client = geometry();
  if (Frame.size() == Client.size())
    return;  // not framed yet, or never
  FrameFitPending = false;
  resize(StoredBounds.width() - (Frame.width() - Client.width()),
         StoredBounds.height() - (Frame.height() - Client.height()));
}

void TQtForm::SetColor(TColor Color) { SetRoleColor(*this, {QPalette::Window}, QtColor(Color)); }

void TQtForm::SetFont(const TFont& Font) { ApplyLayoutFont(*this, Font); }

void TQtForm::SetTabOrder(const std::vector<TControlPeer*>& Order)
{
  QWidget* Previous = nullptr;
  for (TControlPeer* Peer : Order) {
    auto* Next = dynamic_cast<QWidget*>(Peer);
    if (Previous && Next)
      QWidget::setTabOrder(Previous, Next);
    Previous = Next;
  }
}

void TQtForm::Show() { show(); }
void TQtForm::Close() { close(); }

void TQtForm::CloseNow()
{
  Closing = true;
  close();
  Closing = false;
}

bool TQtForm::Visible() const { return isVisible(); }

bool TQtForm::event(QEvent* Event)
{
  switch (Event->type()) {
  case QEvent::Show:
  case QEvent::Move:  // a window manager moves the window as it frames it
    FitFrameToBounds();
    break;
  default:
    break;
  }
  return QWidget::event(Event);
}

void TQtForm::closeEvent(QCloseEvent* Event)
{
  if (Closing || Owner.CloseRequested())
    Event->accept();
  else
    Event->ignore();
}

QWidget* QtWidget(const TControl& Control) { return dynamic_cast<QWidget*>(Control.Peer()); }
QWidget* QtWidget(const TForm& Form) { return dynamic_cast<QWidget*>(Form.Peer()); }

// ---- accessibility -------------------------------------------------------------

namespace {

// A screen reader's press clicks the button as the mouse does, at the next
// turn of the event loop. Qt's own button answers it with an animated click
// that lands a tenth of a second later. Not within the action itself: the
// reader waits on its reply, and a long solve would keep it waiting; queued,
// the click comes to the application's gate as any other event does.
class TButtonAccessibility : public QAccessibleWidget {
public:
  explicit TButtonAccessibility(TQtButton* Button) : QAccessibleWidget(Button, QAccessible::Button) {}

  QString text(QAccessible::Text Kind) const override
  {
    if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      QString Name = Button()->text();
      Name.remove(QLatin1Char('&'));  // no mnemonic in any caption here; one would not be read out
      return Name;
    }
    return QAccessibleWidget::text(Kind);
  }

  QAccessible::State state() const override
  {
    QAccessible::State State = QAccessibleWidget::state();
    State.pressed = Button()->isDown();
    return State;
  }

  QStringList actionNames() const override
  {
    QStringList Names;
    if (widget()->isEnabled())
      Names << pressAction();
    return Names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& Action) override
  {
    if (Action != pressAction()) {
      QAccessibleWidget::doAction(Action);
      return;
    }
    if (!widget()->isEnabled())
      return;
    QMetaObject::invokeMethod(
        Button(), [Pressed = QPointer<TQtButton>(Button())] {
          if (Pressed && Pressed->isEnabled())
            Pressed->click();
        },
        Qt::QueuedConnection);
  }

private:
  TQtButton* Button() const { return static_cast<TQtButton*>(widget()); }
};

// A form is what it is to a screen reader, a window (a frame named by its
// caption), not the anonymous panel Qt takes a plain widget for.
QAccessibleInterface* PeerAccessibility(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TQtButton"))
    if (auto* Button = qobject_cast<TQtButton*>(Object))
      return new TButtonAccessibility(Button);
  if (ClassName == QLatin1String("TQtForm"))
    if (auto* Form = qobject_cast<TQtForm*>(Object))
      return new QAccessibleWidget(Form, QAccessible::Window);
  return nullptr;
}

} // namespace

void RegisterPeerAccessibility() { QAccessible::installFactory(PeerAccessibility); }
