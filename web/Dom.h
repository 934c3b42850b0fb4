#pragma once
// The page's DOM as the program reaches it: forms and controls as elements,
// the error box, the busy state, the browser's decimal separator. Declared
// here, made in web/dom-library.js (linked with --js-library), done by the
// page's module web/dom.js.
//
//   program --BreadDom*--> dom-library.js --> dom.js (TDom) --> DOM
//   program <--BreadDomEvent(Control, Event)-- dom.js <-- the user
//
// Controls are numbered from 1 in the order made (0 is none); a form is a
// control too. Bounds and font sizes are CSS pixels. Texts are UTF-8 and are
// shown as text, never read as markup. Any thread may call these; each runs
// on the page's thread, which is the one that calls BreadDomEvent.

#ifdef __cplusplus
extern "C" {
#endif

enum TBreadDomClass { BreadDomLabel = 1, BreadDomEdit = 2, BreadDomMemo = 3, BreadDomButton = 4 };

enum TBreadDomEvent {
  BreadDomClick = 1,            // a button pressed, however (mouse, touch, keyboard, click())
  BreadDomInput = 2,            // the user changed an entry's or a memo's text
  BreadDomBoxClosed = 3,        // an error box closed; Control is the box's number
  BreadDomLanguageChanged = 4,  // the browser's language changed; Control is 0
};

// A form of the given client size, scaled down as a whole where the viewport
// is narrower; then its controls, each above those made before it.
int BreadDomCreateForm(int Width, int Height);
int BreadDomCreateControl(int Form, int Class, int Left, int Top, int Width, int Height);

// Face by name, em height and line distance (0: the face's own) in CSS pixels.
void BreadDomSetFont(int Control, const char* Face, double Pixels, double LinePixels);
// A label whose width follows its caption (left and top stay).
void BreadDomSetAutoSize(int Control, int On);

// A label's or button's caption, an entry's or memo's text; a form's is the
// page's title. BreadDomText returns it in memory from malloc: free() it.
void BreadDomSetText(int Control, const char* Text);
char* BreadDomText(int Control);

// The accessible name (empty: what the control shows, or its label) and
// description (empty: none); a label tied to the control it captions.
void BreadDomSetAccessible(int Control, const char* Name, const char* Description);
void BreadDomSetLabelFor(int Label, int Control);

// Place in the tab order from 0 (negative: no tab stop); the focus.
void BreadDomSetTabOrder(int Control, int Order);
void BreadDomFocus(int Control);
int BreadDomFocused(void);

// A modal error box (title, error icon, text, OK) that returns at once; the
// focus goes into it and back when it closes (OK, Enter, Escape), and then
// BreadDomEvent(box, BreadDomBoxClosed) comes. Returns the box's number.
int BreadDomShowErrorBox(const char* Title, const char* Text);

// The page shows that a command runs (aria-busy, the pointer).
void BreadDomSetBusy(int Busy);

// The browser's decimal separator (Intl.NumberFormat), from malloc: free() it.
char* BreadDomDecimalSeparator(void);

// Made by the program, exported to the page: one event of one control.
void BreadDomEvent(int Control, int Event);

#ifdef __cplusplus
}
#endif
