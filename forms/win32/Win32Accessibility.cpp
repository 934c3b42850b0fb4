/*
 * Attaches names and descriptions to windows through one COM annotation service, obtained at
 * construction and released at destruction. Both setters go through Set, and without the service
 * each call returns without touching the window.
 */
#include "forms/win32/Win32Accessibility.h"
#include "forms/win32/Win32Text.h"

#include <windows.h>
// The GUIDs of oleacc.h defined here, so no import library has to have them.
#include <initguid.h>
#include <ole2.h>
#include <oleacc.h>

TWin32Accessibility::TWin32Accessibility()
{
  void* Found = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &Found)))
    Services = static_cast<IAccPropServices*>(Found);
}

TWin32Accessibility::~TWin32Accessibility()
{
  if (Services)
    Services->Release();
}

bool TWin32Accessibility::Set(HWND Window, const void* Property, const std::string& Text)
{
  if (!Services || !Window)
    return false;
  // Property must point at an MSAAPROPID, which is what both setters pass.
  MSAAPROPID Id = *static_cast<const MSAAPROPID*>(Property);
  if (Text.empty())
    return SUCCEEDED(Services->ClearHwndProps(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &Id, 1));
  // OBJID_CLIENT with CHILDID_SELF annotates the control itself; clearing has to name the same
  // pair to reach the annotation again.
  return SUCCEEDED(
      Services->SetHwndPropStr(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, Id, WideText(Text).c_str()));
}

bool TWin32Accessibility::SetName(HWND Window, const std::string& Name) { return Set(Window, &PROPID_ACC_NAME, Name); }

bool TWin32Accessibility::SetDescription(HWND Window, const std::string& Description)
{
  return Set(Window, &PROPID_ACC_DESCRIPTION, Description);
}

void TWin32Accessibility::Clear(HWND Window)
{
  if (!Services || !Window)
    return;
  MSAAPROPID Props[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
  Services->ClearHwndProps(Window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, Props, 2);
}
