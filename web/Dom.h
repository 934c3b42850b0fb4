#pragma once
// The page's DOM as the program reaches it: forms and controls as elements,
// the error box, the browser's decimal separator. Declared here, made in
// web/dom-library.js (linked with --js-library), done by the page's module
// web/dom.js (TDom). One function for each thing a peer of the form
// library's seam (forms/Backend.h) does.
//
// The program runs in a Web Worker of its own (web/window-worker.js), never
// on the page's thread; the page holds the DOM. So every call below is a
// message to the page, sent in one batch when the program hands control
// back, and nothing waits for the page: a control's number is the
// program's to give, and what the program reads (an entry's text, a memo's
// line tops, the separator) comes from the copy the page sends with each
// event.
//
//   program --BreadDom*--> dom-library.js --messages--> page.js --> dom.js (TDom) --> DOM
//   program <--BreadDomEvent(Control, Event)-- window-worker.js <--messages-- page.js <-- the user
//
// Controls are numbered from 1 in the order made (0 is none); a form is a
// control too, and so is an error box. Lengths are CSS pixels, colours
// 0xRRGGBB. Texts are UTF-8 and are shown as text, never read as markup.
// Call these on the program's main thread only (a thread of the search has
// nothing to draw); each is proxied there all the same.

#ifdef __cplusplus
extern "C" {
#endif

enum TBreadDomClass { BreadDomLabel = 1, BreadDomEdit = 2, BreadDomMemo = 3, BreadDomButton = 4 };

enum TBreadDomEvent {
  BreadDomClick = 1,            // a button pressed, however (mouse, touch, keyboard, click())
  BreadDomBoxClosed = 3,        // an error box closed; Control is the box's number
  BreadDomLanguageChanged = 4,  // the browser's language changed; Control is 0
};

enum TBreadDomFontStyle { BreadDomBold = 1, BreadDomItalic = 2, BreadDomUnderline = 4, BreadDomStrikeOut = 8 };

// ---- forms and controls

// A form, hidden and of no size until BreadDomSetBounds gives its client
// size; scaled down as a whole where the viewport is narrower.
int BreadDomCreateForm(void);
void BreadDomShowForm(int Form, int Visible);
// A control of a class on a form, above every control made before it.
int BreadDomCreateControl(int Form, int Class);

// A control's place on its form; a form's client size (Left, Top unused).
void BreadDomSetBounds(int Control, int Left, int Top, int Width, int Height);
// Face by name, em height, colour, styles (TBreadDomFontStyle's bits). A
// form's font is that of its controls that have none of their own.
void BreadDomSetFont(int Control, const char* Face, double Pixels, int Color, int Styles);
void BreadDomSetColor(int Control, int Color);
// Disabled: no input, no focus, no press.
void BreadDomSetEnabled(int Control, int Enabled);

// The accessible name (empty: what the control shows, or its label's) and
// description (empty: none).
void BreadDomSetAccessibleName(int Control, const char* Name);
void BreadDomSetAccessibleDescription(int Control, const char* Description);

// A label's or button's caption, an entry's text, a memo's lines joined by
// "\n"; a form's is the page's title. BreadDomText returns it as the page
// last sent it (or as set since), in memory from malloc: free() it.
void BreadDomSetText(int Control, const char* Text);
char* BreadDomText(int Control);

// A label whose width follows its caption (left and top stay); the control
// a label captions (0: none).
void BreadDomSetAutoSize(int Control, int On);
void BreadDomSetLabelFor(int Label, int Control);

// An entry's most characters, in UTF-16 units (0: no limit).
void BreadDomSetMaxLength(int Control, int Length);
// A memo's line pitch (0: the face's own), where its text starts from its
// outer edges, and the top of its line Index (0-based) from its outer top
// edge, word wrap included, as the page last laid it out (-1: no such
// line, or not laid out yet).
void BreadDomSetLinePitch(int Control, double Pixels);
void BreadDomSetTextOrigin(int Control, int Left, int Top);
int BreadDomLineTop(int Control, int Index);

// Place in the tab order from 0 (negative: no tab stop).
void BreadDomSetTabOrder(int Control, int Order);

// ---- the page

// A modal error box (title, error icon, text, OK); the focus goes into it
// and back when it closes (OK, Enter, Escape), and then
// BreadDomEvent(box, BreadDomBoxClosed) comes, once. Returns the box's number.
int BreadDomShowErrorBox(const char* Title, const char* Text);

// The decimal separator of the browser's first language (Intl.NumberFormat),
// from malloc: free() it. BreadDomLanguageChanged says when to read it again.
char* BreadDomDecimalSeparator(void);

// Made by the program, exported to the worker: one event of one control.
// Returns nonzero while a command still holds the program (its error box is
// up): the page lets the user press nothing until an event answers 0.
int BreadDomEvent(int Control, int Event);

#ifdef __cplusplus
}
#endif
