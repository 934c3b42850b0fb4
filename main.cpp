// The program: one window, Form1. Of its command line it answers --version
// and --help without a window (runtime/CommandLine.h) and ignores the rest.

#include "runtime/CommandLine.h"
#include "runtime/StartFailure.h"
#include "forms/FormLibrary.h"
#include "ui/Unit1.h"

#include <cstdlib>
#include <iostream>
#include <new>

int main(int ArgumentCount, char** Arguments)
{
  if (const auto Answer = CommandLineAnswer(ArgumentCount, Arguments)) {
    std::cout << *Answer << std::flush;
    return std::cout ? 0 : 1;
  }
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::bad_alloc&) {
    // Whatever was being made, the start's own line (a box would need
    // memory too), and the end: what was half made, Qt's among it, is not
    // taken apart with the memory short.
    std::cerr << Application->Title() << ": " << ErrorDisplayText(StartFailureError(TStartFailure::OutOfMemory))
              << std::endl;
    std::_Exit(1);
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
