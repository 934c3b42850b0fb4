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
  const auto Layout = ReadStoredLayout(QString::fromLocal8Bit(Arguments[1]));
  if (!Layout) {
    std::fprintf(stderr, "print-layout: cannot read %s\n", Arguments[1]);
    return 1;
  }
  const auto Print = [](const TStoredWidget& Widget) {
    std::printf("%s %s %d %d %d %d %d\n", qPrintable(Widget.Name), qPrintable(Widget.Class), Widget.Bounds.x(),
                Widget.Bounds.y(), Widget.Bounds.width(), Widget.Bounds.height(), Widget.Text.isEmpty() ? 0 : 1);
  };
  Print(Layout->Form);
  for (const TStoredWidget& Control : Layout->Controls)
    Print(Control);
  return 0;
}
