// Linked with the program's own main.cpp, so the program starts exactly as it
// starts for a user. Qt runs the probe as its application object is made;
// what the probe then does is chosen by BREAD_STARTUP_PROBE:
//   report          once the window is up and the event loop runs, print
//                   "key=value" lines of what the start made of the
//                   environment, then close the window (the program ends 0)
//   missing-layout  take the window's layout out of the resources, so that
//                   making the window fails; print the error box's text as
//                   "box=..." and close the box (the program ends 1)
//   x87-check-fails the x87 check fails from the start, before main
//                   (tests/support/FailingX87Check.h): the portable path
//   anything else   nothing: the program starts, or fails to, as it is
// StartUpTest runs it in a child process with the environment pinned.

#include "numbers/DecimalSeparator.h"
#include "text/Errors.h"
#include "tests/forms/qt/QtTestSupport.h"
#include "tests/support/FailingX87Check.h"
#include "tests/support/LocalePathLeak.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Before main, so that --version, answered before the application is made,
// sees it too.
[[maybe_unused]] const bool X87CheckFails = [] {
  const char* Mode = std::getenv("BREAD_STARTUP_PROBE");
  const bool Fails = Mode && std::strcmp(Mode, "x87-check-fails") == 0;
  if (Fails)
    MakeX87CheckFail();
  return Fails;
}();

void Report()
{
  std::cout << "separator=" << DecimalSeparator() << '\n';
  std::cout << "cancel=" << QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString() << '\n';
  const auto Box = CatchMessageBox([] { Application->ShowException(EOverflow()); });
  std::cout << "box-buttons=" << (Box ? Box->Buttons.join(QLatin1Char(',')).toStdString() : "none") << '\n';
  char Number[16];
  std::snprintf(Number, sizeof Number, "%.1f", 1.5);
  std::cout << "c-number=" << Number << '\n';
  TForm* Main = Application->MainForm();
  std::cout << "main-form=" << (Main && Main->Visible() ? Main->Caption() : "none") << std::endl;
  if (Main)
    Main->Close();
}

void ReportTheBoxAndCloseIt()
{
  auto* Poll = new QTimer(QCoreApplication::instance());
  QObject::connect(Poll, &QTimer::timeout, [Poll] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box)
      return;
    Poll->stop();
    std::cout << "box=" << Box->text().toStdString() << std::endl;
    Box->buttons().first()->click();
  });
  Poll->start(5);
}

} // namespace

// At the global scope, where the resource's functions are declared.
static void DropTheLayouts() { Q_CLEANUP_RESOURCE(bread_ui_layouts); }

static void StartProbe()
{
  const QByteArray Mode = qgetenv("BREAD_STARTUP_PROBE");
  if (Mode == "missing-layout") {
    DropTheLayouts();
    QMetaObject::invokeMethod(QCoreApplication::instance(), ReportTheBoxAndCloseIt, Qt::QueuedConnection);
  } else if (Mode == "report") {
    QMetaObject::invokeMethod(QCoreApplication::instance(), Report, Qt::QueuedConnection);
  }
}
Q_COREAPP_STARTUP_FUNCTION(StartProbe)
