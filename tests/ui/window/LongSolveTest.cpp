// A solve long enough to notice (quantities in the hundreds of millions, and
// costs whose totals differ only by rounding, so that every plan is looked
// at): the window keeps painting, takes no input, shows a busy cursor, and a
// close stops the search and ends the event loop within half a second. The
// search runs on two threads, so that it lasts seconds on any machine and a
// close still has more than one thread to stop.

#include "planning/CheapestPlan.h"
#include "platform/DecimalSeparator.h"
#include "platform/LongWork.h"
#include "platform/qt/WindowLongWork.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "ui/Unit1.h"

#include <QElapsedTimer>
#include <QTest>

#include <array>
#include <chrono>
#include <string>

namespace {

// Counts the paints of one widget.
class TPaintCounter : public QObject {
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override
  {
    if (Event->type() == QEvent::Paint)
      ++Paints;
    return false;
  }
};

constexpr auto HalfSecond = std::chrono::milliseconds(500);

} // namespace

class TLongSolveTest : public QObject {
  Q_OBJECT

  void EnterTask(const char* Quantity, const std::array<const char*, 4>& Costs)
  {
    for (TEdit* Edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4})
      Edit->SetText(Quantity);
    Form1->Edit5->SetText(Costs[0]);
    Form1->Edit6->SetText(Costs[1]);
    Form1->Edit7->SetText(Costs[2]);
    Form1->Edit8->SetText(Costs[3]);
  }

  std::array<std::string, 5> Results() const
  {
    return {Form1->Label7->Caption(), Form1->Label8->Caption(), Form1->Label9->Caption(),
            Form1->Label10->Caption(), Form1->Label6->Caption()};
  }

  // Counts the long works started while it lives.
  struct TWorkCounter {
    int Started = 0;
    TLongWorkRunner Previous;
    TWorkCounter()
    {
      Previous = SetLongWorkRunner([this](const TLongWork& Work) {
        ++Started;
        Previous(Work);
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

  void init()
  {
    Application->CreateForm(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }

  void cleanup()
  {
    delete Form1;
    Form1 = nullptr;
  }

  void LabelsEndAsWhenSolvedInPlace()
  {
    // 200 000 001 balanced plans; the cheapest is the last (Amount11 largest).
    EnterTask("200000000", {"0.1", "0.1", "0.1", "0.1"});
    bool SawRunning = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] { SawRunning = SawRunning || LongWorkRunning(); });
    Watch.start(5);
    const auto Box = CatchMessageBox([] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
    Watch.stop();
    QVERIFY_NO_BOX(Box);
    const auto Beside = Results();

    for (TLabel* Label : {Form1->Label6, Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10})
      Label->SetCaption("");
    const TLongWorkRunner Windowed = SetLongWorkRunner({});
    Form1->Button1->Click();
    SetLongWorkRunner(Windowed);
    QCOMPARE(Beside, Results());
    QCOMPARE(Results()[0], std::string("200000000 килограмм хлеба."));
    QCOMPARE(Results()[4], std::string("40000000 у.е."));
    if (!SawRunning)
      QSKIP("the search ended before the window's loop ran: this machine is too fast for the check");
  }

  void WindowPaintsTakesNoInputAndCloseStopsQuickly()
  {
    EnterTask("2147483647", {"0.1", "0.1", "0.1", "0.1"});  // 2^31 plans: seconds of search
    TWorkCounter Works;
    TPaintCounter Counter;
    Form1->installEventFilter(&Counter);
    int PaintsWhileRunning = -1;
    bool RunningAtClose = false;
    bool BusyCursor = false;
    QElapsedTimer SinceClose;

    QTimer::singleShot(150, Form1, [] { Form1->update(); });
    QTimer::singleShot(400, Form1, [&] {
      PaintsWhileRunning = Counter.Paints;
      BusyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      // Input now goes nowhere: no typing into an entry, no second solve.
      QTest::keyClicks(Form1->Edit5, "9");
      QTest::mouseClick(Form1->Button1, Qt::LeftButton);
      RunningAtClose = LongWorkRunning();
      SinceClose.start();
      Form1->close();
    });
    const auto Box = CatchMessageBox([] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
    const auto Stopped = std::chrono::milliseconds(SinceClose.elapsed());

    QVERIFY_NO_BOX(Box);  // a stop is no error
    QVERIFY(RunningAtClose);
    QVERIFY2(PaintsWhileRunning > 0, "the window did not paint during the search");
    QVERIFY(BusyCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(Works.Started, 1);
    QCOMPARE(Form1->Edit5->Text(), std::string("0.1"));
    QVERIFY2(Stopped < HalfSecond, qPrintable(QStringLiteral("stopped %1 ms after the close").arg(Stopped.count())));
    QCOMPARE(Form1->Label6->Caption(), std::string());  // stopped: nothing shown
    QVERIFY(!LongWorkStopRequested() || !LongWorkRunning());
  }

  void CloseEndsTheEventLoopQuickly()
  {
    // As in the program: the click runs inside the application's event loop,
    // and closing the main window during the search ends that loop.
    EnterTask("2147483647", {"0.1", "0.1", "0.1", "0.1"});
    QElapsedTimer SinceClose;
    QTimer::singleShot(0, Form1, [] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
    QTimer::singleShot(300, Form1, [&] {
      QVERIFY(LongWorkRunning());
      SinceClose.start();
      Form1->close();
    });
    QApplication::exec();
    const auto Ended = std::chrono::milliseconds(SinceClose.elapsed());
    QVERIFY(SinceClose.isValid());
    QVERIFY2(Ended < HalfSecond, qPrintable(QStringLiteral("loop ended %1 ms after the close").arg(Ended.count())));
    QVERIFY(!LongWorkRunning());
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TLongSolveTest>(ArgumentCount, Arguments); }

#include "LongSolveTest.moc"
