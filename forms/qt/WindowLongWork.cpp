#include "forms/qt/WindowLongWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QTimer>

#include <atomic>
#include <exception>
#include <future>
#include <thread>

namespace {

std::atomic<bool> Running{false};

// Installed on the application while work runs: every input event dies here,
// and a close of the window (not input: it still reaches the window and
// closes it) asks the work to stop.
class TInputGate : public QObject {
public:
  explicit TInputGate(QWidget* Window) : Window(Window) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    case QEvent::Close:
      if (Watched == Window)
        RequestLongWorkStop();
      return false;
    default:
      return false;
    }
  }

private:
  QPointer<QWidget> Window;
};

} // namespace

bool LongWorkRunning() noexcept { return Running; }

void RunLongWorkBesideWindow(const TLongWork& Work, QWidget* Window)
{
  QCoreApplication* const App = QCoreApplication::instance();
  if (!App || QThread::currentThread() != App->thread() || Running) {
    Work();  // windowless, off the window's thread or nested: run in place
    return;
  }
  ClearLongWorkStop();
  Running = true;

  std::promise<void> Done;
  std::future<void> Result = Done.get_future();
  QEventLoop Loop;
  std::thread Worker([&Work, &Done, &Loop] {
    try {
      Work();
      Done.set_value();
    } catch (...) {
      Done.set_exception(std::current_exception());
    }
    QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  if (Result.wait_for(QuietWait) != std::future_status::ready) {
    TInputGate Gate(Window);
    qApp->installEventFilter(&Gate);
    bool Busy = false;
    QTimer BusyTimer;
    BusyTimer.setSingleShot(true);
    QObject::connect(&BusyTimer, &QTimer::timeout, [&Busy] {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      Busy = true;
    });
    BusyTimer.start(BusyDelay - QuietWait);
    Loop.exec();
    // The loop also ends when the application quits, its window closed: the
    // work is asked to stop then (if the close has not asked already) and
    // waited for below.
    if (Result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      RequestLongWorkStop();
    qApp->removeEventFilter(&Gate);
    if (Busy)
      QApplication::restoreOverrideCursor();
  }
  Worker.join();
  Running = false;
  Result.get();  // throws what the work threw
}
