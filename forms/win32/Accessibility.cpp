/*
 * Attaches a name and a description to a control's window through the COM annotation service,
 * which is created once and held until destruction. If it cannot be created, Services stays null
 * and both Annotate and Clear return without effect. Clear takes back what Annotate set.
 */
#include "forms/win32/Accessibility.h"
#include "forms/win32/WideText.h"

#include <windows.h>
// The GUIDs of oleacc.h defined here, so no import library has to have them.
#include <initguid.h>
#include <ole2.h>
#include <oleacc.h>

TAccessibility::TAccessibility()
{
  void* Found = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &Found)))
    Services = static_cast<IAccPropServices*>(Found);
}

TAccessibility::~TAccessibility()
{
  if (Services)
    Services->Release();
}

bool TAccessibility::Annotate(TWindowHandle Window, const std::string& Name, const std::string& Description)
{
  if (!Services || !Window)
    return false;
  bool Taken = false;
  // The two texts are set independently, so one success is enough for true, even if the other text
  // was refused.
  if (!Name.empty())
    Taken |= SUCCEEDED(Services->SetHwndPropStr(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                PROPID_ACC_NAME, WideText(Name).c_str()));
  if (!Description.empty())
    Taken |= SUCCEEDED(Services->SetHwndPropStr(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                PROPID_ACC_DESCRIPTION, WideText(Description).c_str()));
  return Taken;
}

void TAccessibility::Clear(TWindowHandle Window)
{
  if (!Services || !Window)
    return;
  // Both properties are named, whichever of them Annotate had set.
  MSAAPROPID Props[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
  Services->ClearHwndProps(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, Props, 2);
}
