#pragma once
// Reading a stored layout into a form: the layer above the forms and the
// controls, which knows both.
//
// The layout is the program's one .ui (ui/Unit1.ui, the Qt Designer file the
// Qt backend reads: forms/qt/FormLoader.h says what its properties mean).
// At build time forms/win32/layout_resource.py checks it and rewrites it
// as a resource of lines, one record a line, tab-separated fields (the
// script's head lists them), compiled into the program as the RCDATA
// resource named after the form's class (TForm1). The loader reads it with
// no XML library:
//
//   form, bounds, caption, color, font   the form: outer bounds, "Form1",
//                                        clBtnFace, the window font
//   control <Class> <Name>               each control in creation order, its
//     bounds font text autosize line     bounds, resolved font (ParentFont
//     linepitch textorigin name          already applied), text or lines,
//     description buddy onclick          accessible texts, caption-of, event
//   tabstop <Name>                       the tab order
//
// Published fields are filled by name; a field whose control is missing or
// of another class, an event naming an unpublished handler, a record this
// loader does not know or an unknown colour or style is an error: the form is
// not made. The windows are made once everything is bound.

#include <string_view>

class TForm;

// Reads the layout named by the form's class (its RCDATA resource), binds
// the form's fields and handlers and makes its windows.
void LoadFormLayout(TForm& Form);

// The same from the resource's text itself.
void LoadFormLayout(TForm& Form, std::string_view Layout);
