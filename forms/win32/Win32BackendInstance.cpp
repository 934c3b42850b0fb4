// The program's backend. Compiled into each executable that links the Win32
// backend (an INTERFACE source): the form library, which asks for it, is
// linked after the backend's own library.
#include "forms/win32/Win32Backend.h"

TBackend& WindowBackend()
{
  // Never destroyed: the backend is stopped by the time the process ends.
  static TWin32Backend* const Backend = new TWin32Backend;
  return *Backend;
}
