#pragma once
// Reading a stored layout into a form: the layer above the forms and the
// controls, which knows both.
//
// A layout is a Qt Designer .ui file. Its top widget is the form itself, its
// children name the custom widget classes TLabel, TEdit, TMemo and TButton
// (declared in <customwidgets> as extending QLabel, QLineEdit, QTextEdit and
// QPushButton), and it keeps the tab order in <tabstops>. Geometry, captions
// and texts are Qt's own properties, and so is what a screen reader hears:
//
//   accessibleName, accessibleDescription   on any control
//   buddy   on a label (<cstring>, as Designer writes it): the control it is
//           the caption of. Qt's loader ties the two once the whole layout
//           is read, so a caption may name a control stored after it. Qt
//           then reports the caption as the label of that control (over
//           AT-SPI: LABELLED_BY), so an entry or a result label keeps a
//           name of its own; a control without one (a result label while
//           it is empty) is named by its caption. A buddy changes nothing
//           on screen while the caption holds no '&' (that would make a
//           shortcut). A buddy on a control that is no label, or naming no
//           control of the form, is an error: Qt's loader would drop it
//           without a word.
//
// What a .ui cannot hold as the layout means it gets a dynamic property of
// ours (stdset="0"), read after Qt's loader is done:
//
//   on the form and any control
//     FontName      "MS Sans Serif"       face as the layout names it
//     FontHeight    -21                   < 0: character height in pixels,
//                                         > 0: cell height (leading included)
//     FontColor     "clWindowText"        a colour name, see below
//     FontCharset   "DEFAULT_CHARSET"     kept for the record; text is Unicode
//     FontStyle     "" or "fsBold,fsItalic,fsUnderline,fsStrikeOut"
//   on a control
//     ParentFont    true: the form's font (the Font* properties are ignored)
//   on the form
//     Color         "clBtnFace"           the window's background
//   on a TLabel
//     AutoSize      true (default)
//   on a TMemo
//     Lines         <stringlist>, one string per line, spaces kept as stored
//     LinePitch     pixels from one line's top to the next
//     TextLeft, TextTop  where the text starts, from the memo's outer edge
//   on a TButton
//     OnClick       the name of a published handler
//
// Colour names: clBtnFace, clBtnText, clWindow, clWindowText (the system's
// palette), clBlack, clWhite.
//
// The form's "geometry" is its outer bounds (see TForm::SetBounds). Published
// fields are filled by object name; a field whose control is missing or of
// another class, an event naming an unpublished handler, an unknown colour
// or style is an error: the form is not made.

#include <QString>

class TForm;

// Reads the layout named by the form's class, ":/forms/<Class>.ui".
void LoadFormLayout(TForm& Form);

// Reads the layout in the file or resource at Path.
void LoadFormLayout(TForm& Form, const QString& Path);
