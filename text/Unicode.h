#pragma once
// What the error display must know of a character to show a text honestly:
// whether it shows at all, whether it draws onto the character before it and
// what that character may be, and whether it can turn text around. Code
// points, not UTF-8.

// Controls (Cc), format characters (Cf), the line and paragraph separators
// (Zl, Zp) and the other default-ignorable code points (variation selectors,
// fillers, tags): characters that draw nothing of their own, or act on the
// text around them instead. Also every space (Zs) but the plain one, U+0020,
// and the braille blank U+2800: on screen each is a gap that cannot be told
// from a plain space, or from nothing, though no number accepts it.
//   U+0007 (BEL), U+001B (ESC), U+200B (zero-width space), U+2060 (word
//   joiner), U+202E (right-to-left override), U+FE0F, U+00A0 (no-break
//   space), U+3000 (ideographic space), U+2800 (braille blank) -> true
//   '5', U+0436 'ж', ' ', U+0301 (combining acute) -> false
bool IsInvisibleOrControl(char32_t Code) noexcept;

// Combining marks (general category M: Mn, Mc, Me), which are drawn onto the
// character before them.
//   U+0301 (combining acute), U+0483 (Cyrillic titlo) -> true   'a', '\'' -> false
bool IsCombiningMark(char32_t Code) noexcept;

// Letters (general category L: Lu, Ll, Lt, Lm, Lo) of every script: what a
// combining mark is meant to be drawn onto. A mark on anything else (a digit,
// a sign, a space, punctuation) may not show at all, or show as a speck the
// eye takes for dust.
//   'a', 'x', U+0436 'ж', U+05D0 (Hebrew alef), U+4E00 -> true
//   '5', '+', '.', ',', ' ', '\'', U+0301, U+0661 (Arabic-Indic one) -> false
bool IsLetter(char32_t Code) noexcept;

// Characters that can change the order in which the text around them is
// drawn: right-to-left letters (every code point of the blocks of the
// right-to-left scripts counts, which errs on the safe side) and the
// directional formatting characters (embeddings, overrides, isolates, marks).
//   U+05D0 (Hebrew alef), U+0627 (Arabic alef), U+202E, U+200E -> true
//   '5', U+0436 'ж', U+2014 (em dash) -> false
bool MayReorderText(char32_t Code) noexcept;
