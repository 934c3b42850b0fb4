// The program: one window, Form1. It takes no command line.

#include "platform/FormLibrary.h"
#include "ui/Unit1.h"

int main()
{
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (...) {
    // Only start-up can get here (a layout that does not load, say): the
    // handlers of a running window catch their own errors. The window
    // system is let go here as Run would have let it go.
    Application->HandleException(nullptr);
    Application->Shutdown();
    return 1;
  }
  return 0;
}
