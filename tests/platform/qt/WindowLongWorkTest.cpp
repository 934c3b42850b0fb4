// The long work runner the windowed application installs: the work runs
// beside the window's thread, which paints but takes no input; errors come
// back to the caller; closing the window or quitting stops the work.

#include "platform/Errors.h"
#include "platform/LongWork.h"
#include "platform/qt/WindowLongWork.h"
#include "tests/platform/qt/QtTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Work that runs until released (or asked to stop: then it ends with EAbort,
// as the solve command does).
struct THeldWork {
  std::atomic<bool> Released{false};
  std::atomic<bool> SawStop{false};
  void operator()()
  {
    while (!Released) {
      if (LongWorkStopRequested()) {
        SawStop = true;
        throw EAbort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

class TPaintCounter : public QObject {
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override
  {
    Paints += Event->type() == QEvent::Paint;
    return false;
  }
};

} // namespace

class TWindowLongWorkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> Window;

private slots:
  void init()
  {
    Window = std::make_unique<QWidget>();
    Window->resize(200, 100);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() { Window.reset(); }

  void ApplicationInstallsTheRunner()
  {
    // Initialize put a runner in place: the work leaves the calling thread.
    std::thread::id Ran;
    RunLongWork([&] { Ran = std::this_thread::get_id(); });
    QVERIFY(Ran != std::this_thread::get_id());
  }

  void ShortWorkHandlesNoEvent()
  {
    // A short solve looks like one run in place: no event is handled meanwhile
    // (so the cursor cannot flicker and nothing repaints half-way).
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&] { ++Ticks; });
    Tick.start(0);
    RunLongWorkBesideWindow([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }, Window.get());
    Tick.stop();
    QCOMPARE(Ticks, 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void ErrorsComeBackToTheCaller_data()
  {
    QTest::addColumn<int>("DelayMs");
    QTest::newRow("short work") << 0;
    QTest::newRow("long work") << 150;
  }

  void ErrorsComeBackToTheCaller()
  {
    QFETCH(int, DelayMs);
    try {
      RunLongWorkBesideWindow(
          [DelayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
            throw EConvertError::InvalidFloat("1e99999");
          },
          Window.get());
      QFAIL("no error came back");
    } catch (const EConvertError& Error) {
      QCOMPARE(Error.Message(), std::string("'1e99999' is not a valid floating point value"));
    }
    QVERIFY(!LongWorkRunning());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void LongWorkPaintsEatsInputShowsBusy()
  {
    auto* Entry = new QLineEdit(Window.get());
    Entry->show();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Entry->setFocus();
    TPaintCounter Counter;
    Window->installEventFilter(&Counter);

    THeldWork Work;
    bool BusyEarly = true;
    bool BusyLate = false;
    int Paints = -1;
    QTimer::singleShot(50, Window.get(), [&] {
      BusyEarly = QApplication::overrideCursor() != nullptr;
      Window->update();
    });
    QTimer::singleShot(250, Window.get(), [&] {
      BusyLate = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      Paints = Counter.Paints;
      QTest::keyClicks(Entry, "typed");
      Work.Released = true;
    });
    RunLongWorkBesideWindow(std::ref(Work), Window.get());

    QVERIFY2(!BusyEarly, "busy cursor before the delay");
    QVERIFY(BusyLate);
    QVERIFY2(Paints > 0, "no paint during the work");
    QCOMPARE(Entry->text(), QString());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Input after the work reaches the window again.
    QTest::keyClicks(Entry, "later");
    QCOMPARE(Entry->text(), QStringLiteral("later"));
  }

  void CloseAsksWorkToStop()
  {
    THeldWork Work;
    QTimer::singleShot(100, Window.get(), [&] { Window->close(); });
    QVERIFY_THROWS_EXCEPTION(EAbort, RunLongWorkBesideWindow(std::ref(Work), Window.get()));
    QVERIFY(Work.SawStop);
    QVERIFY(!Window->isVisible());
  }

  void CloseOfAnotherWindowDoesNot()
  {
    THeldWork Work;
    QWidget Other;
    Other.show();
    QTimer::singleShot(100, Window.get(), [&] { Other.close(); });
    QTimer::singleShot(200, Window.get(), [&] { Work.Released = true; });
    RunLongWorkBesideWindow(std::ref(Work), Window.get());
    QVERIFY(!Work.SawStop);
  }

  void QuitStopsWork()
  {
    // The application's loop ending (its last window closed) ends the wait
    // and stops the work.
    THeldWork Work;
    bool Aborted = false;
    QTimer::singleShot(0, Window.get(), [&] {
      try {
        RunLongWorkBesideWindow(std::ref(Work), Window.get());
      } catch (const EAbort&) {
        Aborted = true;
      }
    });
    QTimer::singleShot(100, Window.get(), [] { QCoreApplication::quit(); });
    QApplication::exec();
    QVERIFY(Aborted);
    QVERIFY(Work.SawStop);
  }

  void NextWorkStartsUnstopped()
  {
    RequestLongWorkStop();
    bool StopSeen = true;
    RunLongWorkBesideWindow([&] { StopSeen = LongWorkStopRequested(); }, Window.get());
    QVERIFY(!StopSeen);
  }

  void NestedWorkRunsInPlace()
  {
    std::thread::id Outer, Inner;
    RunLongWorkBesideWindow(
        [&] {
          Outer = std::this_thread::get_id();
          RunLongWork([&] { Inner = std::this_thread::get_id(); });
        },
        Window.get());
    QCOMPARE(Inner, Outer);
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TWindowLongWorkTest>(ArgumentCount, Arguments); }

#include "WindowLongWorkTest.moc"
