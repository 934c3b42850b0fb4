#pragma once
// Where a form's window opens, and at what scale: the rule every backend
// follows, written once. Lengths here are device pixels (the screen's own),
// except the stored bounds, which are layout pixels.
//
//   the window fits where the toolkit puts its stored bounds
//        -> it opens there, at the toolkit's scale (as it always did)
//   it does not, but fits the work area at that scale
//        -> moved up and left just enough, never above or left of the area
//   not even that
//        -> the scale lowered until it fits (in steps of 1/96, a whole DPI,
//           or to the highest of the scales the peer names that fits),
//           never below one device pixel per layout pixel, and placed so
//   not even at one device pixel per layout pixel
//        -> at that scale, at the area's top (left), cut to the area: only
//           the form's bottom (right) goes, the empty form below (right of)
//           the last control first
//
// The whole window is scaled alike, its controls, their fonts and the text
// in them, so the entries stay over the statement's blanks at any scale.

#include "forms/Graphics.h"

#include <vector>

// What a form's peer tells of the screen its window opens on.
struct TScreenFacts {
  // The screen's area less the panels and docks that windows keep clear of.
  TBounds WorkArea;
  // Device pixels per layout pixel at which the toolkit would lay the form
  // out by itself: Qt's device pixel ratio, Windows's DPI / 96.
  double Scale = 1;
  // The outer bounds the toolkit would give the form's stored bounds at
  // Scale: where and how large the window opens when it fits.
  TBounds Opens;
  // Where the scale must be lowered: the scales below Scale that the peer
  // lays the form out at as well as at its own, for a peer that cannot at
  // every step (text drawn in whole-pixel advances keeps the entries over
  // the statement's blanks only at the sizes its face is made for). One
  // device pixel per layout pixel is always one of them. Empty: every step.
  std::vector<double> LowerScales = {};

  bool operator==(const TScreenFacts&) const = default;
};

// Where the window goes: its outer bounds, and the device pixels per layout
// pixel that its contents are laid out at.
struct TPlacement {
  TBounds Outer;
  double Scale = 1;

  bool operator==(const TPlacement&) const = default;
};

// The steps the scale is lowered in: a whole number of dots per inch.
inline constexpr int ScaleSteps = 96;

// The rule above for a window the toolkit would open at Screen.Opens.
TPlacement PlaceOnScreen(const TScreenFacts& Screen);
