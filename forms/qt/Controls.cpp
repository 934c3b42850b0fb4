#include "forms/qt/Controls.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {
QString ToQt(const std::string& Text) { return QString::fromStdString(Text); }
std::string FromQt(const QString& Text) { return Text.toStdString(); }
} // namespace

// ---- TLabel ----------------------------------------------------------------

TLabel::TLabel(QWidget* Parent) : QLabel(Parent)
{
  // A caption is shown as it stands: no markup, no mnemonics, one line,
  // drawn from the top left corner of the label.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::NoFocus);
}

std::string TLabel::Caption() const { return FromQt(text()); }

void TLabel::SetCaption(const std::string& Caption)
{
  const QString Text = ToQt(Caption);
  if (Text == text())
    return;
  setText(Text);
  AdjustBounds();
  emit CaptionChanged();
}

void TLabel::SetAutoSize(bool On)
{
  AutoSizeOn = On;
  AdjustBounds();
}

void TLabel::Loaded() { AdjustBounds(); }

void TLabel::changeEvent(QEvent* Event)
{
  QLabel::changeEvent(Event);
  if (Event->type() == QEvent::FontChange)
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
  if (!AutoSizeOn)
    return;
  const QString Text = text();
  const int TextWidth = fontMetrics().horizontalAdvance(Text.isEmpty() ? QStringLiteral(" ") : Text);
  resize(TextWidth + 2 * margin(), height());
}

// ---- TEdit -----------------------------------------------------------------

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent)
{
  // Longer than any task of this form will ever be typed, short enough that
  // a stray paste of megabytes cannot keep a core busy laying the line out
  // again at every blink of the cursor: a paste beyond it is cut there, as
  // Qt's line edit cuts it by default. Whatever is kept, the conversion
  // judges.
  setMaxLength(EditMaxLength);
}

std::string TEdit::Text() const { return FromQt(text()); }
void TEdit::SetText(const std::string& Text) { setText(ToQt(Text)); }

// ---- TMemo -----------------------------------------------------------------

TMemo::TMemo(QWidget* Parent) : QTextEdit(Parent)
{
  setAcceptRichText(false);  // pasted or dropped rich text arrives as its plain text
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WordWrap);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ApplyTextFormat();
}

std::vector<std::string> TMemo::Lines() const
{
  std::vector<std::string> Result;
  for (QTextBlock Block = document()->begin(); Block.isValid(); Block = Block.next())
    Result.push_back(FromQt(Block.text()));
  // An empty memo holds one empty paragraph but no lines.
  if (Result.size() == 1 && Result.front().empty())
    Result.clear();
  return Result;
}

void TMemo::SetLines(const std::vector<std::string>& Lines)
{
  QStringList Text;
  for (const std::string& Line : Lines)
    Text.append(ToQt(Line));
  setPlainText(Text.join(QLatin1Char('\n')));
  ApplyTextFormat();
}

void TMemo::SetLinePitch(int Pixels)
{
  LinePitchPixels = Pixels;
  ApplyTextFormat();
}

void TMemo::SetTextOrigin(int Left, int Top)
{
  TextLeftPixels = Left;
  TextTopPixels = Top;
  ApplyTextFormat();
}

int TMemo::LineTop(int Index) const
{
  ensurePolished();
  const QTextBlock Block = document()->findBlockByNumber(Index);
  if (!Block.isValid())
    return -1;
  const QRectF Bounds = document()->documentLayout()->blockBoundingRect(Block);
  const int Top = static_cast<int>(Bounds.top()) - verticalScrollBar()->value();
  return viewport()->mapTo(this, QPoint(0, Top)).y();
}

bool TMemo::event(QEvent* Event)
{
  const bool Result = QTextEdit::event(Event);
  // The frame's width is the style's: known once polished, and again after
  // any change of style. The text keeps its origin whatever the frame.
  if (Event->type() == QEvent::Polish || Event->type() == QEvent::StyleChange)
    ApplyTextFormat();
  return Result;
}

void TMemo::ApplyTextFormat()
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

// ---- TButton ---------------------------------------------------------------

TButton::TButton(QWidget* Parent) : QPushButton(Parent)
{
  // Enter in an entry must not press the button, in a window or a dialog.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

std::string TButton::Caption() const { return FromQt(text()); }
void TButton::SetCaption(const std::string& Caption) { setText(ToQt(Caption)); }

void TButton::Click() { DispatchEvent(this, OnClick); }

namespace {

// A screen reader's press clicks the button as the mouse does, at the next
// turn of the event loop. Qt's own button answers it with an animated click
// that lands a tenth of a second later. Not within the action itself: the
// reader waits on its reply, and a long solve would keep it waiting; queued,
// the click comes to the application's gate as any other event does.
class TButtonAccessibility : public QAccessibleWidget {
public:
  explicit TButtonAccessibility(TButton* Button) : QAccessibleWidget(Button, QAccessible::Button) {}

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
        Button(), [Pressed = QPointer<TButton>(Button())] {
          if (Pressed && Pressed->isEnabled())
            Pressed->click();
        },
        Qt::QueuedConnection);
  }

private:
  TButton* Button() const { return static_cast<TButton*>(widget()); }
};

QAccessibleInterface* ControlAccessibility(const QString& ClassName, QObject* Object)
{
  if (ClassName != QLatin1String("TButton"))
    return nullptr;
  auto* Button = qobject_cast<TButton*>(Object);
  return Button ? new TButtonAccessibility(Button) : nullptr;
}

} // namespace

void RegisterControlAccessibility() { QAccessible::installFactory(ControlAccessibility); }
