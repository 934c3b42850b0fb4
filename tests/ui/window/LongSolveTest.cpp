// A solve long enough to notice (quantities in the hundreds of millions, and
// costs whose totals cancel to nearly 0 with a slope lost in the rounding, so
// that every plan is looked at): the window keeps painting, takes no input, shows a busy cursor, and a
// close stops the search and ends the event loop. Each step waits for the
// event it needs, not for a time, so a loaded machine only makes the test
// slower. The search runs on two threads, so that it lasts seconds on any
// machine and a close has more than one thread to stop.

#include "planning/CheapestPlan.h"
#include "numbers/DecimalSeparator.h"
#include "runtime/LongWork.h"
#include "forms/WindowLongWork.h"
#include "tests/ui/window/Form1TestSupport.h"

#include <QTest>

#include <string>

namespace {

// Every quantity the same, costs 0.3 0.3 -0.3 and the double after -0.3: the
// totals cancel to nearly 0, and their slope, one unit in the last place of
// the costs, is far below what rounding can hide; near the cheapest they
// spread over many doubles, none of which the finder can rule out without a
// scan of every plan. (0.1 0.2 0.3 0.4 would not do: its last plan's total
// is the lowest any plan can have, which the finder meets at once; nor would
// 0.1 on every route, whose totals all round to one double.)
TTaskTexts RoundingTask(const std::string& Quantity)
{
  return {.Supply1 = Quantity, .Supply2 = Quantity, .Need1 = Quantity, .Need2 = Quantity,
          .Cost11 = "0.3", .Cost12 = "0.3", .Cost21 = "-0.3", .Cost22 = "-0.30000000000000004"};
}

// 2^31 balanced plans: seconds of search, long past every step below.
const std::string Longest = "2147483647";

bool BusyCursorShown()
{
  return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class TLongSolveTest : public QObject {
  Q_OBJECT

  // Counts the long works started while it lives, and sees how each ends:
  // by EAbort after a stop was asked for (the work itself stopped), or not.
  struct TWorkCounter {
    int Started = 0;
    int Stopped = 0;
    TLongWorkRunner Previous;
    TWorkCounter()
    {
      Previous = SetLongWorkRunner([this](const TLongWork& Work) {
        ++Started;
        Previous([&] {
          try {
            Work();
          } catch (const EAbort&) {
            Stopped += LongWorkStopRequested();
            throw;
          }
        });
      });
    }
    ~TWorkCounter() { SetLongWorkRunner(std::move(Previous)); }
  };

private slots:
  void initTestCase()
  {
    SetDecimalSeparator(".");
    SetCheapestPlanThreads(2);
  }
  void cleanupTestCase() { SetCheapestPlanThreads(0); }
  void init() { CREATE_AND_SHOW_FORM1(); }
  void cleanup() { FreeForm1(); }

  void LabelsEndAsWhenSolvedInPlace()
  {
    // 200 000 001 balanced plans, every one looked at; the cheapest is the
    // one before the last.
    EnterTask(RoundingTask("200000000"));
    bool SawRunning = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] { SawRunning = SawRunning || LongWorkRunning(); });
    Watch.start(5);
    const auto Box = CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });
    Watch.stop();
    QVERIFY_NO_BOX(Box);
    const TResultCaptions Beside = Results();

    Form1->ShowAnswer(std::nullopt);
    const TLongWorkRunner Windowed = SetLongWorkRunner({});
    Form1->Button1->Click();
    SetLongWorkRunner(Windowed);
    QCOMPARE(Beside, Results());
    QCOMPARE(Results().Amount11, Amount("199999999"));
    QCOMPARE(Results().TotalCost, Cost("-1.11031113192439E-8"));
    if (!SawRunning)
      QSKIP("the search ended before the window's loop ran: this machine is too fast for the check");
  }

  void WindowPaintsTakesNoInputAndCloseStopsTheSearch()
  {
    EnterTask(RoundingTask(Longest));
    TWorkCounter Works;
    TPaintCounter Counter;
    QtPeer(Form1)->installEventFilter(&Counter);
    int PaintsBefore = 0;
    bool RunningAtClose = false;

    TSteps Steps({
        {"the busy cursor", [] { return LongWorkRunning() && BusyCursorShown(); },
         [&] {
           PaintsBefore = Counter.Paints;
           QtPeer(Form1)->update();
         }},
        {"a paint during the search", [&] { return Counter.Paints > PaintsBefore; },
         [&] {
           // Input now goes nowhere: no typing into an entry, no second solve.
           QTest::keyClicks(QtPeer(Form1->Edit5), "9");
           QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton);
           RunningAtClose = LongWorkRunning();
           QtPeer(Form1)->close();
         }},
    });
    const auto Box = CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });

    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QVERIFY_NO_BOX(Box);  // a stop is no error
    QVERIFY(RunningAtClose);
    QCOMPARE(Works.Started, 1);
    // The search ended because the close asked it to stop, not by running out.
    QCOMPARE(Works.Stopped, 1);
    QCOMPARE(Form1->Edit5->Text(), std::string("0.3"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Stopped, not finished: a search that ran to its end shows its plan.
    QCOMPARE(Results(), TResultCaptions{});
    QVERIFY2(!LongWorkRunning(), "the runner still counts itself running after it returned");
  }

  void CloseEndsTheEventLoop()
  {
    // As in the program: the click runs inside the application's event loop,
    // and closing the main window during the search ends that loop.
    EnterTask(RoundingTask(Longest));
    TWorkCounter Works;
    QTimer::singleShot(0, QtPeer(Form1), [] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });
    TSteps Steps({{"the search to run", [] { return LongWorkRunning(); }, [] { QtPeer(Form1)->close(); }}},
                 [] { QCoreApplication::quit(); });
    QApplication::exec();
    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    // The loop ended with the search stopped, not after it had run to its end.
    QCOMPARE(Works.Stopped, 1);
    QCOMPARE(Results(), TResultCaptions{});
    QVERIFY2(!LongWorkRunning(), "the runner still counts itself running after it returned");
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TLongSolveTest>(ArgumentCount, Arguments); }

#include "LongSolveTest.moc"
