// A huge paste into an entry, measured: the window made as the program makes
// it, a text of SIZE bytes (10 MB unless given) pasted into Edit3 through the
// clipboard with the focus left there; then the process's CPU time over
// IDLE seconds (5 unless given) of doing nothing, and «Решить» clicked until
// the error box is up. Prints one line each: the length the entry kept, the
// CPU share while idle, the time to the box, the peak and the present
// resident memory.
//
//   build/main/tests/window/measure-paste [SIZE [IDLE]]
//   xvfb-run -a build/main/tests/window/measure-paste     (in a real X session)
//   QT_QPA_PLATFORM=offscreen build/main/tests/window/measure-paste
//
// A benchmark, not a test: it prints and judges nothing.

#include "tests/forms/qt/QtTestSupport.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double CpuSeconds()
{
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return double(Now.tv_sec) + double(Now.tv_nsec) / 1e9;
}

long ResidentKilobytes()
{
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0)
      return std::atol(Line.c_str() + 6);
  return -1;
}

long PeakKilobytes()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  const long Size = ArgumentCount > 1 ? std::atol(Arguments[1]) : 10L * 1000 * 1000;
  const int IdleSeconds = ArgumentCount > 2 ? std::atoi(Arguments[2]) : 5;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(QtPeer(Form1), 60000)) {
    std::fprintf(stderr, "measure-paste: the window did not show\n");
    return 1;
  }
  for (const TForm1::TTaskEntry& Row : TForm1::TaskEntries)
    (Form1->*Row.Entry)->SetText("1");
  QtPeer(Form1)->activateWindow();
  (void)QTest::qWaitForWindowActive(QtPeer(Form1), 5000);

  QString Pasted;
  Pasted.reserve(Size);
  for (long I = 0; I < Size; ++I)
    Pasted.append(QChar(char16_t(u'0' + I % 10)));
  QGuiApplication::clipboard()->setText(Pasted);
  Pasted.clear();
  QtPeer(Form1->Edit3)->setFocus();
  QtPeer(Form1->Edit3)->selectAll();
  QtPeer(Form1->Edit3)->paste();
  std::printf("kept in Edit3: %lld characters of %ld\n", static_cast<long long>(QtPeer(Form1->Edit3)->text().size()), Size);

  // The first paint of the long text is not idling yet.
  QTest::qWait(1000);
  const double CpuBefore = CpuSeconds();
  QElapsedTimer Idle;
  Idle.start();
  QTest::qWait(IdleSeconds * 1000);
  std::printf("CPU while idle in the entry: %.0f%% of one core over %d s\n",
              100.0 * (CpuSeconds() - CpuBefore) / (double(Idle.elapsed()) / 1000.0), IdleSeconds);

  QElapsedTimer ToBox;
  double BoxSeconds = -1;
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible())
      return;
    Poll.stop();
    BoxSeconds = double(ToBox.nsecsElapsed()) / 1e9;
    Box->buttons().first()->click();
  });
  Poll.start(1);
  ToBox.start();
  QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton);
  Poll.stop();
  std::printf("«Решить» until the box: %.3f s\n", BoxSeconds);
  std::printf("peak memory: %ld MB; now: %ld MB\n", PeakKilobytes() / 1024, ResidentKilobytes() / 1024);
  Application->Shutdown();
  return 0;
}
