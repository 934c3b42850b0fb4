// Every way into the solve command (the mouse, Space, a screen reader's press,
// a call) is held back while a solve runs and while its error box is up: no
// second solve starts, no second box opens, and the window goes on answering.
// The solve is held for as long as each test needs (THeldSolve), whatever the
// speed of the search.

#include "runtime/LongWork.h"
#include "forms/WindowLongWork.h"
#include "tests/ui/window/Form1TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <iterator>

namespace {

// While it lives, the first long work (the search of the first solve) goes
// on after its end until Release(), or until the window asks it to stop; it
// counts every long work started. A second one, which only a broken gate
// lets start, runs as it is, so a failing test fails instead of hanging.
class THeldSolve {
public:
  THeldSolve()
  {
    Previous = SetLongWorkRunner([this](const TLongWork& Work) {
      if (++Started > 1) {
        Previous(Work);
        return;
      }
      Previous([&] {
        Work();
        Hold();
      });
    });
  }
  ~THeldSolve() { SetLongWorkRunner(std::move(Previous)); }
  THeldSolve(const THeldSolve&) = delete;
  THeldSolve& operator=(const THeldSolve&) = delete;

  void Release() { Hold.Released = true; }
  int Started = 0;

private:
  THeldWork Hold;
  TLongWorkRunner Previous;
};

struct TWayIn {
  const char* Name;
  std::function<void()> Press;
  // The click comes at the next turn of the event loop, not within the
  // press: the test waits for the click itself.
  bool ClicksLater;
};

void PressByAccessibility()
{
  QAccessibleInterface* Button = QAccessible::queryAccessibleInterface(QtPeer(Form1->Button1));
  QVERIFY(Button && Button->actionInterface());
  Button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The ways the behaviour table names, as Qt gives them.
const TWayIn WaysIn[] = {
    {"mouse", [] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); }, false},
    {"Space", [] { QTest::keyClick(QtPeer(Form1->Button1), Qt::Key_Space); }, false},
    {"accessibility action", PressByAccessibility, true},
    {"Click()", [] { Form1->Button1->Click(); }, false},
    {"toolkit click", [] { QtPeer(Form1->Button1)->click(); }, false},
};

const TWayIn* WayNamed(const std::string& Name)
{
  for (const TWayIn& Way : WaysIn)
    if (Name == Way.Name)
      return &Way;
  return nullptr;
}

// The example task's answer.
TResultCaptions ExampleAnswer()
{
  return {.Amount11 = Amount("2"), .Amount12 = Amount("1"), .Amount21 = Amount("2"), .Amount22 = Amount("0"),
          .TotalCost = Cost("13")};
}

} // namespace

class TWaysInTest : public QObject {
  Q_OBJECT

  // The table's gate rows of one situation, each a way in.
  void AddWaysIn(const char* While)
  {
    QTest::addColumn<int>("Way");
    int Rows = 0;
    for (const TGateCase& Case : Behaviour().Gates) {
      if (Case.While != While)
        continue;
      const TWayIn* Way = WayNamed(Case.Way);
      QVERIFY2(Way, ("the behaviour table names a way in Qt lacks: " + Case.Way).c_str());
      QVERIFY2(Case.Then == "dropped", ("the behaviour table's gate row says " + Case.Then).c_str());
      QTest::newRow(Way->Name) << int(Way - WaysIn);
      ++Rows;
    }
    QCOMPARE(Rows, int(std::size(WaysIn)));
  }

private slots:
  void init() { CREATE_AND_SHOW_FORM1(); }
  void cleanup() { FreeForm1(); }

  void NoSecondSolveWhileOneRuns_data() { AddWaysIn("a solve runs"); }
  void NoSecondSolveWhileOneRuns()
  {
    QFETCH(int, Way);
    const TWayIn& In = WaysIn[Way];
    EnterTask(ExampleTask());
    THeldSolve Held;
    // The spy hears of a click once its handler has returned.
    QSignalSpy Clicks(QtPeer(Form1->Button1), &QAbstractButton::clicked);
    qsizetype ClicksBefore = 0;
    TPaintCounter Paints;
    QtPeer(Form1)->installEventFilter(&Paints);
    int PaintsBefore = 0;
    TSteps Steps(
        {
            {"the solve to run", [] { return LongWorkRunning(); },
             [&] {
               ClicksBefore = Clicks.count();
               In.Press();
             }},
            {"the press to land", [&] { return !In.ClicksLater || Clicks.count() > ClicksBefore; },
             [&] {
               PaintsBefore = Paints.Paints;
               QtPeer(Form1)->update();
             }},
            // The window still answers: it paints after the press.
            {"a paint after the press", [&] { return Paints.Paints > PaintsBefore; }, [&] { Held.Release(); }},
        },
        [&] { Held.Release(); });
    const auto Box = CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });

    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QVERIFY_NO_BOX(Box);
    QCOMPARE(Held.Started, 1);
    QCOMPARE(Results(), ExampleAnswer());
    QVERIFY(!Application->CommandRunning());
  }

  void NoSolveWhileTheErrorBoxIsUp_data() { AddWaysIn("its error box is up"); }
  void NoSolveWhileTheErrorBoxIsUp()
  {
    QFETCH(int, Way);
    const TWayIn& In = WaysIn[Way];
    // Empty entries: the click ends in the error box. While it is up the
    // example task is typed in, so a solve that got through would show it.
    QSignalSpy Clicks(QtPeer(Form1->Button1), &QAbstractButton::clicked);
    qsizetype ClicksBefore = 0;
    bool Landed = false;
    const TBoxCloser Closer([&] { return Landed; });
    TSteps Steps(
        {
            {"the error box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
             [&] {
               EnterTask(ExampleTask());
               ClicksBefore = Clicks.count();
               In.Press();
             }},
            {"the press to land", [&] { return !In.ClicksLater || Clicks.count() > ClicksBefore; },
             [&] { Landed = true; }},
        },
        [&] { Landed = true; });
    QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton);

    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QCOMPARE(Closer.Boxes(), 1);
    QCOMPARE(Results(), TResultCaptions{});
    // The box gone, the same way in solves again: once the press has landed
    // the answer is there, right or wrong, and is compared at once.
    QWAIT_FOR(!QApplication::activeModalWidget(), "the error box to close");
    ClicksBefore = Clicks.count();
    In.Press();
    QWAIT_FOR(!In.ClicksLater || Clicks.count() > ClicksBefore, "the press after the box to land");
    QCOMPARE(Results(), ExampleAnswer());
  }

  // The window closed after a second press during the solve: the search
  // stops and the event loop ends, as after a single press.
  void CloseAfterASecondPressEndsTheLoop()
  {
    EnterTask(ExampleTask());
    THeldSolve Held;
    // The spy hears of a click only once its handler has returned: of the
    // first, only after the solve.
    QSignalSpy Clicks(QtPeer(Form1->Button1), &QAbstractButton::clicked);
    QTimer::singleShot(0, QtPeer(Form1), [] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });
    TSteps Steps({{"the solve to run", [] { return LongWorkRunning(); }, [] { PressByAccessibility(); }},
                  {"the second press to land", [&] { return Clicks.count() > 0; }, [] { QtPeer(Form1)->close(); }}},
                 [&] {
                   Held.Release();
                   QCoreApplication::quit();
                 });
    QApplication::exec();
    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QCOMPARE(Held.Started, 1);
    QCOMPARE(Results(), TResultCaptions{});  // stopped, not finished
    QVERIFY(!LongWorkRunning());
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TWaysInTest>(ArgumentCount, Arguments); }

#include "WaysInTest.moc"
