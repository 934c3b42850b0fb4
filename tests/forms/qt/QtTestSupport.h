#pragma once
// What the Qt tests share: a main that starts the application as the program
// does, the Qt peer of a control, a form to hold controls of a test's own,
// work held until released, a catcher for the modal error box, a closer that
// counts boxes, a paint counter, and steps that each wait for their event
// while a command's own event loop runs.

#include "forms/FormLibrary.h"
#include "forms/qt/QtPeers.h"
#include "runtime/LongWork.h"
#include "text/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

// Runs events until Condition holds, for at most a minute (a loaded machine,
// the sanitizers); else fails the test with "still waiting for What".
#define QWAIT_FOR(Condition, What)                                                                 \
  QVERIFY2(QTest::qWaitFor([&] { return bool(Condition); }, 60000), "still waiting for " What)

// Application->Initialize() before the first test and Shutdown() after the
// last, so every test sees the platform as the program sets it up.
template <class TTests>
int RunQtTests(int ArgumentCount, char** Arguments)
{
  Application->Initialize();
  int Result = 0;
  {
    TTests Tests;
    Result = QTest::qExec(&Tests, ArgumentCount, Arguments);
  }
  Application->Shutdown();
  return Result;
}

// The Qt widget that is a control's peer (null before its window is made).
inline TQtLabel* QtPeer(const TLabel* Control) { return dynamic_cast<TQtLabel*>(Control->Peer()); }
inline TQtEdit* QtPeer(const TEdit* Control) { return dynamic_cast<TQtEdit*>(Control->Peer()); }
inline TQtMemo* QtPeer(const TMemo* Control) { return dynamic_cast<TQtMemo*>(Control->Peer()); }
inline TQtButton* QtPeer(const TButton* Control) { return dynamic_cast<TQtButton*>(Control->Peer()); }
inline TQtForm* QtPeer(const TForm* Form) { return dynamic_cast<TQtForm*>(Form->Peer()); }

// A form with no layout, its window made, to put controls in one by one.
class THostForm : public TForm {
public:
  THostForm() : TForm(nullptr)
  {
    SetBounds({0, 0, 600, 400});
    CreateWindow();
  }
  const TPublishedTable& PublishedTable() const override
  {
    static const TPublishedTable Table{"THostForm", {}};
    return Table;
  }

  // A control of class TControlClass at Bounds, shown.
  template <class TControlClass>
  TControlClass* Add(QRect Bounds = QRect(10, 10, 100, 24))
  {
    auto& Control = static_cast<TControlClass&>(AddControl(std::make_unique<TControlClass>()));
    Control.SetBounds({Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height()});
    QtWidget(Control)->show();
    return &Control;
  }
};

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

// What a message box showed before the catcher closed it.
struct TBoxSeen {
  QString Title;
  QString Text;
  Qt::TextFormat TextFormat = Qt::AutoText;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;                 // their texts
  QList<QMessageBox::StandardButton> StandardButtons;
  bool ApplicationModal = false;
};

// Runs Action; a modal message box it opens is read (and handed to Look, when
// given, as it is up) and closed with its first button. Returns what the box
// showed, or nothing when no box opened.
inline std::optional<TBoxSeen> CatchMessageBox(const std::function<void()>& Action,
                                               const std::function<void(QMessageBox&)>& Look = {})
{
  std::optional<TBoxSeen> Seen;
  QTimer Poll;
  Poll.setInterval(5);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || Seen)
      return;
    TBoxSeen Now;
    Now.Title = Box->windowTitle();
    Now.Text = Box->text();
    Now.TextFormat = Box->textFormat();
    Now.Icon = Box->icon();
    for (QAbstractButton* Button : Box->buttons()) {
      Now.Buttons.append(Button->text());
      Now.StandardButtons.append(Box->standardButton(Button));
    }
    Now.ApplicationModal = Box->windowModality() == Qt::ApplicationModal;
    Seen = Now;
    if (Look)
      Look(*Box);
    if (!Box->buttons().isEmpty())
      Box->buttons().first()->click();
    else
      Box->reject();
  });
  Poll.start();
  Action();
  Poll.stop();
  return Seen;
}

// Fails, quoting the box, when Seen holds one.
#define QVERIFY_NO_BOX(Seen)                                                                       \
  do {                                                                                             \
    const std::optional<TBoxSeen> Box_ = (Seen);                                                   \
    QVERIFY2(!Box_, Box_ ? qPrintable(QStringLiteral("unexpected box: ") + Box_->Text) : "");      \
  } while (false)

// While it lives: counts the modal message boxes that come up, and closes
// each with its first button once Closing() holds (at once by default). A box
// opened over another is counted and closed too, so a test that should see
// one box and sees two fails instead of waiting in the second.
class TBoxCloser {
public:
  explicit TBoxCloser(std::function<bool()> Closing = [] { return true; }) : Closing(std::move(Closing))
  {
    QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
    Poll.start(5);
  }

  int Boxes() const noexcept { return Seen; }

private:
  void Look()
  {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box)
      return;
    if (std::find(Known.begin(), Known.end(), Box) == Known.end()) {
      Known.emplace_back(Box);
      ++Seen;
    }
    if (Closing() && !Box->buttons().isEmpty())
      Box->buttons().first()->click();
  }

  std::function<bool()> Closing;
  std::vector<QPointer<QMessageBox>> Known;  // a box gone reads as null
  int Seen = 0;
  QTimer Poll;
};

// Counts the paints of the widgets it is installed on.
class TPaintCounter : public QObject {
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override
  {
    Paints += Event->type() == QEvent::Paint;
    return false;
  }
};

// Steps that run one after the other, each as soon as its event has come:
// Ready is looked at every few milliseconds while any event loop runs (the
// one of a modal box, of a long command, of the application), and Run runs
// once it holds. A step still waiting after Limit is given up: GiveUp runs
// (it should end whatever the test waits in), and Stuck() names the step.
class TSteps {
public:
  struct TStep {
    const char* Waits;  // what the step waits for, for the failure message
    std::function<bool()> Ready;
    std::function<void()> Run;
  };

  explicit TSteps(std::vector<TStep> Steps, std::function<void()> GiveUp = {},
                  std::chrono::milliseconds Limit = std::chrono::seconds(60))
      : Steps(std::move(Steps)), GiveUp(std::move(GiveUp)), Limit(Limit)
  {
    QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
    Poll.start(2);
    Since.start();
  }

  bool Done() const noexcept { return Next == Steps.size(); }
  QString Stuck() const { return Done() ? QString() : QStringLiteral("still waiting for ") + Steps[Next].Waits; }

private:
  void Look()
  {
    while (Next < Steps.size() && Steps[Next].Ready()) {
      Since.restart();
      Steps[Next++].Run();
    }
    if (Done()) {
      Poll.stop();
    } else if (Since.elapsed() > Limit.count()) {
      Poll.stop();
      if (GiveUp)
        GiveUp();
    }
  }

  std::vector<TStep> Steps;
  std::function<void()> GiveUp;
  std::chrono::milliseconds Limit;
  std::size_t Next = 0;
  QTimer Poll;
  QElapsedTimer Since;
};
