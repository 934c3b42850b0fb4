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
  BreadDomCreateForm__sig: 'iii',
  BreadDomCreateForm: function(width, height) {
    return BreadDom.dom().createForm(width, height);
  },

  BreadDomCreateControl__deps: ['$BreadDom'],
  BreadDomCreateControl__proxy: 'sync',
  BreadDomCreateControl__sig: 'iiiiiii',
  BreadDomCreateControl: function(form, controlClass, left, top, width, height) {
    return BreadDom.dom().createControl(form, controlClass, left, top, width, height);
  },

  BreadDomSetFont__deps: ['$BreadDom'],
  BreadDomSetFont__proxy: 'sync',
  BreadDomSetFont__sig: 'viidd',
  BreadDomSetFont: function(control, face, pixels, linePixels) {
    BreadDom.dom().setFont(control, BreadDom.text(face), pixels, linePixels);
  },

  BreadDomSetAutoSize__deps: ['$BreadDom'],
  BreadDomSetAutoSize__proxy: 'sync',
  BreadDomSetAutoSize__sig: 'vii',
  BreadDomSetAutoSize: function(control, on) {
    BreadDom.dom().setAutoSize(control, on !== 0);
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

  BreadDomSetAccessible__deps: ['$BreadDom'],
  BreadDomSetAccessible__proxy: 'sync',
  BreadDomSetAccessible__sig: 'viii',
  BreadDomSetAccessible: function(control, name, description) {
    BreadDom.dom().setAccessible(control, BreadDom.text(name), BreadDom.text(description));
  },

  BreadDomSetLabelFor__deps: ['$BreadDom'],
  BreadDomSetLabelFor__proxy: 'sync',
  BreadDomSetLabelFor__sig: 'vii',
  BreadDomSetLabelFor: function(label, control) {
    BreadDom.dom().setLabelFor(label, control);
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

  BreadDomDecimalSeparator__deps: ['$BreadDom'],
  BreadDomDecimalSeparator__proxy: 'sync',
  BreadDomDecimalSeparator__sig: 'i',
  BreadDomDecimalSeparator: function() {
    return allocateUTF8(BreadDom.dom().decimalSeparator());
  },
};

mergeInto(LibraryManager.library, BreadDomLibrary);
