/*
 * Counts live holds through shared_ptr deleters; the release that reaches zero calls Opened, if
 * set.
 */
#include "forms/Gate.h"

TCommandGate::THold TCommandGate::Hold()
{
  ++Holds;
  return THold(this, [](void* Gate) {
    auto* Self = static_cast<TCommandGate*>(Gate);
    if (--Self->Holds == 0 && Self->Opened)
      Self->Opened();
  });
}

TCommandGate& CommandGate()
{
  static TCommandGate Gate;
  return Gate;
}
