// A press of «Решить», measured: the window made as the program makes it, the
// example task typed in, and Button1 pressed RUNS times (20 unless given) each
// way: through the accessibility action a screen reader calls, and by a mouse
// click. Prints, for each way, the median and the longest time from the
// press until the answer is in the labels (the button's clicked signal, which
// comes once the solve has returned).
//
//   QT_QPA_PLATFORM=offscreen build/main/tests/window/measure-press [RUNS]
//
// A benchmark, not a test: it prints and judges nothing.

#include "tests/forms/qt/QtTestSupport.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

void Measure(const char* Way, int Runs, const std::function<void()>& Press)
{
  std::vector<double> Times;
  for (int Run = 0; Run < Runs; ++Run) {
    // Empty labels first, so each press writes them anew.
    Form1->ShowAnswer(std::nullopt);
    bool Clicked = false;
    const auto Connection = QObject::connect(QtPeer(Form1->Button1), &QPushButton::clicked, [&] { Clicked = true; });
    QElapsedTimer Since;
    Since.start();
    Press();
    if (!QTest::qWaitFor([&] { return Clicked; }, 60000)) {
      std::fprintf(stderr, "measure-press: %s: no click within a minute\n", Way);
      std::exit(1);
    }
    Times.push_back(double(Since.nsecsElapsed()) / 1e6);
    QObject::disconnect(Connection);
    QTest::qWait(20);
  }
  std::sort(Times.begin(), Times.end());
  std::printf("%-22s median %7.1f ms, longest %7.1f ms (%d presses)\n", Way, Times[Times.size() / 2], Times.back(),
              Runs);
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  const int Runs = ArgumentCount > 1 ? std::max(1, std::atoi(Arguments[1])) : 20;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(QtPeer(Form1), 60000)) {
    std::fprintf(stderr, "measure-press: the window did not show\n");
    return 1;
  }
  const char* Task[] = {"3", "2", "4", "1", "5", "1", "1", "5"};
  for (int Entry = 0; Entry < 8; ++Entry)
    (Form1->*TForm1::TaskEntries[Entry].Entry)->SetText(Task[Entry]);

  Measure("accessibility action", Runs, [] {
    QAccessibleInterface* Button = QAccessible::queryAccessibleInterface(QtPeer(Form1->Button1));
    Button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  Measure("mouse click", Runs, [] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });
  Application->Shutdown();
  return 0;
}
