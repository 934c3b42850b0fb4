#pragma once
// Faces for the stored layouts. Layouts name "MS Sans Serif", which is a
// bitmap face on Windows (or a stand-in for Microsoft Sans Serif) and missing
// under Wine; the layout's pixel widths fit PT Sans, which the program
// carries as its RCDATA resource FORMFACE and registers for itself alone
// (AddFontMemResourceEx), so that the entries sit over the statement's
// blanks whatever fonts the machine has.
//
// The carried file is PT Sans made fit for the way an EDIT draws text:
// its Windows line metrics (usWinAscent/usWinDescent) set to the stored
// face's proportions, so that a multi-line EDIT, which spaces its lines by
// the font's height, keeps the layout's line pitch; and its letters' advances
// 6 % narrower (spaces as they were), as GDI rounds each advance to whole
// pixels and does not kern, which would otherwise push the statement's later
// blanks out from under their entries. As PT Sans's licence asks of a
// modified copy, it is renamed "Form Sans". forms/win32/form_face.py makes
// it at build time (CMakeLists.txt has the numbers); its licence travels
// inside it (naming record 13) and beside the sources in
// forms/qt/fonts/LICENSE-PTSans.txt.

#include <string>

// Registers the carried face; once per process, later calls do nothing.
// Without it (a resource missing, the system refusing) the stored names
// stand, and the window still opens.
void RegisterFormFonts();

// The face to create for a face named in a layout.
std::wstring FormFace(const std::string& StoredFace);
