#pragma once
// Reading a stored layout into a form: the layout's data (forms/Layout.h)
// become the form's controls, its published fields are filled and its
// handlers bound by name (forms/PublishedTable.h), and only then is the
// window made with its controls' peers: a layout that is refused makes no
// window at all.
//
// Refused, besides what forms/Layout.h refuses (each an Exception whose
// message starts with the form's name): a layout of another form class; a
// published field whose control is missing ("the layout has no component
// Edit9") or of another class ("Edit1 is a TLabel, not the class of its
// field"); an OnClick naming no published handler ("Button1.OnClick names
// 'Go', which is not a published handler").

#include <string>
#include <string_view>

class TForm;

// Reads the layout the backend keeps for the form's class
// (TBackend::FindLayout): "Layout <Where> not found" when there is none.
void LoadFormLayout(TForm& Form);

// The same from the layout's text itself; Where names it in a message.
void LoadFormLayout(TForm& Form, std::string_view Layout, const std::string& Where);
