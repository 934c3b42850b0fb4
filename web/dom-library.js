// The functions of web/Dom.h, linked into the program's script (em++
// --js-library). The program runs in a Web Worker (window-worker.js), which
// gives it Module.page, its link to the page: each function hands its call
// to the link, which sends the calls of one turn to the page in one batch,
// and answers what the program reads from the copy the page sends with each
// event. Nothing here waits for the page.

var BreadDomLibrary = {
  $BreadDom: {
    page: function() {
      var page = Module['page'];
      if (!page)
        throw new Error('the worker gave the program no Module.page');
      return page;
    },
    text: function(pointer) { return pointer ? UTF8ToString(pointer) : ''; },
  },
};

// name: the C function; sig: its wasm signature; body: the function. Every
// one runs on the program's main thread, where the link is.
function breadDom(name, sig, body) {
  BreadDomLibrary[name] = body;
  BreadDomLibrary[name + '__deps'] = ['$BreadDom'];
  BreadDomLibrary[name + '__proxy'] = 'sync';
  BreadDomLibrary[name + '__sig'] = sig;
}

breadDom('BreadDomCreateForm', 'i', function() {
  var page = BreadDom.page();
  var form = page.number();
  page.call('createForm', form);
  return form;
});

breadDom('BreadDomShowForm', 'vii', function(form, visible) {
  BreadDom.page().call('showForm', form, visible !== 0);
});

breadDom('BreadDomCreateControl', 'iii', function(form, controlClass) {
  var page = BreadDom.page();
  var control = page.number();
  page.call('createControl', control, form, controlClass);
  return control;
});

breadDom('BreadDomSetBounds', 'viiiii', function(control, left, top, width, height) {
  BreadDom.page().call('setBounds', control, left, top, width, height);
});

breadDom('BreadDomSetFont', 'viidii', function(control, face, pixels, color, styles) {
  BreadDom.page().call('setFont', control, BreadDom.text(face), pixels, color, styles);
});

breadDom('BreadDomSetColor', 'vii', function(control, color) {
  BreadDom.page().call('setColor', control, color);
});

breadDom('BreadDomSetEnabled', 'vii', function(control, enabled) {
  BreadDom.page().call('setEnabled', control, enabled !== 0);
});

breadDom('BreadDomSetAccessibleName', 'vii', function(control, name) {
  BreadDom.page().call('setAccessibleName', control, BreadDom.text(name));
});

breadDom('BreadDomSetAccessibleDescription', 'vii', function(control, description) {
  BreadDom.page().call('setAccessibleDescription', control, BreadDom.text(description));
});

breadDom('BreadDomSetText', 'vii', function(control, pointer) {
  var text = BreadDom.text(pointer);
  var page = BreadDom.page();
  page.texts.set(control, text);
  page.call('setText', control, text);
});

breadDom('BreadDomText', 'ii', function(control) {
  var text = BreadDom.page().texts.get(control);
  return allocateUTF8(text === undefined ? '' : text);
});

breadDom('BreadDomSetAutoSize', 'vii', function(control, on) {
  BreadDom.page().call('setAutoSize', control, on !== 0);
});

breadDom('BreadDomSetLabelFor', 'vii', function(label, control) {
  BreadDom.page().call('setLabelFor', label, control);
});

breadDom('BreadDomSetMaxLength', 'vii', function(control, length) {
  BreadDom.page().call('setMaxLength', control, length);
});

breadDom('BreadDomSetLinePitch', 'vid', function(control, pixels) {
  BreadDom.page().call('setLinePitch', control, pixels);
});

breadDom('BreadDomSetTextOrigin', 'viii', function(control, left, top) {
  BreadDom.page().call('setTextOrigin', control, left, top);
});

breadDom('BreadDomLineTop', 'iii', function(control, index) {
  var tops = BreadDom.page().lineTops.get(control);
  return tops && index >= 0 && index < tops.length ? tops[index] : -1;
});

breadDom('BreadDomSetTabOrder', 'vii', function(control, order) {
  BreadDom.page().call('setTabOrder', control, order);
});

breadDom('BreadDomShowErrorBox', 'iii', function(title, text) {
  var page = BreadDom.page();
  var box = page.number();
  page.call('showErrorBox', box, BreadDom.text(title), BreadDom.text(text));
  return box;
});

breadDom('BreadDomDecimalSeparator', 'i', function() {
  return allocateUTF8(BreadDom.page().separator);
});

mergeInto(LibraryManager.library, BreadDomLibrary);
