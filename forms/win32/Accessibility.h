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
using TWindowHandle = HWND__*;

class TAccessibility {
public:
  TAccessibility();  // needs COM started on the calling thread
  ~TAccessibility();
  TAccessibility(const TAccessibility&) = delete;
  TAccessibility& operator=(const TAccessibility&) = delete;

  // Empty texts set nothing. False when the system took none of them.
  bool Annotate(TWindowHandle Window, const std::string& Name, const std::string& Description);
  // Drops the annotations of Window, as it goes.
  void Clear(TWindowHandle Window);

private:
  struct IAccPropServices* Services = nullptr;
};
