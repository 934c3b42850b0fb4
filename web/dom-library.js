// The functions of web/Dom.h, linked into the program's script (em++
// --js-library): each hands its arguments to the page's TDom (dom.js), which
// the page gives the program as Module.dom. Called from another thread than
// the page's (long work), each runs on the page's thread and waits for it:
// only that thread has the DOM.

var BreadDomLibrary = {
  $BreadDom: {
    dom: function() {
      var dom = Module['dom'];
      if (!dom)
        throw new Error('the page gave the program no Module.dom');
      if (!dom.breadWired) {
        // What the user does comes back through the program's one export.
        dom.onEvent = function(control, event) { Module['_BreadDomEvent'](control, event); };
        dom.breadWired = true;
      }
      return dom;
    },
    text: function(pointer) { return pointer ? UTF8ToString(pointer) : ''; },
  },

  BreadDomCreateForm__deps: ['$BreadDom'],
  BreadDomCreateForm__proxy: 'sync',
  BreadDomCreateForm__sig: 'i',
  BreadDomCreateForm: function() {
    return BreadDom.dom().createForm();
  },

  BreadDomShowForm__deps: ['$BreadDom'],
  BreadDomShowForm__proxy: 'sync',
  BreadDomShowForm__sig: 'vii',
  BreadDomShowForm: function(form, visible) {
    BreadDom.dom().showForm(form, visible !== 0);
  },

  BreadDomCreateControl__deps: ['$BreadDom'],
  BreadDomCreateControl__proxy: 'sync',
  BreadDomCreateControl__sig: 'iii',
  BreadDomCreateControl: function(form, controlClass) {
    return BreadDom.dom().createControl(form, controlClass);
  },

  BreadDomSetBounds__deps: ['$BreadDom'],
  BreadDomSetBounds__proxy: 'sync',
  BreadDomSetBounds__sig: 'viiiii',
  BreadDomSetBounds: function(control, left, top, width, height) {
    BreadDom.dom().setBounds(control, left, top, width, height);
  },

  BreadDomSetFont__deps: ['$BreadDom'],
  BreadDomSetFont__proxy: 'sync',
  BreadDomSetFont__sig: 'viidii',
  BreadDomSetFont: function(control, face, pixels, color, styles) {
    BreadDom.dom().setFont(control, BreadDom.text(face), pixels, color, styles);
  },

  BreadDomSetColor__deps: ['$BreadDom'],
  BreadDomSetColor__proxy: 'sync',
  BreadDomSetColor__sig: 'vii',
  BreadDomSetColor: function(control, color) {
    BreadDom.dom().setColor(control, color);
  },

  BreadDomSetEnabled__deps: ['$BreadDom'],
  BreadDomSetEnabled__proxy: 'sync',
  BreadDomSetEnabled__sig: 'vii',
  BreadDomSetEnabled: function(control, enabled) {
    BreadDom.dom().setEnabled(control, enabled !== 0);
  },

  BreadDomSetAccessibleName__deps: ['$BreadDom'],
  BreadDomSetAccessibleName__proxy: 'sync',
  BreadDomSetAccessibleName__sig: 'vii',
  BreadDomSetAccessibleName: function(control, name) {
    BreadDom.dom().setAccessibleName(control, BreadDom.text(name));
  },

  BreadDomSetAccessibleDescription__deps: ['$BreadDom'],
  BreadDomSetAccessibleDescription__proxy: 'sync',
  BreadDomSetAccessibleDescription__sig: 'vii',
  BreadDomSetAccessibleDescription: function(control, description) {
    BreadDom.dom().setAccessibleDescription(control, BreadDom.text(description));
  },

  BreadDomSetText__deps: ['$BreadDom'],
  BreadDomSetText__proxy: 'sync',
  BreadDomSetText__sig: 'vii',
  BreadDomSetText: function(control, text) {
    BreadDom.dom().setText(control, BreadDom.text(text));
  },

  BreadDomText__deps: ['$BreadDom'],
  BreadDomText__proxy: 'sync',
  BreadDomText__sig: 'ii',
  BreadDomText: function(control) {
    return allocateUTF8(BreadDom.dom().text(control));
  },

  BreadDomSetAutoSize__deps: ['$BreadDom'],
  BreadDomSetAutoSize__proxy: 'sync',
  BreadDomSetAutoSize__sig: 'vii',
  BreadDomSetAutoSize: function(control, on) {
    BreadDom.dom().setAutoSize(control, on !== 0);
  },

  BreadDomSetLabelFor__deps: ['$BreadDom'],
  BreadDomSetLabelFor__proxy: 'sync',
  BreadDomSetLabelFor__sig: 'vii',
  BreadDomSetLabelFor: function(label, control) {
    BreadDom.dom().setLabelFor(label, control);
  },

  BreadDomSetMaxLength__deps: ['$BreadDom'],
  BreadDomSetMaxLength__proxy: 'sync',
  BreadDomSetMaxLength__sig: 'vii',
  BreadDomSetMaxLength: function(control, length) {
    BreadDom.dom().setMaxLength(control, length);
  },

  BreadDomSetLinePitch__deps: ['$BreadDom'],
  BreadDomSetLinePitch__proxy: 'sync',
  BreadDomSetLinePitch__sig: 'vid',
  BreadDomSetLinePitch: function(control, pixels) {
    BreadDom.dom().setLinePitch(control, pixels);
  },

  BreadDomSetTextOrigin__deps: ['$BreadDom'],
  BreadDomSetTextOrigin__proxy: 'sync',
  BreadDomSetTextOrigin__sig: 'viii',
  BreadDomSetTextOrigin: function(control, left, top) {
    BreadDom.dom().setTextOrigin(control, left, top);
  },

  BreadDomLineTop__deps: ['$BreadDom'],
  BreadDomLineTop__proxy: 'sync',
  BreadDomLineTop__sig: 'iii',
  BreadDomLineTop: function(control, index) {
    return BreadDom.dom().lineTop(control, index);
  },

  BreadDomSetTabOrder__deps: ['$BreadDom'],
  BreadDomSetTabOrder__proxy: 'sync',
  BreadDomSetTabOrder__sig: 'vii',
  BreadDomSetTabOrder: function(control, order) {
    BreadDom.dom().setTabOrder(control, order);
  },

  BreadDomFocus__deps: ['$BreadDom'],
  BreadDomFocus__proxy: 'sync',
  BreadDomFocus__sig: 'vi',
  BreadDomFocus: function(control) {
    BreadDom.dom().focus(control);
  },

  BreadDomFocused__deps: ['$BreadDom'],
  BreadDomFocused__proxy: 'sync',
  BreadDomFocused__sig: 'i',
  BreadDomFocused: function() {
    return BreadDom.dom().focused();
  },

  BreadDomShowErrorBox__deps: ['$BreadDom'],
  BreadDomShowErrorBox__proxy: 'sync',
  BreadDomShowErrorBox__sig: 'iii',
  BreadDomShowErrorBox: function(title, text) {
    return BreadDom.dom().showErrorBox(BreadDom.text(title), BreadDom.text(text));
  },

  BreadDomSetBusy__deps: ['$BreadDom'],
  BreadDomSetBusy__proxy: 'sync',
  BreadDomSetBusy__sig: 'vi',
  BreadDomSetBusy: function(busy) {
    BreadDom.dom().setBusy(busy !== 0);
  },

  BreadDomHoldInput__deps: ['$BreadDom'],
  BreadDomHoldInput__proxy: 'sync',
  BreadDomHoldInput__sig: 'vi',
  BreadDomHoldInput: function(held) {
    BreadDom.dom().holdInput(held !== 0);
  },

  BreadDomDecimalSeparator__deps: ['$BreadDom'],
  BreadDomDecimalSeparator__proxy: 'sync',
  BreadDomDecimalSeparator__sig: 'i',
  BreadDomDecimalSeparator: function() {
    return allocateUTF8(BreadDom.dom().decimalSeparator());
  },
};

mergeInto(LibraryManager.library, BreadDomLibrary);
