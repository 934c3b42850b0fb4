// The page's side of the window: the form and its controls as DOM elements,
// the error box, the busy state and the form's scale on a narrow screen.
//
//   C++ (the form library's web peers)
//     --Dom.h: BreadDom* functions, dom-library.js-->  TDom (this module)
//     <--BreadDomEvent(control, event)--               the user's clicks, typing, box closed
//
// Controls are numbered from 1 in the order they are made (0 is none). A form
// is a box of its client size; its controls sit at their stored bounds in
// CSS pixels, each made later lying above those made before, and the form is
// scaled down as a whole (never laid out anew) where the viewport is
// narrower. Every text is set as text (textContent, value), never parsed as
// markup, and every element is made with createElement: nothing here hands a
// string to the HTML parser.

export const ControlClass = Object.freeze({ Label: 1, Edit: 2, Memo: 3, Button: 4 });

export const DomEvent = Object.freeze({
  Click: 1,            // a button pressed: mouse, touch, keyboard or click()
  Input: 2,            // the text of an entry or memo changed by the user
  BoxClosed: 3,        // an error box closed (its number is the control's)
  LanguageChanged: 4,  // the browser's language changed (control 0)
});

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
    this.onEvent = () => {};
    const view = this.document.defaultView;
    view.addEventListener('resize', () => this.fitForms());
    view.addEventListener('languagechange', () => this.onEvent(0, DomEvent.LanguageChanged));
  }

  // A form of the given client size; returns its number.
  createForm(width, height) {
    const frame = this.document.createElement('div');
    frame.className = 'bread-frame';
    const form = this.document.createElement('div');
    form.className = 'bread-form';
    form.style.width = `${width}px`;
    form.style.height = `${height}px`;
    frame.append(form);
    this.root.append(frame);
    const number = this.add(form);
    this.forms.push({ frame, form, width, height });
    this.fitForms();
    return number;
  }

  // A control of the given class on a form, at its bounds; returns its number.
  createControl(form, controlClass, left, top, width, height) {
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
    const number = this.add(element);
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    element.style.width = `${width}px`;
    element.style.height = `${height}px`;
    element.style.zIndex = String(number);
    element.tabIndex = -1;  // no tab stop until setTabOrder gives one
    if (element.localName === 'button')
      element.addEventListener('click', () => this.onEvent(number, DomEvent.Click));
    else if (element.localName !== 'label')
      element.addEventListener('input', () => this.onEvent(number, DomEvent.Input));
    parent.append(element);
    return number;
  }

  // The face by name, its em height and the distance between lines in CSS
  // pixels (0: the face's own).
  setFont(control, face, pixels, linePixels) {
    const style = this.element(control).style;
    style.fontFamily = `"${String(face).replace(/["\\]/g, '')}"`;
    style.fontSize = `${pixels}px`;
    style.lineHeight = linePixels > 0 ? `${linePixels}px` : 'normal';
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
  }

  text(control) {
    const element = this.element(control);
    if (this.isForm(element))
      return this.document.title;
    return this.isEntry(element) ? element.value : element.textContent;
  }

  // What assistive technology says of the control: its name (empty: what it
  // shows, or its label) and its description (empty: none).
  setAccessible(control, name, description) {
    const element = this.element(control);
    if (name)
      element.setAttribute('aria-label', name);
    else
      element.removeAttribute('aria-label');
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

  // label captions control: an entry is the label's own (a click on the
  // label focuses it); anything else is named by the label's text.
  setLabelFor(label, control) {
    const labelElement = this.element(label);
    const element = this.element(control);
    if (this.isEntry(element))
      labelElement.htmlFor = element.id;
    else
      element.setAttribute('aria-labelledby', labelElement.id);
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

  // A modal error box: the title, the error icon, the text and one OK. The
  // focus moves into it and comes back where it was when it closes; Escape,
  // Enter and OK close it. Returns its number, which BoxClosed carries.
  showErrorBox(title, text) {
    const dialog = this.document.createElement('dialog');
    dialog.className = 'bread-box';
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    const number = this.add(dialog);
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
    this.document.body.append(dialog);
    dialog.showModal();
    ok.focus();
    return number;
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

  // While busy the page says so (aria-busy, the pointer); what a press does
  // meanwhile is the program's to decide (it starts one command at a time).
  setBusy(busy) {
    for (const { form } of this.forms) {
      form.classList.toggle('bread-busy', Boolean(busy));
      if (busy)
        form.setAttribute('aria-busy', 'true');
      else
        form.removeAttribute('aria-busy');
    }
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
      const scale = width > 0 && width < formWidth ? width / formWidth : 1;
      form.style.transform = scale < 1 ? `scale(${scale})` : '';
      frame.style.width = `${formWidth * scale}px`;
      frame.style.height = `${height * scale}px`;
    }
  }

  // -------------------------------------------------------------------------

  add(element) {
    const number = this.elements.length;
    this.elements.push(element);
    element.id = `${this.prefix}-${number}`;
    return number;
  }

  element(number) {
    const element = this.elements[number];
    if (!element)
      throw new RangeError(`no control ${number}`);
    return element;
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
