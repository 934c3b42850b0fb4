#pragma once
// What screen readers hear of a control beyond what its window class says:
// the layout's accessible names and descriptions, set the documented way for
// standard controls, Dynamic Annotation (IAccPropServices::SetHwndPropStr
// with PROPID_ACC_NAME and PROPID_ACC_DESCRIPTION). Oleacc then answers for
// the control with these texts.
//
// Where the system lacks the service or a part of it (Wine implements it in
// part), the controls keep what the system says of them: the window works on,
// nothing is reported.

#include <string>

struct HWND__;

class TWin32Accessibility {
public:
  TWin32Accessibility();  // needs COM started on the calling thread
  ~TWin32Accessibility();
  TWin32Accessibility(const TWin32Accessibility&) = delete;
  TWin32Accessibility& operator=(const TWin32Accessibility&) = delete;

  // Sets what Window is called or described as; an empty text drops the
  // annotation, and the system's own answer stands again. False when the
  // system took nothing.
  bool SetName(HWND__* Window, const std::string& Name);
  bool SetDescription(HWND__* Window, const std::string& Description);
  // Drops both annotations of Window, as it goes.
  void Clear(HWND__* Window);

private:
  bool Set(HWND__* Window, const void* Property, const std::string& Text);
  struct IAccPropServices* Services = nullptr;
};
