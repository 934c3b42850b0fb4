// print-layout LAYOUT.ui: one line for the form and one for each control, in
// the layout's order, "Name Class Left Top Width Height Captioned" (Captioned:
// 1 when the layout gives it a text), so that shell scripts take positions
// from the layout instead of copying them.

#include "tests/support/StoredLayout.h"

#include <cstdio>

int main(int ArgumentCount, char** Arguments)
{
  if (ArgumentCount != 2) {
    std::fprintf(stderr, "usage: print-layout LAYOUT.ui\n");
    return 2;
  }
  const auto Layout = ReadStoredLayout(Arguments[1]);
  if (!Layout) {
    std::fprintf(stderr, "print-layout: cannot read %s\n", Arguments[1]);
    return 1;
  }
  const auto Print = [](const TStoredWidget& Widget) {
    std::printf("%s %s %d %d %d %d %d\n", Widget.Name.c_str(), Widget.Class.c_str(), Widget.Bounds.Left,
                Widget.Bounds.Top, Widget.Bounds.Width, Widget.Bounds.Height, Widget.Text.empty() ? 0 : 1);
  };
  Print(Layout->Form);
  for (const TStoredWidget& Control : Layout->Controls)
    Print(Control);
  return 0;
}
