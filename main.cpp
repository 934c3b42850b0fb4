// The program: one window, Form1. It takes no command line.

#include "platform/qt/Application.h"
#include "ui/Unit1.h"

int main()
{
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (...) {
    // Only start-up can get here (a layout that does not load, say): the
    // handlers of a running window catch their own errors. Qt is stopped
    // here as Run would have stopped it.
    Application->HandleException(nullptr);
    Application->Shutdown();
    return 1;
  }
  return 0;
}
