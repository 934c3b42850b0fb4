#pragma once
// The values a layout gives a form and its controls, as every backend gets
// them: bounds in layout pixels (96 to the inch, whatever the screen), the
// colour names of the stored layouts, and fonts as the layout stores them.

#include <string>

// Pixels of the stored layout, 96 per inch. A form's bounds are its outer
// bounds (frame included); a control's lie in its form's client area.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  bool operator==(const TBounds&) const = default;
};

// The colour names a layout may use: four of the system's palette
// (clBtnFace, clBtnText, clWindow, clWindowText) and two fixed ones.
enum class TColor { BtnFace, BtnText, Window, WindowText, Black, White };

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  bool operator==(const TFontStyles&) const = default;
};

// A font as the layout stores it. Height in layout pixels: < 0 the
// character height (the em), > 0 the cell height (leading included), never
// 0. The character set is kept for the record: text is Unicode throughout.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  TColor Color = TColor::WindowText;
  std::string Charset = "DEFAULT_CHARSET";
  TFontStyles Style;

  bool operator==(const TFont&) const = default;
};
