// The long work runner the windowed application installs, on Qt's hooks: the
// work runs beside the window's thread, which paints but takes no input;
// errors come back to the caller; closing the window or quitting stops the
// work.

#include "forms/WindowLongWork.h"
#include "runtime/LongWork.h"
#include "tests/forms/qt/QtTestSupport.h"
#include "text/Errors.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class TWindowLongWorkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<THostForm> Form;
  QWidget* Window = nullptr;

private slots:
  void init()
  {
    Form = std::make_unique<THostForm>();
    Window = QtPeer(Form.get());
    Window->resize(200, 100);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window));
  }
  void cleanup() { Form.reset(); }

  void ApplicationInstallsTheRunner()
  {
    // Initialize put a runner in place: the work leaves the calling thread.
    std::thread::id Ran;
    RunLongWork([&] { Ran = std::this_thread::get_id(); });
    QVERIFY(Ran != std::this_thread::get_id());
  }

  void ShortWorkHandlesNoEventBeforeQuietWait()
  {
    // A short solve looks like one run in place: no event is handled while
    // it may still end within QuietWait (so the cursor cannot flicker and
    // nothing repaints half-way). On a loaded machine the work may outlast
    // it; then events are handled, but never sooner.
    QElapsedTimer Since;
    qint64 FirstTick = -1;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&] {
      if (FirstTick < 0)
        FirstTick = Since.elapsed();
    });
    Tick.start(0);
    Since.start();
    RunLongWorkBesideWindow([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }, Form.get());
    Tick.stop();
    QVERIFY2(FirstTick < 0 || FirstTick >= QuietWait.count(),
             qPrintable(QStringLiteral("an event was handled %1 ms into the work").arg(FirstTick)));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void ErrorsComeBackToTheCaller_data()
  {
    QTest::addColumn<bool>("Long");
    QTest::newRow("short work") << false;
    QTest::newRow("long work") << true;
  }

  void ErrorsComeBackToTheCaller()
  {
    QFETCH(bool, Long);
    // Long work ends only once the window's loop has run: a zero timer fires
    // nowhere else.
    std::atomic<bool> LoopRan{false};
    QObject Context;
    if (Long)
      QTimer::singleShot(0, &Context, [&] { LoopRan = true; });
    try {
      RunLongWorkBesideWindow(
          [&] {
            while (Long && !LoopRan)
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw EConvertError::InvalidFloat("1e99999");
          },
          Form.get());
      QFAIL("no error came back");
    } catch (const EConvertError& Error) {
      QCOMPARE(Error.Message(), std::string("'1e99999' is not a valid floating point value"));
    }
    QVERIFY(!LongWorkRunning());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void LongWorkPaintsEatsInputShowsBusy()
  {
    auto* Entry = new QLineEdit(Window);
    Entry->show();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window));
    Entry->setFocus();
    TPaintCounter Counter;
    Window->installEventFilter(&Counter);

    THeldWork Work;
    QElapsedTimer Since;
    qint64 BusyAt = -1;
    Qt::CursorShape BusyShape = Qt::ArrowCursor;
    int PaintsBefore = 0;
    TSteps Steps(
        {
            {"the busy cursor",
             [&] {
               if (!QApplication::overrideCursor())
                 return false;
               BusyAt = Since.elapsed();
               BusyShape = QApplication::overrideCursor()->shape();
               return true;
             },
             [&] {
               PaintsBefore = Counter.Paints;
               Window->update();
             }},
            {"a paint during the work", [&] { return Counter.Paints > PaintsBefore; },
             [&] {
               QTest::keyClicks(Entry, "typed");
               Work.Released = true;
             }},
        },
        [&] { Work.Released = true; });
    Since.start();
    RunLongWorkBesideWindow(std::ref(Work), Form.get());

    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    // Not before the delay, give or take the twentieth by which Qt's coarse
    // timers may fire early.
    QVERIFY2(BusyAt >= BusyDelay.count() * 9 / 10, qPrintable(QStringLiteral("busy cursor after %1 ms").arg(BusyAt)));
    QCOMPARE(BusyShape, Qt::WaitCursor);
    QCOMPARE(Entry->text(), QString());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Input after the work reaches the window again.
    QTest::keyClicks(Entry, "later");
    QCOMPARE(Entry->text(), QStringLiteral("later"));
  }

  void CloseAsksWorkToStop()
  {
    THeldWork Work;
    QTimer::singleShot(0, Window, [&] { Window->close(); });
    // A close that stops nothing ends the work after a while, and the test fails.
    TSteps Guard({{"the work to stop", [] { return false; }, [] {}}}, [&] { Work.Released = true; });
    QVERIFY_THROWS_EXCEPTION(EAbort, RunLongWorkBesideWindow(std::ref(Work), Form.get()));
    QVERIFY(Work.SawStop);
    QVERIFY(!Window->isVisible());
  }

  void CloseOfAnotherWindowDoesNot()
  {
    THeldWork Work;
    QWidget Other;
    Other.show();
    bool StopAfterClose = true;
    QTimer::singleShot(0, Window, [&] {
      Other.close();
      StopAfterClose = LongWorkStopRequested();
      Work.Released = true;
    });
    RunLongWorkBesideWindow(std::ref(Work), Form.get());
    QVERIFY(!StopAfterClose);
    QVERIFY(!Work.SawStop);
  }

  void QuitStopsWork()
  {
    // The application's loop ending (its last window closed) ends the wait
    // and stops the work.
    THeldWork Work;
    bool Aborted = false;
    QTimer::singleShot(0, Window, [&] {
      try {
        RunLongWorkBesideWindow(std::ref(Work), Form.get());
      } catch (const EAbort&) {
        Aborted = true;
      }
    });
    TSteps Steps({{"the work to run", [] { return LongWorkRunning(); }, [] { QCoreApplication::quit(); }}},
                 [&] { Work.Released = true; });
    QApplication::exec();
    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QVERIFY(Aborted);
    QVERIFY(Work.SawStop);
  }

  void NextWorkStartsUnstopped()
  {
    RequestLongWorkStop();
    bool StopSeen = true;
    RunLongWorkBesideWindow([&] { StopSeen = LongWorkStopRequested(); }, Form.get());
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
        Form.get());
    QCOMPARE(Inner, Outer);
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TWindowLongWorkTest>(ArgumentCount, Arguments); }

#include "WindowLongWorkTest.moc"
