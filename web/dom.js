// The page's side of the window: the forms and their controls as DOM
// elements, the error box, the busy state, input held while a command runs
// and the form's scale on a narrow screen. Each method is what one peer
// method of the form library's seam (forms/Backend.h) needs, so that a web
// peer is one call per method.
//
//   C++ (the form library's web peers, in the program's worker)
//     --web/Dom.h: BreadDom*, dom-library.js, messages, page.js-->  TDom (this module)
//     <--onEvent(control, event)--                 the user's presses, a box closed,
//                                                  the language changed
//
// Controls are numbered by the program, from 1 in the order it makes them
// (0 is none); a form is one too, and so is an error box. A form is a box of
// its client size, hidden until shown;
// its controls sit at their bounds in CSS pixels, each made later lying
// above those made before, and the form is scaled down as a whole (never
// laid out anew) where the viewport is narrower. Every text is set as text
// (textContent, value), never parsed as markup, and every element is made
// with createElement: nothing here hands a string to the HTML parser.

export const ControlClass = Object.freeze({ Label: 1, Edit: 2, Memo: 3, Button: 4 });

export const DomEvent = Object.freeze({
  Click: 1,            // a button pressed: mouse, touch, keyboard or click()
  BoxClosed: 3,        // an error box closed (its number is the control's)
  LanguageChanged: 4,  // the browser's language changed (control 0)
});

// Font styles, as bits.
export const FontStyle = Object.freeze({ Bold: 1, Italic: 2, Underline: 4, StrikeOut: 8 });

// The user's input that a running command holds back (holdInput).
const InputEvents = ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'click', 'dblclick', 'auxclick',
                     'keydown', 'keypress', 'keyup', 'beforeinput', 'paste', 'cut', 'drop', 'touchstart',
                     'touchend', 'contextmenu'];

const ErrorIconPath = 'M8 8 L16 16 M16 8 L8 16';

export class TDom {
  // root: the element the forms go into; prefix: of the elements' ids
  // (prefix-number), so that two of them can share a page.
  constructor(root, prefix = 'bread') {
    this.root = root;
    this.prefix = prefix;
    this.document = root.ownerDocument;
    this.elements = [null];  // by number
    this.forms = [];
    this.boxes = new Map();  // number -> { dialog, returnFocus }
    this.held = false;
    this.onEvent = () => {};
    const view = this.document.defaultView;
    view.addEventListener('resize', () => this.fitForms());
    // A scroll bar that comes or goes narrows or widens the page without a
    // resize of the viewport.
    new view.ResizeObserver(() => this.fitForms()).observe(root);
    view.addEventListener('languagechange', () => this.onEvent(0, DomEvent.LanguageChanged));
    const hold = (event) => {
      if (this.held) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    };
    for (const type of InputEvents)
      root.addEventListener(type, hold, { capture: true });
  }

  // Form number, hidden, of no size yet.
  createForm(number) {
    const frame = this.document.createElement('div');
    frame.className = 'bread-frame';
    frame.hidden = true;
    const form = this.document.createElement('div');
    form.className = 'bread-form';
    frame.append(form);
    this.root.append(frame);
    this.add(form, number);
    this.forms.push({ number, frame, form, width: 0, height: 0 });
  }

  showForm(form, visible) {
    this.formOf(form).frame.hidden = !visible;
    this.fitForms();
  }

  // Control number, of the given class, on a form, at no place yet
  // (setBounds).
  createControl(number, form, controlClass) {
    const parent = this.element(form);
    let element;
    switch (controlClass) {
      case ControlClass.Label:
        element = this.document.createElement('label');
        break;
      case ControlClass.Edit:
        element = this.document.createElement('input');
        element.type = 'text';
        break;
      case ControlClass.Memo:
        element = this.document.createElement('textarea');
        break;
      case ControlClass.Button:
        element = this.document.createElement('button');
        element.type = 'button';
        break;
      default:
        throw new RangeError(`no control class ${controlClass}`);
    }
    element.classList.add('bread-control');
    // Typed numbers are no words: no spelling marks, no capitals or
    // corrections from a phone's keyboard.
    if (element.localName !== 'label' && element.localName !== 'button') {
      element.spellcheck = false;
      element.autocomplete = 'off';
      element.setAttribute('autocapitalize', 'off');
      element.setAttribute('autocorrect', 'off');
    }
    this.add(element, number);
    element.style.zIndex = String(number);
    element.tabIndex = -1;  // no tab stop until setTabOrder gives one
    if (element.localName === 'button')
      element.addEventListener('click', () => this.onEvent(number, DomEvent.Click));
    parent.append(element);
  }

  // A control's place on its form; a form's client size.
  setBounds(control, left, top, width, height) {
    const element = this.element(control);
    if (this.isForm(element)) {
      const form = this.formOf(control);
      form.width = width;
      form.height = height;
      element.style.width = `${width}px`;
      element.style.height = `${height}px`;
      this.fitForms();
      return;
    }
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    element.style.width = `${width}px`;
    element.style.height = `${height}px`;
  }

  // The face by name, its em height in CSS pixels, its colour (0xRRGGBB)
  // and its styles (FontStyle's bits). A form's font is its controls' too,
  // but for those given their own.
  setFont(control, face, pixels, color, styles) {
    const style = this.element(control).style;
    style.fontFamily = `"${String(face).replace(/["\\]/g, '')}"`;
    style.fontSize = `${pixels}px`;
    style.color = cssColor(color);
    style.fontWeight = styles & FontStyle.Bold ? 'bold' : 'normal';
    style.fontStyle = styles & FontStyle.Italic ? 'italic' : 'normal';
    const lines = [styles & FontStyle.Underline ? 'underline' : '', styles & FontStyle.StrikeOut ? 'line-through' : '']
      .filter(Boolean).join(' ');
    style.textDecoration = lines || 'none';
  }

  // The background (0xRRGGBB).
  setColor(control, color) {
    this.element(control).style.backgroundColor = cssColor(color);
  }

  // A disabled control takes no input and no focus.
  setEnabled(control, enabled) {
    const element = this.element(control);
    if ('disabled' in element && !this.isForm(element))
      element.disabled = !enabled;
    element.classList.toggle('bread-disabled', !enabled);
    if (enabled)
      element.removeAttribute('aria-disabled');
    else
      element.setAttribute('aria-disabled', 'true');
  }

  // At most length characters (UTF-16 units) in an entry, typed or pasted;
  // 0: no limit.
  setMaxLength(control, length) {
    const element = this.element(control);
    if (length > 0)
      element.maxLength = length;
    else
      element.removeAttribute('maxlength');
  }

  // A memo's distance from one line's top to the next's (0: the face's own).
  setLinePitch(control, pixels) {
    this.element(control).style.lineHeight = pixels > 0 ? `${pixels}px` : 'normal';
  }

  // Where a memo's text starts, from its outer left and top edges.
  setTextOrigin(control, left, top) {
    const element = this.element(control);
    const border = this.document.defaultView.getComputedStyle(element);
    element.style.paddingLeft = `${Math.max(0, left - parseFloat(border.borderLeftWidth))}px`;
    element.style.paddingTop = `${Math.max(0, top - parseFloat(border.borderTopWidth))}px`;
  }

  // The top of line index (from 0, lines as the text's line breaks make
  // them) of a memo as laid out now, word wrap included, from its outer top
  // edge; -1 for no such line. Measured on a hidden copy of the memo.
  lineTop(control, index) {
    const element = this.element(control);
    const lines = element.value.split('\n');
    if (index < 0 || index >= lines.length)
      return -1;
    const view = this.document.defaultView;
    const style = view.getComputedStyle(element);
    const copy = this.document.createElement('div');
    for (const property of ['boxSizing', 'width', 'fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'lineHeight',
                            'letterSpacing', 'wordSpacing', 'paddingLeft', 'paddingRight', 'paddingTop',
                            'borderLeftWidth', 'borderRightWidth', 'borderTopWidth', 'tabSize'])
      copy.style[property] = style[property];
    copy.style.borderStyle = 'solid';
    copy.style.position = 'absolute';
    copy.style.visibility = 'hidden';
    copy.style.whiteSpace = 'pre-wrap';
    copy.style.overflowWrap = 'break-word';
    copy.style.left = '0';
    copy.style.top = '0';
    copy.textContent = lines.slice(0, index).map((line) => `${line}\n`).join('');
    // A block after the lines before starts where line index starts.
    const marker = this.document.createElement('div');
    copy.append(marker);
    element.parentElement.append(copy);
    const top = marker.offsetTop + parseFloat(style.borderTopWidth) - element.scrollTop;
    copy.remove();
    return Math.round(top);
  }

  // A label whose width follows its text (its left and top stay).
  setAutoSize(control, on) {
    const element = this.element(control);
    element.classList.toggle('bread-auto-size', Boolean(on));
  }

  // The caption of a label or button, the text of an entry or memo, the
  // title of the page for a form.
  setText(control, text) {
    const element = this.element(control);
    if (this.isForm(element))
      this.document.title = text;
    else if (this.isEntry(element))
      element.value = text;
    else
      element.textContent = text;
    if (element.breadCaption)
      this.nameByCaption(element);
  }

  text(control) {
    const element = this.element(control);
    if (this.isForm(element))
      return this.document.title;
    return this.isEntry(element) ? element.value : element.textContent;
  }

  // What assistive technology calls the control; empty: what it shows, or
  // its label.
  setAccessibleName(control, name) {
    const element = this.element(control);
    if (name)
      element.setAttribute('aria-label', name);
    else
      element.removeAttribute('aria-label');
  }

  // What assistive technology says of the control beside its name; empty:
  // nothing.
  setAccessibleDescription(control, description) {
    const element = this.element(control);
    const id = `${element.id}-description`;
    let described = this.document.getElementById(id);
    if (description) {
      if (!described) {
        described = this.document.createElement('span');
        described.id = id;
        described.className = 'bread-hidden';
        described.hidden = true;
        element.after(described);
      }
      described.textContent = description;
      element.setAttribute('aria-describedby', id);
    } else {
      described?.remove();
      element.removeAttribute('aria-describedby');
    }
  }

  // label captions control (0: none): an entry is the label's own (a click
  // on the label focuses it); anything else is named by the label's text.
  setLabelFor(label, control) {
    const labelElement = this.element(label);
    const before = labelElement.breadLabelled;
    if (before && before.breadCaption === labelElement) {
      before.breadCaption = null;
      before.removeAttribute('aria-labelledby');
    }
    labelElement.removeAttribute('for');
    labelElement.breadLabelled = null;
    if (!control)
      return;
    const element = this.element(control);
    if (this.isEntry(element)) {
      labelElement.htmlFor = element.id;
    } else {
      element.breadCaption = labelElement;
      this.nameByCaption(element);
    }
    labelElement.breadLabelled = element;
  }

  // A control captioned by a label is named by it; but a label is named by
  // what it shows (a result label by its number) and by its caption only
  // while it shows nothing.
  nameByCaption(element) {
    if (element.localName === 'label' && element.textContent !== '')
      element.removeAttribute('aria-labelledby');
    else
      element.setAttribute('aria-labelledby', element.breadCaption.id);
  }

  // The control's place in the tab order, from 0; a negative order takes it
  // out. Tab visits positive tab indices in rising order, so order 0 is 1.
  setTabOrder(control, order) {
    this.element(control).tabIndex = order >= 0 ? order + 1 : -1;
  }

  focus(control) {
    this.element(control).focus({ preventScroll: false });
  }

  // The control that has the focus, 0 when none of them has.
  focused() {
    const active = this.document.activeElement;
    const index = this.elements.indexOf(active);
    return index > 0 ? index : 0;
  }

  // Box number, a modal error box: the title, the error icon, the text and
  // one OK. The focus moves into it and comes back where it was when it
  // closes; Escape, Enter and OK close it, and BoxClosed carries its number.
  showErrorBox(number, title, text) {
    const dialog = this.document.createElement('dialog');
    dialog.className = 'bread-box';
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    this.add(dialog, number);
    const heading = this.document.createElement('h2');
    heading.id = `${dialog.id}-title`;
    heading.textContent = title;
    const body = this.document.createElement('div');
    body.className = 'bread-box-body';
    body.append(this.errorIcon());
    const message = this.document.createElement('p');
    message.id = `${dialog.id}-text`;
    message.textContent = text;
    body.append(message);
    const buttons = this.document.createElement('div');
    buttons.className = 'bread-box-buttons';
    const ok = this.document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    buttons.append(ok);
    dialog.append(heading, body, buttons);
    dialog.setAttribute('aria-labelledby', heading.id);
    dialog.setAttribute('aria-describedby', message.id);

    const box = { dialog, returnFocus: this.document.activeElement, closed: false };
    this.boxes.set(number, box);
    const close = () => this.closeBox(number);
    ok.addEventListener('click', close);
    // Escape: the dialog's own cancel, taken over so that every way out
    // closes it alike.
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      close();
    });
    dialog.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === 'Escape') {
        event.preventDefault();
        close();
      } else if (event.key === 'Tab') {
        event.preventDefault();  // OK is the only stop
        ok.focus();
      }
    });
    // A click beside the box focuses the box itself: OK keeps the focus.
    dialog.addEventListener('focus', () => ok.focus());
    this.document.body.append(dialog);
    dialog.showModal();
    ok.focus();
  }

  // True while an error box is up.
  boxShown() {
    return this.boxes.size > 0;
  }

  closeBox(number) {
    const box = this.boxes.get(number);
    if (!box || box.closed)
      return;
    box.closed = true;
    this.boxes.delete(number);
    box.dialog.close();
    box.dialog.remove();
    this.elements[number] = null;
    if (box.returnFocus && box.returnFocus.isConnected && typeof box.returnFocus.focus === 'function')
      box.returnFocus.focus();
    this.onEvent(number, DomEvent.BoxClosed);
  }

  // While held, the user's mouse, touch and keyboard input to the forms is
  // dropped, and so is a script's click() of their buttons (a command runs;
  // the error box, outside the forms, still takes its own).
  holdInput(held) {
    this.held = Boolean(held);
  }

  // While busy the page says so (aria-busy, the pointer).
  setBusy(busy) {
    for (const { form } of this.forms) {
      form.classList.toggle('bread-busy', Boolean(busy));
      if (busy)
        form.setAttribute('aria-busy', 'true');
      else
        form.removeAttribute('aria-busy');
    }
  }

  // What the program reads of the user's: every entry's and memo's text,
  // and every memo's line tops, as [number, value] pairs.
  texts() {
    const texts = [];
    this.elements.forEach((element, number) => {
      if (element && this.isEntry(element))
        texts.push([number, element.value]);
    });
    return texts;
  }

  lineTops() {
    const tops = [];
    this.elements.forEach((element, number) => {
      if (element && element.localName === 'textarea') {
        const lines = element.value.split('\n').length;
        tops.push([number, Array.from({ length: lines }, (_, line) => this.lineTop(number, line))]);
      }
    });
    return tops;
  }

  // The decimal separator of the browser's language: the first of the
  // user's languages (navigator.languages, which languagechange announces),
  // not the language of the browser's own menus.
  decimalSeparator() {
    const languages = this.document.defaultView.navigator.languages;
    const part = new Intl.NumberFormat(languages.length ? languages : undefined)
      .formatToParts(1.5).find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  }

  // Each form scaled down to the viewport's width where that is narrower;
  // the frame takes the scaled size, so the page scrolls to all of it.
  fitForms() {
    const width = this.document.documentElement.clientWidth;
    for (const { frame, form, width: formWidth, height } of this.forms) {
      if (frame.hidden || formWidth === 0)
        continue;
      const scale = width > 0 && width < formWidth ? width / formWidth : 1;
      form.style.transform = scale < 1 ? `scale(${scale})` : '';
      frame.style.width = `${formWidth * scale}px`;
      frame.style.height = `${height * scale}px`;
    }
  }

  // -------------------------------------------------------------------------

  add(element, number) {
    if (!Number.isInteger(number) || number < 1 || this.elements[number])
      throw new RangeError(`control ${number} cannot be made`);
    this.elements[number] = element;
    element.id = `${this.prefix}-${number}`;
  }

  element(number) {
    const element = this.elements[number];
    if (!element)
      throw new RangeError(`no control ${number}`);
    return element;
  }

  formOf(number) {
    const form = this.forms.find((f) => f.number === number);
    if (!form)
      throw new RangeError(`no form ${number}`);
    return form;
  }

  isForm(element) { return element.classList.contains('bread-form'); }

  isEntry(element) { return element.localName === 'input' || element.localName === 'textarea'; }

  errorIcon() {
    const svg = 'http://www.w3.org/2000/svg';
    const icon = this.document.createElementNS(svg, 'svg');
    icon.setAttribute('class', 'bread-box-icon');
    icon.setAttribute('viewBox', '0 0 24 24');
    icon.setAttribute('aria-hidden', 'true');
    const circle = this.document.createElementNS(svg, 'circle');
    circle.setAttribute('cx', '12');
    circle.setAttribute('cy', '12');
    circle.setAttribute('r', '11');
    const cross = this.document.createElementNS(svg, 'path');
    cross.setAttribute('d', ErrorIconPath);
    icon.append(circle, cross);
    return icon;
  }
}

function cssColor(color) {
  return `#${(color & 0xFFFFFF).toString(16).padStart(6, '0')}`;
}
