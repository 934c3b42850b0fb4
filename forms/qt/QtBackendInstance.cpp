// The program's backend. Compiled into each executable that links the Qt
// backend (an INTERFACE source): the form library, which asks for it, is
// linked after the backend's own library.
#include "forms/qt/QtBackend.h"

TBackend& WindowBackend()
{
  // Never destroyed: Qt is stopped by the time the process ends.
  static TQtBackend* const Backend = new TQtBackend;
  return *Backend;
}
