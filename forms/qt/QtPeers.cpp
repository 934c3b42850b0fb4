#include "forms/qt/QtPeers.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QWindow>

#include <algorithm>
#include <cmath>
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

void ApplyLayoutFont(QWidget& Widget, const TFont& Stored, double Scale)
{
  QFont Font = Widget.font();
  Font.setFamily(ToQt(Stored.Name));
  const int Em = Stored.Height < 0 ? -Stored.Height : PixelSizeForCell(Font, Stored.Height);
  if (Scale == 1) {
    Font.setPixelSize(Em);
    Font.setLetterSpacing(QFont::PercentageSpacing, 100);
  } else {
    // Qt lays text out at whole logical pixel sizes (a point size too is
    // rounded to one). The nearest, with its advances stretched to the exact
    // size, keeps every run of text as long as the scale makes the controls
    // around it: the statement's blanks stay under their entries.
    const double Exact = Em * Scale;
    const int Whole = std::max(1, int(std::lround(Exact)));
    Font.setPixelSize(Whole);
    Font.setLetterSpacing(QFont::PercentageSpacing, 100 * Exact / Whole);
  }
  Font.setBold(Stored.Style.Bold);
  Font.setItalic(Stored.Style.Italic);
  Font.setUnderline(Stored.Style.Underline);
  Font.setStrikeOut(Stored.Style.StrikeOut);
  Widget.setFont(Font);
  SetRoleColor(Widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, QtColor(Stored.Color));
}

int ScaledLength(int LayoutPixels, double Scale)
{
  return Scale == 1 ? LayoutPixels : int(std::lround(LayoutPixels * Scale));
}

QRect ScaledBounds(const TBounds& Bounds, double Scale)
{
  const int Left = ScaledLength(Bounds.Left, Scale);
  const int Top = ScaledLength(Bounds.Top, Scale);
  return QRect(Left, Top, ScaledLength(Bounds.Left + Bounds.Width, Scale) - Left,
               ScaledLength(Bounds.Top + Bounds.Height, Scale) - Top);
}

double FormScaleOf(const QWidget& Widget)
{
  const auto* Form = qobject_cast<const TQtForm*>(Widget.window());
  return Form ? Form->Scale() : 1;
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
  const QString Text = text().isEmpty() ? QStringLiteral(" ") : text();
  // At a scale of the form's own, a whole logical pixel may be several
  // device pixels: the width is rounded up, never cut.
  const int TextWidth = Scale() == 1 ? fontMetrics().horizontalAdvance(Text)
                                     : int(std::ceil(QFontMetricsF(font(), this).horizontalAdvance(Text)));
  resize(TextWidth + 2 * margin(), height());
}

// ---- TQtEdit -------------------------------------------------------------------

// Whatever is kept, the conversion judges.
TQtEdit::TQtEdit(TEdit& Control, QWidget* Parent) : TQtPeerOf(Control, Parent) { setMaxLength(TEdit::MaxLength); }

std::string TQtEdit::Text() const { return FromQt(text()); }
void TQtEdit::SetText(const std::string& Text) { setText(ToQt(Text)); }

namespace {

// WCAG's relative luminance of a colour, and the contrast ratio of two.
double Luminance(const QColor& Color)
{
  const auto Linear = [](double Channel) {
    return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) + 0.0722 * Linear(Color.blueF());
}

double Contrast(const QColor& One, const QColor& Other)
{
  const double A = Luminance(One);
  const double B = Luminance(Other);
  return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05);
}

QColor Mixed(const QColor& From, const QColor& To, double Share)
{
  return QColor::fromRgbF(float(From.redF() + (To.redF() - From.redF()) * Share),
                          float(From.greenF() + (To.greenF() - From.greenF()) * Share),
                          float(From.blueF() + (To.blueF() - From.blueF()) * Share));
}

// The frame's contrast with the ground: a little above the text's own 4.5:1
// (eight-bit colours round it down a hair), well above the 3:1 a control's
// edge needs.
constexpr double FrameContrast = 4.6;

} // namespace

QColor TQtEdit::Ground() const
{
  const QWidget* Parent = parentWidget();
  if (!Parent)
    return palette().color(QPalette::Window);
  // The controls beneath this one: those made before it, which it lies above.
  const QObjectList& Siblings = Parent->children();
  const qsizetype Self = Siblings.indexOf(const_cast<TQtEdit*>(this));
  for (qsizetype Index = Self - 1; Index >= 0; --Index) {
    const auto* Beneath = qobject_cast<const QWidget*>(Siblings.at(Index));
    if (!Beneath || !Beneath->isVisible() || !Beneath->geometry().contains(geometry().center()))
      continue;
    if (const auto* Area = qobject_cast<const QAbstractScrollArea*>(Beneath))
      return Area->viewport()->palette().color(Area->viewport()->backgroundRole());
    if (Beneath->autoFillBackground())
      return Beneath->palette().color(Beneath->backgroundRole());
  }
  return Parent->palette().color(Parent->backgroundRole());
}

// The ground taken towards the palette's text colour until they contrast
// enough: a grey, the text's colour itself, or where even that is too close
// (a palette of one shade) black or white.
QColor TQtEdit::FrameColor() const
{
  const QColor Ground = this->Ground();
  const QColor Text = palette().color(QPalette::Text);
  if (Contrast(Ground, Text) < FrameContrast)
    return Contrast(Ground, Qt::black) > Contrast(Ground, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
  double Low = 0;
  double High = 1;
  for (int Step = 0; Step < 16; ++Step) {
    const double Share = (Low + High) / 2;
    (Contrast(Ground, Mixed(Ground, Text, Share)) < FrameContrast ? Low : High) = Share;
  }
  return Mixed(Ground, Text, High);
}

// The style's own frame may be drawn in shades of the window's colour that
// vanish on a dark statement (Fusion's under a dark palette): one layout
// pixel of our own frame goes round the entry's edge, over it.
void TQtEdit::paintEvent(QPaintEvent* Event)
{
  QLineEdit::paintEvent(Event);
  QPainter Painter(this);
  const double Ratio = devicePixelRatioF();
  const double Width = std::max(1.0, std::round(Scale() * Ratio)) / Ratio;
  QPen Pen(FrameColor(), Width);
  Pen.setJoinStyle(Qt::MiterJoin);
  Painter.setPen(Pen);
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(QRectF(rect()).adjusted(Width / 2, Width / 2, -Width / 2, -Width / 2));
}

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
  if (Scale() == 1) {
    const int Top = static_cast<int>(Bounds.top()) - verticalScrollBar()->value();
    return viewport()->mapTo(this, QPoint(0, Top)).y();
  }
  const double Top = Bounds.top() - verticalScrollBar()->value() + viewport()->geometry().top();
  return int(std::lround(Top / Scale()));
}

namespace {

// How many characters Text takes as TMemo counts them: its line breaks (a
// paragraph separator in a selection's text) as two.
int MemoLength(const QString& Text)
{
  return int(Text.size() + Text.count(QChar::ParagraphSeparator) + Text.count(QLatin1Char('\n')));
}

// The head of Text that takes at most Room characters, cut between two of
// them (never inside a surrogate pair, nor a line break's CR LF).
QString MemoHead(const QString& Text, int Room)
{
  qsizetype Units = 0;
  int Taken = 0;
  while (Units < Text.size()) {
    const QChar Character = Text.at(Units);
    const int Width = Character == QLatin1Char('\n') ? 2 : 1;
    const qsizetype Step = Character.isHighSurrogate() && Units + 1 < Text.size() ? 2 : 1;
    if (Taken + Width * Step > Room)
      break;
    Taken += Width * int(Step);
    Units += Step;
  }
  return Text.left(Units);
}

} // namespace

int TQtMemo::Length() const
{
  const QTextDocument* Document = document();
  // The document counts one character after its last paragraph, and one
  // between each two.
  return Document->characterCount() - 1 + Document->blockCount() - 1;
}

int TQtMemo::Room() const
{
  return TMemo::MaxLength - Length() + MemoLength(textCursor().selectedText());
}

void TQtMemo::insertFromMimeData(const QMimeData* Source)
{
  if (!Source || !Source->hasText())
    return;
  // Only the text is taken, with one kind of line break, and only as much
  // as there is room for: a paste of megabytes is cut before Qt lays a
  // character of it out.
  QString Text = Source->text();
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  Text = MemoHead(Text, std::max(0, Room()));
  if (Text.isEmpty())
    return;
  QMimeData Kept;
  Kept.setText(Text);
  QTextEdit::insertFromMimeData(&Kept);
}

void TQtMemo::keyPressEvent(QKeyEvent* Event)
{
  // A key that would type beyond the cap types nothing (what it would do
  // otherwise, a shortcut, a move, still happens).
  const bool Break = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  const QString Text = Event->text();
  const bool Types = Break || (!Text.isEmpty() && Text.at(0).isPrint() &&
                               !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
  if (Types && !isReadOnly() && (Break ? 2 : MemoLength(Text)) > Room()) {
    Event->accept();
    return;
  }
  QTextEdit::keyPressEvent(Event);
}

void TQtMemo::inputMethodEvent(QInputMethodEvent* Event)
{
  const QString Commit = Event->commitString();
  if (!Commit.isEmpty() && MemoLength(Commit) > Room()) {
    QInputMethodEvent Cut(Event->preeditString(), Event->attributes());
    Cut.setCommitString(MemoHead(Commit, std::max(0, Room())), Event->replacementStart(), Event->replacementLength());
    QTextEdit::inputMethodEvent(&Cut);
    Event->accept();
    return;
  }
  QTextEdit::inputMethodEvent(Event);
}

// The entries lie over the statement where it shows unscrolled; nor may
// Ctrl and the wheel zoom its text from under them.
void TQtMemo::wheelEvent(QWheelEvent* Event) { Event->accept(); }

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

  const double Scale = this->Scale();
  QTextFrameFormat Margins = Document->rootFrame()->frameFormat();
  const int Frame = frameWidth();
  Margins.setLeftMargin(std::max(0.0, TextLeftPixels * Scale - Frame));
  Margins.setRightMargin(std::max(0.0, TextLeftPixels * Scale - Frame));
  Margins.setTopMargin(std::max(0.0, TextTopPixels * Scale - Frame));
  Margins.setBottomMargin(0);
  Document->rootFrame()->setFrameFormat(Margins);

  // Every paragraph gets the pitch; a paragraph made later by Enter or by a
  // paste copies the format of the one it splits from.
  QTextBlockFormat Pitch;
  if (LinePitchPixels > 0)
    Pitch.setLineHeight(LinePitchPixels * Scale, QTextBlockFormat::FixedHeight);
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
  SetOuterBounds(QRect(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height));
}

// For a window, move() places the frame's corner. The frame's size is known
// only once a window manager has framed the window; until then the client
// area takes the whole size (as it keeps it where there is no window
// manager: offscreen, or a bare X server).
void TQtForm::SetOuterBounds(const QRect& Bounds)
{
  Outer = Bounds;
  const QSize Frame = frameGeometry().size() - geometry().size();
  move(Bounds.topLeft());
  if (isVisible() && !Frame.isNull()) {
    // Framed already: the client's size at once, with no step between that
    // a window system could report back as another size.
    FrameFitPending = false;
    resize(Bounds.size() - Frame);
  } else {
    FrameFitPending = true;
    resize(Bounds.size());
    FitFrameToBounds();
  }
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
  resize(Outer.width() - (Frame.width() - Client.width()), Outer.height() - (Frame.height() - Client.height()));
}

QScreen* TQtForm::ScreenOfWindow() const
{
  if (isVisible() && windowHandle() && windowHandle()->screen())
    return windowHandle()->screen();
  if (QScreen* At = QGuiApplication::screenAt(Outer.center()))
    return At;
  return QGuiApplication::primaryScreen();
}

namespace {

// A screen's logical rectangle in its device pixels (TQtForm), shrunk to
// whole device pixels inside it.
TBounds DeviceBounds(const QRect& Logical, const QScreen& Screen)
{
  const double Ratio = Screen.devicePixelRatio();
  const QPoint Origin = Screen.geometry().topLeft();
  const double Left = Origin.x() + (Logical.left() - Origin.x()) * Ratio;
  const double Top = Origin.y() + (Logical.top() - Origin.y()) * Ratio;
  const int DeviceLeft = int(std::ceil(Left - 1e-6));
  const int DeviceTop = int(std::ceil(Top - 1e-6));
  return {DeviceLeft, DeviceTop, int(std::floor(Left + Logical.width() * Ratio + 1e-6)) - DeviceLeft,
          int(std::floor(Top + Logical.height() * Ratio + 1e-6)) - DeviceTop};
}

TBounds DeviceRect(const QRect& Logical, const QScreen& Screen)
{
  const double Ratio = Screen.devicePixelRatio();
  const QPoint Origin = Screen.geometry().topLeft();
  return {Origin.x() + int(std::lround((Logical.left() - Origin.x()) * Ratio)),
          Origin.y() + int(std::lround((Logical.top() - Origin.y()) * Ratio)),
          int(std::lround(Logical.width() * Ratio)), int(std::lround(Logical.height() * Ratio))};
}

} // namespace

std::optional<TScreenFacts> TQtForm::Screen() const
{
  const QScreen* Screen = ScreenOfWindow();
  if (!Screen)
    return std::nullopt;
  const TBounds& Stored = Owner.Bounds();
  QRect Area = Screen->availableGeometry();
  // Beneath Qt's scale a window goes only to whole logical pixels, and its
  // frame, in the window manager's device pixels, may come to a logical
  // pixel more or less than Qt's logical frame margins say: a logical pixel
  // of the work area is kept clear all round.
  if (Screen->devicePixelRatio() != 1)
    Area.adjust(1, 1, -1, -1);
  return TScreenFacts{DeviceBounds(Area, *Screen), Screen->devicePixelRatio(),
                      DeviceRect(QRect(Stored.Left, Stored.Top, Stored.Width, Stored.Height), *Screen)};
}

void TQtForm::Place(const TPlacement& Placement)
{
  const QScreen* Screen = ScreenOfWindow();
  const double Ratio = Screen ? Screen->devicePixelRatio() : 1;
  const TBounds& Stored = Owner.Bounds();
  QRect Bounds(Stored.Left, Stored.Top, Stored.Width, Stored.Height);
  if (Screen && !(Placement.Scale == Ratio && Placement.Outer == DeviceRect(Bounds, *Screen))) {
    // Back to logical pixels, whole ones, inside the logical work area where
    // the window fits it.
    const QPoint Origin = Screen->geometry().topLeft();
    const TBounds& Device = Placement.Outer;
    Bounds = QRect(Origin.x() + int(std::lround((Device.Left - Origin.x()) / Ratio)),
                   Origin.y() + int(std::lround((Device.Top - Origin.y()) / Ratio)),
                   int(std::floor(Device.Width / Ratio + 1e-6)), int(std::floor(Device.Height / Ratio + 1e-6)));
    const QRect Area = Screen->availableGeometry();
    Bounds.setSize(Bounds.size().boundedTo(Area.size()));
    Bounds.moveLeft(std::max(Area.left(), std::min(Bounds.left(), Area.right() + 1 - Bounds.width())));
    Bounds.moveTop(std::max(Area.top(), std::min(Bounds.top(), Area.bottom() + 1 - Bounds.height())));
  }
  const double Scale = Placement.Scale / Ratio;
  if (Scale != FormScale) {
    FormScale = Scale;
    if (HasFont)
      ApplyLayoutFont(*this, LayoutFont, FormScale);
    for (QObject* Child : children())
      if (auto* Scaled = dynamic_cast<TQtScaled*>(Child))
        Scaled->ApplyScale();
  }
  SetOuterBounds(Bounds);
}

void TQtForm::SetColor(TColor Color) { SetRoleColor(*this, {QPalette::Window}, QtColor(Color)); }

void TQtForm::SetFont(const TFont& Font)
{
  LayoutFont = Font;
  HasFont = true;
  ApplyLayoutFont(*this, Font, FormScale);
}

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

void TQtForm::Show()
{
  show();
  WatchScreen();
}

// The window's screen, its work area and its density: a change of any is
// the library's to place the window again by.
void TQtForm::WatchScreen()
{
  QWindow* Window = windowHandle();
  if (!Window)
    return;
  if (ScreenWatch.isEmpty())
    ScreenWatch.append(connect(Window, &QWindow::screenChanged, this, [this] {
      WatchScreen();
      Owner.ScreenChanged();
    }));
  QScreen* Screen = Window->screen();
  if (Screen == Watched)
    return;
  while (ScreenWatch.size() > 1)
    disconnect(ScreenWatch.takeLast());
  Watched = Screen;
  if (!Screen)
    return;
  const auto Changed = [this] { Owner.ScreenChanged(); };
  ScreenWatch.append(connect(Screen, &QScreen::geometryChanged, this, Changed));
  ScreenWatch.append(connect(Screen, &QScreen::availableGeometryChanged, this, Changed));
  ScreenWatch.append(connect(Screen, &QScreen::logicalDotsPerInchChanged, this, Changed));
  ScreenWatch.append(connect(Screen, &QScreen::physicalDotsPerInchChanged, this, Changed));
}

void TQtForm::Close() { close(); }

void TQtForm::CloseNow()
{
  Closing = true;
  close();
  Closing = false;
}

bool TQtForm::Visible() const { return isVisible(); }

// A move or a resize that the window system reports, once the window is
// framed, to other bounds than it was given: the user's (or a window
// manager's on the user's behalf, as maximising is).
void TQtForm::NoteUserChange(QEvent::Type Type)
{
  if (!isVisible() || FrameFitPending)
    return;
  const QRect Frame = frameGeometry();
  if ((Type == QEvent::Move && Frame.topLeft() != Outer.topLeft()) ||
      (Type == QEvent::Resize && Frame.size() != Outer.size()))
    UserMoved = true;
}

bool TQtForm::event(QEvent* Event)
{
  switch (Event->type()) {
  case QEvent::Show:
    FitFrameToBounds();
    break;
  case QEvent::Move:  // a window manager moves the window as it frames it
    if (FrameFitPending)
      FitFrameToBounds();
    else if (Event->spontaneous())
      NoteUserChange(QEvent::Move);
    break;
  case QEvent::Resize:
    if (Event->spontaneous())
      NoteUserChange(QEvent::Resize);
    break;
  case QEvent::WindowStateChange:
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
      UserMoved = true;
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
