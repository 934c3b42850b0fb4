// Measures the window as Qt renders it: the face the stored "MS Sans Serif"
// resolves to, the statement's lines (no wraps, a 24 px pitch), the quantity
// entries over their runs of spaces, and the captions clear of their
// neighbours. Where the text stands comes from the memo's own text layout,
// mapped into the form; where the controls stand, from their geometry.
//
// ctest runs it twice: with the machine's fonts, and with a fontconfig that
// knows no font at all, where only the face the program carries can be drawn.

#include "tests/forms/qt/QtTestSupport.h"
#include "tests/window/MemoText.h"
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
#include <iterator>
#include <memory>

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
  return MemoSpan(*QtPeer(Form->Memo1), *QtPeer(Form.get()), LineIndex, From, Length);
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
  QTest::addColumn<int>("Blank");  // of StatementBlanks
  for (int Index = 0; Index < int(std::size(StatementBlanks)); ++Index)
    QTest::newRow(qPrintable(QStringLiteral("%1 after '%2'").arg(StatementBlanks[Index].Entry,
                                                                QString::fromUtf8(StatementBlanks[Index].Before))))
        << Index;
}

// The entry must lie inside the run horizontally (from the left edge of its
// first space to the right edge of its last) and hide the band where the
// run's lower-case letters would stand, from x-height to baseline: an entry a
// few pixels high or low of its blank shows the text's line through it.
void TFormLayoutTest::QuantityEntryCoversItsRunOfSpaces()
{
  QFETCH(int, Blank);
  const TBlank& Row = StatementBlanks[Blank];
  const QString Entry = QString::fromLatin1(Row.Entry);
  const QRect Box = Control(Row.Entry)->geometry();
  const auto Cover = EntryCover(*QtPeer(Form->Memo1), *QtPeer(Form.get()), Box, Row);
  QVERIFY2(Cover, qPrintable(QStringLiteral("line %1 has no run of %2 spaces after '%3'")
                                 .arg(Row.Line).arg(Row.Spaces).arg(QString::fromUtf8(Row.Before))));
  qInfo("%s: margins left %.1f, right %.1f px inside the run; %.1f px above x-height, %.1f px below the baseline",
        qPrintable(Entry), Cover->Left, Cover->Right, Cover->Above, Cover->Below);
  QVERIFY2(Cover->Left >= 0, qPrintable(QStringLiteral("%1 starts %2 px left of its run").arg(Entry).arg(-Cover->Left)));
  QVERIFY2(Cover->Right >= 0, qPrintable(QStringLiteral("%1 ends %2 px right of its run").arg(Entry).arg(-Cover->Right)));
  QVERIFY2(Cover->Above >= 0, qPrintable(QStringLiteral("%1 leaves %2 px of the letters' band uncovered above")
                                             .arg(Entry)
                                             .arg(-Cover->Above)));
  QVERIFY2(Cover->Below >= 0, qPrintable(QStringLiteral("%1 leaves %2 px of the letters' band uncovered below")
                                             .arg(Entry)
                                             .arg(-Cover->Below)));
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
