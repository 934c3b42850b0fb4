// Measures the window as Qt renders it: the face the stored "MS Sans Serif"
// resolves to, the statement's lines (no wraps, a 24 px pitch), the quantity
// entries over their runs of spaces, and the captions clear of their
// neighbours. Where the text stands comes from the memo's own text layout,
// mapped into the form; where the controls stand, from their geometry.
//
// ctest runs it twice: with the machine's fonts, and with a fontconfig that
// knows no font at all, where only the face the program carries can be drawn.

#include "tests/forms/qt/QtTestSupport.h"
#include "ui/Unit1.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <QTextLine>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A stretch of the memo's text in form coordinates.
struct TTextSpan {
  double Left = 0;
  double Right = 0;
  double Top = 0; // of the line box
  double Baseline = 0;
};

} // namespace

class TFormLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void StoredFaceResolvesToCarriedPtSans_data();
  void StoredFaceResolvesToCarriedPtSans();
  void StatementLinesDoNotWrap();
  void StatementLinesAre24PixelsApart();
  void QuantityEntryCoversItsRunOfSpaces_data();
  void QuantityEntryCoversItsRunOfSpaces();
  void CaptionStopsShortOfItsNeighbour_data();
  void CaptionStopsShortOfItsNeighbour();

private:
  QWidget* Control(const char* Name) const;
  TTextSpan Span(int LineIndex, int From, int Length) const;

  std::unique_ptr<TForm1> Form;
};

void TFormLayoutTest::init()
{
  Form = std::make_unique<TForm1>(nullptr);
  LoadFormLayout(*Form);
  Form->Show();
  // The memo lays its text out for the width it gets once shown.
  QVERIFY2(QTest::qWaitForWindowExposed(QtPeer(Form.get()), 60000), "still waiting for the form to show");
}

void TFormLayoutTest::cleanup() { Form.reset(); }

QWidget* TFormLayoutTest::Control(const char* Name) const
{
  auto* Widget = QtPeer(Form.get())->findChild<QWidget*>(QLatin1String(Name));
  if (!Widget)
    qFatal("the form has no control %s", Name);
  return Widget;
}

TTextSpan TFormLayoutTest::Span(int LineIndex, int From, int Length) const
{
  TQtMemo* Memo = QtPeer(Form->Memo1);
  const QTextBlock Block = Memo->document()->findBlockByNumber(LineIndex);
  const QTextLayout* Layout = Block.layout();
  const QTextLine Line = Layout->lineForTextPosition(From);
  // Document coordinates to the viewport's, then to the form's.
  const QPointF Scroll(Memo->horizontalScrollBar()->value(), Memo->verticalScrollBar()->value());
  const QPointF Origin = Layout->position() - Scroll;
  const QPoint Viewport = Memo->viewport()->mapTo(QtPeer(Form.get()), QPoint(0, 0));
  TTextSpan Result;
  Result.Left = Viewport.x() + Origin.x() + Line.cursorToX(From);
  Result.Right = Viewport.x() + Origin.x() + Line.cursorToX(From + Length);
  Result.Top = Viewport.y() + Origin.y() + Line.y();
  Result.Baseline = Result.Top + Line.ascent();
  return Result;
}

void TFormLayoutTest::StoredFaceResolvesToCarriedPtSans_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<int>("Pixels");
  QTest::newRow("window font of Form1") << QString() << 11;
  QTest::newRow("Memo1 big") << QStringLiteral("Memo1") << 21;
  QTest::newRow("Label1 big") << QStringLiteral("Label1") << 21;
  QTest::newRow("Label14 big") << QStringLiteral("Label14") << 21;
  QTest::newRow("Edit3 window font") << QStringLiteral("Edit3") << 11;
  QTest::newRow("Button1 window font") << QStringLiteral("Button1") << 11;
}

void TFormLayoutTest::StoredFaceResolvesToCarriedPtSans()
{
  QFETCH(QString, Name);
  QFETCH(int, Pixels);
  const QWidget* Widget = Name.isEmpty() ? QtPeer(Form.get()) : Control(Name.toLatin1().constData());
  QCOMPARE(Widget->font().family(), QStringLiteral("MS Sans Serif"));
  const QFontInfo Rendered(Widget->font());
  QCOMPARE(Rendered.family(), QStringLiteral("PT Sans"));
  QCOMPARE(Rendered.pixelSize(), Pixels);
}

void TFormLayoutTest::StatementLinesDoNotWrap()
{
  const QTextDocument* Document = QtPeer(Form->Memo1)->document();
  QCOMPARE(Document->blockCount(), 7);
  const QTextFrameFormat Margins = Document->rootFrame()->frameFormat();
  const double Free = Document->textWidth() - Margins.leftMargin() - Margins.rightMargin();
  for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
    const QTextLine Line = Block.layout()->lineAt(0);
    // Trailing spaces may hang past the edge without wrapping; the ink may not.
    const double Width = Line.cursorToX(static_cast<int>(Block.text().trimmed().size())) - Line.x();
    qInfo("line %d: %.1f px of text, %.1f px free", Block.blockNumber() + 1, Width, Free);
    QVERIFY2(Block.layout()->lineCount() == 1,
             qPrintable(QStringLiteral("line %1 wraps into %2 lines: \"%3\"")
                            .arg(Block.blockNumber() + 1)
                            .arg(Block.layout()->lineCount())
                            .arg(Block.text())));
  }
}

void TFormLayoutTest::StatementLinesAre24PixelsApart()
{
  for (int Index = 1; Index < 7; ++Index) {
    const double Pitch = Span(Index, 0, 0).Top - Span(Index - 1, 0, 0).Top;
    QVERIFY2(Pitch == 24.0, qPrintable(QStringLiteral("line %1 starts %2 px below line %3, expected 24")
                                           .arg(Index + 1)
                                           .arg(Pitch)
                                           .arg(Index)));
  }
}

void TFormLayoutTest::QuantityEntryCoversItsRunOfSpaces_data()
{
  QTest::addColumn<QString>("Entry");
  QTest::addColumn<int>("Line"); // 1-based, as the statement counts them
  QTest::addColumn<QString>("Before");
  QTest::addColumn<int>("Spaces");
  QTest::newRow("Edit3 after 'вывозят'") << "Edit3" << 3 << QStringLiteral("вывозят") << 13;
  QTest::newRow("Edit4 after 'второго -'") << "Edit4" << 3 << QStringLiteral("второго -") << 9;
  QTest::newRow("Edit2 after 'школу -'") << "Edit2" << 4 << QStringLiteral("школу -") << 10;
  QTest::newRow("Edit1 after 'вторую -'") << "Edit1" << 5 << QStringLiteral("вторую -") << 9;
}

// The entry must lie inside the run horizontally (from the left edge of its
// first space to the right edge of its last) and hide the band where the
// run's lower-case letters would stand, from x-height to baseline: an entry a
// few pixels high or low of its blank shows the text's line through it.
void TFormLayoutTest::QuantityEntryCoversItsRunOfSpaces()
{
  QFETCH(QString, Entry);
  QFETCH(int, Line);
  QFETCH(QString, Before);
  QFETCH(int, Spaces);

  const QString Text = QtPeer(Form->Memo1)->document()->findBlockByNumber(Line - 1).text();
  const int At = static_cast<int>(Text.indexOf(Before));
  QVERIFY2(At >= 0, qPrintable(QStringLiteral("'%1' is not on line %2").arg(Before).arg(Line)));
  const int From = At + static_cast<int>(Before.size());
  QCOMPARE(Text.mid(From, Spaces), QString(Spaces, QLatin1Char(' ')));

  const TTextSpan Run = Span(Line - 1, From, Spaces);
  const double XHeight = QFontMetricsF(QtPeer(Form->Memo1)->font()).xHeight();
  const QRect Box = Control(Entry.toLatin1().constData())->geometry();
  const double Left = Box.x() - Run.Left;
  const double Right = Run.Right - (Box.x() + Box.width());
  const double Above = (Run.Baseline - XHeight) - Box.y();
  const double Below = (Box.y() + Box.height()) - Run.Baseline;
  qInfo("%s: margins left %.1f, right %.1f px inside the run [%.1f, %.1f]; "
        "%.1f px above x-height, %.1f px below the baseline (%.1f)",
        qPrintable(Entry), Left, Right, Run.Left, Run.Right, Above, Below, Run.Baseline);
  QVERIFY2(Left >= 0, qPrintable(QStringLiteral("%1 starts %2 px left of its run").arg(Entry).arg(-Left)));
  QVERIFY2(Right >= 0, qPrintable(QStringLiteral("%1 ends %2 px right of its run").arg(Entry).arg(-Right)));
  QVERIFY2(Above >= 0, qPrintable(QStringLiteral("%1 leaves %2 px of the letters' band uncovered above")
                                      .arg(Entry)
                                      .arg(-Above)));
  QVERIFY2(Below >= 0, qPrintable(QStringLiteral("%1 leaves %2 px of the letters' band uncovered below")
                                      .arg(Entry)
                                      .arg(-Below)));
}

void TFormLayoutTest::CaptionStopsShortOfItsNeighbour_data()
{
  QTest::addColumn<QString>("Caption");
  QTest::addColumn<QString>("Neighbour");
  QTest::newRow("Label1 before Label7") << "Label1" << "Label7";
  QTest::newRow("Label2 before Label8") << "Label2" << "Label8";
  QTest::newRow("Label3 before Label9") << "Label3" << "Label9";
  QTest::newRow("Label4 before Label10") << "Label4" << "Label10";
  QTest::newRow("Label5 before Label6") << "Label5" << "Label6";
  QTest::newRow("Label11 before Edit5") << "Label11" << "Edit5";
  QTest::newRow("Label12 before Edit6") << "Label12" << "Edit6";
  QTest::newRow("Label13 before Edit7") << "Label13" << "Edit7";
  QTest::newRow("Label14 before Edit8") << "Label14" << "Edit8";
}

void TFormLayoutTest::CaptionStopsShortOfItsNeighbour()
{
  QFETCH(QString, Caption);
  QFETCH(QString, Neighbour);
  const auto* Label = qobject_cast<const QLabel*>(Control(Caption.toLatin1().constData()));
  QVERIFY(Label);
  const QWidget* Next = Control(Neighbour.toLatin1().constData());
  // The text itself, so that a label cut shorter than its caption cannot pass.
  const double Ink = QFontMetricsF(Label->font()).horizontalAdvance(Label->text());
  const double Right = Label->x() + std::max<double>(Ink, Label->width());
  qInfo("%s: right edge %.1f (text %.1f px), %s from %d: %.1f px apart", qPrintable(Caption), Right, Ink,
        qPrintable(Neighbour), Next->x(), Next->x() - Right);
  QVERIFY2(Right <= Next->x(), qPrintable(QStringLiteral("%1 reaches %2 px into %3")
                                              .arg(Caption)
                                              .arg(Right - Next->x())
                                              .arg(Neighbour)));
}

// The program's own start-up first: Qt, the regional settings, the faces.
int main(int ArgumentCount, char** Arguments) { return RunQtTests<TFormLayoutTest>(ArgumentCount, Arguments); }

#include "FormLayoutTest.moc"
