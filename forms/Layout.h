#pragma once
// The stored layout of a form, read into plain data by the one reader every
// backend uses, with its schema and every check here.
//
// A layout is a Qt Designer .ui file (so that it stays editable in Designer,
// the controls as promoted widgets): its top <widget> is the form, its
// children the controls, of the classes TLabel, TEdit, TMemo and TButton;
// <tabstops> keeps the tab order; <customwidgets>, <resources> and
// <connections> are Designer's and are not read. A property holds one
// <string>, <cstring>, <number>, <bool>, <rect> or <stringlist>. Designer's
// own properties:
//
//   geometry                 every widget: left, top, width, height (the
//                            form's are its outer bounds, frame included)
//   windowTitle              the form: its caption
//   text                     TLabel, TEdit, TButton: caption or text
//   accessibleName,          any control: what a screen reader says of it
//   accessibleDescription
//   buddy                    a TLabel (<cstring>, as Designer writes it):
//                            the control it is the caption of, which may be
//                            stored after it. A screen reader hears it as
//                            that control's label, so an entry or a result
//                            label keeps a name of its own; one without (a
//                            result label while it is empty) is named by its
//                            caption.
//
// and ours, dynamic properties (stdset="0"), for what a .ui cannot hold:
//
//   on the form and any control
//     FontName      "MS Sans Serif"       face as the layout names it
//     FontHeight    -21                   < 0: character height in pixels,
//                                         > 0: cell height (leading included)
//     FontColor     "clWindowText"        a colour name, see below
//     FontCharset   "DEFAULT_CHARSET"     kept for the record; text is Unicode
//     FontStyle     "" or "fsBold,fsItalic,fsUnderline,fsStrikeOut"
//   on a control
//     ParentFont    true: the form's font (the Font* properties are ignored);
//                   when not stored: true unless a Font* property is
//   on the form
//     Color         "clBtnFace"           the window's background
//   on a TLabel
//     AutoSize      true (default)
//   on a TMemo
//     Lines         <stringlist>, one string per line, spaces kept as stored
//     LinePitch     pixels from one line's top to the next (>= 0)
//     TextLeft, TextTop  where the text starts, from the memo's outer edge
//                   (3 and 2 when not stored)
//   on a TButton
//     OnClick       the name of a published handler
//
// Colour names: clBtnFace, clBtnText, clWindow, clWindowText (the system's
// palette), clBlack, clWhite. A form whose layout stores no font gets
// "MS Sans Serif", -11, clWindowText, no style; a control's own font is the
// form's with its Font* properties over it.
//
// Refused, each with its message (an Exception, "Form1: ..." with the
// form's name): text that is no XML or no layout; a class or a property not
// listed above, or a value of the wrong kind; a control inside a control,
// two controls of one name, a control without geometry or of negative size;
// an unknown colour or font style; a font height of 0; a negative line
// pitch; a buddy on a control that is no label, or naming no control of the
// form; a tab stop naming no control, or one twice. What the published
// fields and handlers must match is checked as the layout is bound
// (forms/FormLoader.h).

#include "forms/Graphics.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TLayoutControl {
  std::string Class;  // TLabel, TEdit, TMemo, TButton
  std::string Name;
  TBounds Bounds;
  bool ParentFont = true;
  TFont Font;  // resolved: the form's with the control's own over it
  std::string Text;  // a label's or a button's caption, an entry's text
  bool AutoSize = true;
  std::vector<std::string> Lines;
  int LinePitch = 0;
  int TextLeft = 3;
  int TextTop = 2;
  std::string AccessibleName;
  std::string AccessibleDescription;
  std::string FocusControl;  // the buddy's name, "" for none
  std::string OnClick;       // a handler's name
  bool HasOnClick = false;   // OnClick is stored (empty too: it names no handler)
};

struct TLayout {
  std::string FormClass;  // <class>: the form class the layout is of
  std::string FormName;   // the top widget's name
  std::string Caption;
  TBounds Bounds;
  TColor Color = TColor::BtnFace;
  TFont Font;
  std::vector<TLayoutControl> Controls;  // in the layout's order
  std::vector<std::string> TabOrder;
};

// Reads and checks the layout in Text; Where names it in the message of a
// text that is no layout at all ("Layout <Where> could not be read: ...").
// Bind, when given, runs on the layout read before its buddies and tab stops are checked:
// the loader's checks of the published fields and handlers
// (forms/FormLoader.h), so that a layout with faults of both kinds is told
// of the same fault first whoever reads it.
TLayout ReadLayout(std::string_view Text, const std::string& Where,
                   const std::function<void(const TLayout& Layout)>& Bind = {});

// The colour a layout's name stands for, or false.
bool ColorNamed(std::string_view Name, TColor& Color);
