// Form1 as main() makes it, on a screen of a school's laptop or projector:
// Qt's offscreen platform with one screen of the size that ctest gives it
// (tests/window/CMakeLists.txt), at Qt's scale from QT_SCALE_FACTOR. Whatever
// the pair, the whole window lies inside the screen's work area, the answer
// line can be read after a solve, the quantity entries cover their blanks,
// and the statement's seven lines show; where the window fits as stored it
// opens at its stored place.

#include "tests/support/WindowBehaviour.h"
#include "tests/ui/window/Form1TestSupport.h"
#include "tests/window/MemoText.h"

#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <iterator>

namespace {

QScreen& Screen() { return *QGuiApplication::primaryScreen(); }

// A widget's bounds on the screen, in logical pixels.
QRect OnScreen(const QWidget& Widget) { return QRect(Widget.mapToGlobal(QPoint(0, 0)), Widget.size()); }

QString Text(const QRect& Rect)
{
  return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height());
}

} // namespace

class TScreenPlacementTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase()
  {
    Application->SetTitle(Behaviour().Title);
    qInfo("screen %s logical, work area %s, device pixel ratio %.2f", qPrintable(Text(Screen().geometry())),
          qPrintable(Text(Screen().availableGeometry())), Screen().devicePixelRatio());
  }
  void init() { CREATE_AND_SHOW_FORM1(); }
  void cleanup() { FreeForm1(); }

  void WholeWindowInsideTheWorkArea()
  {
    const QRect Window = QtPeer(Form1)->frameGeometry();
    const QRect Client = OnScreen(*QtPeer(Form1));
    const QRect Area = Screen().availableGeometry();
    QVERIFY(Form1->Placement());
    const TPlacement& Placed = *Form1->Placement();
    qInfo("window %s, client %s logical; placed at %d,%d %dx%d device pixels, %.4f (%g/96) per layout pixel",
          qPrintable(Text(Window)), qPrintable(Text(Client)), Placed.Outer.Left, Placed.Outer.Top,
          Placed.Outer.Width, Placed.Outer.Height, Placed.Scale, Placed.Scale * 96);
    QVERIFY2(Area.contains(Window), qPrintable(Text(Window) + QStringLiteral(" is not inside ") + Text(Area)));
    QVERIFY2(Area.contains(Client), qPrintable(Text(Client) + QStringLiteral(" is not inside ") + Text(Area)));
    // Never below one device pixel per layout pixel, unless Qt's own is.
    QVERIFY(Placed.Scale >= std::min(1.0, Screen().devicePixelRatio()));
    QVERIFY(Placed.Scale <= Screen().devicePixelRatio());
    QCOMPARE(QtPeer(Form1)->Scale(), Placed.Scale / Screen().devicePixelRatio());
  }

  // As it always did, where it fits: there, at Qt's scale.
  void StoredPlaceWhereItFits()
  {
    const TBounds& Stored = Form1->Bounds();
    const QRect AsStored(Stored.Left, Stored.Top, Stored.Width, Stored.Height);
    if (!Screen().availableGeometry().contains(AsStored))
      QSKIP("the window does not fit this screen as stored");
    QCOMPARE(QtPeer(Form1)->frameGeometry(), AsStored);
    QCOMPARE(QtPeer(Form1)->Scale(), 1.0);
  }

  // The answer: the total's caption and the total, whole, on the screen.
  void AnswerLineReadableAfterASolve()
  {
    EnterTask(ExampleTask());
    QVERIFY_NO_BOX(CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); }));
    QCOMPARE(Results().TotalCost, Cost("13"));
    const QRect Area = Screen().availableGeometry();
    const QRect Client = OnScreen(*QtPeer(Form1));
    const TPlacement& Placed = *Form1->Placement();
    if (Placed.Outer.Height < Form1->Bounds().Height * Placed.Scale - 1) {
      // Too short even at one device pixel per layout pixel: at the top,
      // as tall as the area, the form cut from below.
      QCOMPARE(Placed.Scale, std::min(1.0, Screen().devicePixelRatio()));
      // (Beneath a Qt scale the peer keeps a logical pixel clear all round,
      // and rounds its size down to whole logical pixels.)
      const int Clear = Screen().devicePixelRatio() == 1 ? 0 : 1;
      QCOMPARE(QtPeer(Form1)->frameGeometry().top(), Area.top() + Clear);
      QVERIFY(QtPeer(Form1)->frameGeometry().bottom() >= Area.bottom() - 2 * Clear);
      QVERIFY(Area.contains(OnScreen(*QtPeer(Form1->Label5)).topLeft()));
      QSKIP("the work area is shorter than the form at one device pixel per layout pixel");
    }
    for (const TLabel* Label : {Form1->Label5, Form1->Label6}) {
      const TQtLabel& Peer = *QtPeer(Label);
      const QRect Shown = OnScreen(Peer);
      qInfo("%s '%s' at %s", qPrintable(Peer.objectName()), qPrintable(Peer.text()), qPrintable(Text(Shown)));
      QVERIFY2(Area.contains(Shown) && Client.contains(Shown),
               qPrintable(Peer.objectName() + QStringLiteral(" at ") + Text(Shown) + QStringLiteral(" is cut")));
      QVERIFY(Peer.width() >= QFontMetricsF(Peer.font(), &Peer).horizontalAdvance(Peer.text()) - 0.5);
    }
  }

  // However the form is scaled, each entry over its own run of spaces.
  void EntriesOverTheirBlanks()
  {
    for (const TBlank& Blank : StatementBlanks) {
      const QWidget* Entry = QtPeer(Form1)->findChild<QWidget*>(QLatin1String(Blank.Entry));
      QVERIFY(Entry);
      const auto Cover = EntryCover(*QtPeer(Form1->Memo1), *QtPeer(Form1), Entry->geometry(), Blank);
      QVERIFY2(Cover, Blank.Entry);
      qInfo("%s: %.1f and %.1f logical px inside its run, %.1f px above x-height, %.1f px below the baseline",
            Blank.Entry, Cover->Left, Cover->Right, Cover->Above, Cover->Below);
      QVERIFY2(Cover->Left >= 0 && Cover->Right >= 0 && Cover->Above >= 0 && Cover->Below >= 0, Blank.Entry);
    }
  }

  // The seven lines, each inside the memo's viewport, unscrolled and unwrapped.
  void StatementWhole()
  {
    const TQtMemo& Memo = *QtPeer(Form1->Memo1);
    QCOMPARE(Memo.document()->blockCount(), 7);
    const QRect Viewport = Memo.viewport()->geometry();
    for (QTextBlock Block = Memo.document()->begin(); Block.isValid(); Block = Block.next()) {
      QCOMPARE(Block.layout()->lineCount(), 1);
      const TTextSpan Line = MemoSpan(Memo, Memo, Block.blockNumber(), 0, 0);
      const QTextLine Laid = Block.layout()->lineAt(0);
      const double InkBottom = Line.Baseline + QFontMetricsF(Memo.font(), &Memo).descent();
      QVERIFY2(Line.Top >= Viewport.top() && InkBottom <= Viewport.bottom() + 1 &&
                   Line.Top + Laid.height() <= Viewport.bottom() + 1.5,
               qPrintable(QStringLiteral("line %1 (%2..%3) is not inside the viewport (%4..%5)")
                              .arg(Block.blockNumber() + 1).arg(Line.Top).arg(InkBottom)
                              .arg(Viewport.top()).arg(Viewport.bottom() + 1)));
    }
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TScreenPlacementTest>(ArgumentCount, Arguments); }

#include "ScreenPlacementTest.moc"
