#include "forms/Placement.h"

#include <algorithm>
#include <cmath>

namespace {

bool Inside(const TBounds& Inner, const TBounds& Outer)
{
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top &&
         Inner.Left + Inner.Width <= Outer.Left + Outer.Width && Inner.Top + Inner.Height <= Outer.Top + Outer.Height;
}

// Start moved towards the area's start just enough for Length to end inside
// it, but never before the area's start.
int Fitted(int Start, int Length, int AreaStart, int AreaLength)
{
  return std::max(AreaStart, std::min(Start, AreaStart + AreaLength - Length));
}

} // namespace

TPlacement PlaceOnScreen(const TScreenFacts& Screen)
{
  const TBounds& Area = Screen.WorkArea;
  const TBounds& Opens = Screen.Opens;
  // Nothing to fit into, or nothing to fit: as the toolkit puts it.
  if (Inside(Opens, Area) || Area.Width <= 0 || Area.Height <= 0 || Opens.Width <= 0 || Opens.Height <= 0 ||
      !(Screen.Scale > 0))
    return {Opens, Screen.Scale};

  double Scale = Screen.Scale;
  if ((Opens.Width > Area.Width || Opens.Height > Area.Height) && Screen.Scale > 1) {
    const double Fits = Screen.Scale * std::min(double(Area.Width) / Opens.Width, double(Area.Height) / Opens.Height);
    // A hair's breadth of the quotient's rounding must not cost a step.
    const double Stepped = std::floor(Fits * ScaleSteps + 1e-9) / ScaleSteps;
    Scale = std::clamp(Stepped, 1.0, Screen.Scale);
    if (Scale < Screen.Scale && !Screen.LowerScales.empty()) {
      double Named = 1;
      for (const double Allowed : Screen.LowerScales)
        if (Allowed <= Scale && Allowed > Named)
          Named = Allowed;
      Scale = Named;
    }
  }
  TBounds Outer;
  if (Scale == Screen.Scale) {
    Outer.Width = Opens.Width;
    Outer.Height = Opens.Height;
  } else {
    Outer.Width = int(std::lround(Opens.Width * Scale / Screen.Scale));
    Outer.Height = int(std::lround(Opens.Height * Scale / Screen.Scale));
  }
  // Only at the smallest scale can the window still be larger than the area.
  Outer.Width = std::min(Outer.Width, Area.Width);
  Outer.Height = std::min(Outer.Height, Area.Height);
  Outer.Left = Fitted(Opens.Left, Outer.Width, Area.Left, Area.Width);
  Outer.Top = Fitted(Opens.Top, Outer.Height, Area.Top, Area.Height);
  return {Outer, Scale};
}
