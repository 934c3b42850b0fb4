// The window's program on a thread of its own: a dedicated Web Worker that
// page.js starts, so that nothing the program does (a solve of seconds)
// ever holds up the page's thread, which keeps drawing, scrolling and
// zooming. The program draws through TPageLink (web/Dom.h's functions call
// it, web/dom-library.js): its calls of one turn go to the page as one
// batch; the page answers with events, each carrying what the page holds of
// the user's (every entry's text, every memo's line tops, the separator).
//
//   page --{ start, threads, separator }--> here: the program loads
//        (program-threads.js where the page is cross-origin isolated,
//        program.js elsewhere) and runs main, which makes the window
//   page <--{ calls: [[method, ...arguments], ...] }-- the program's calls
//   page <--{ started }-- main has returned: the window is made
//   page --{ event, control, texts, lineTops, separator }--> BreadDomEvent
//   page <--{ calls, settled: { busy } }-- the event handled; busy while a
//        command still holds the program (its error box is up)
//   page <--{ failed, text }-- the program could not start or aborted

'use strict';

class TPageLink {
  constructor() {
    this.calls = [];
    this.scheduled = false;
    this.lastNumber = 0;
    this.texts = new Map();     // control -> text, as last sent or set
    this.lineTops = new Map();  // memo -> its lines' tops, as last laid out
    this.separator = '.';
  }

  // The next control's number (a form's and a box's too), as the page will
  // know it.
  number() {
    return ++this.lastNumber;
  }

  call(method, ...parameters) {
    this.calls.push([method, ...parameters]);
    if (!this.scheduled) {
      this.scheduled = true;
      // Sent when the program hands control back: one turn, one batch.
      queueMicrotask(() => this.flush());
    }
  }

  flush(extra = {}) {
    this.scheduled = false;
    if (this.calls.length === 0 && Object.keys(extra).length === 0)
      return;
    postMessage({ calls: this.calls.splice(0), ...extra });
  }

  // What the page sent with an event.
  take({ texts, lineTops, separator }) {
    for (const [control, text] of texts || [])
      this.texts.set(control, text);
    for (const [control, tops] of lineTops || [])
      this.lineTops.set(control, tops);
    if (typeof separator === 'string')
      this.separator = separator;
  }
}

const page = new TPageLink();
let program = null;
const early = [];  // events that came before the program was there

function handle(message) {
  page.take(message);
  if (message.event === undefined)
    return;  // the page's layout alone
  let busy = 0;
  try {
    busy = program._BreadDomEvent(message.control, message.event);
  } finally {
    page.flush({ settled: { busy: busy !== 0 } });
  }
}

function start({ threads, separator }) {
  page.separator = separator;
  const script = threads ? 'program-threads.js' : 'program.js';
  importScripts(script);
  globalThis.BreadProgram({
    page,
    // The pool's workers load the same script.
    mainScriptUrlOrBlob: script,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => postMessage({ failed: String(what) }),
    // Right after main: the window is made and every call of it queued.
    postRun: [() => {
      page.flush();
      postMessage({ started: true });
    }],
  }).then((made) => {
    program = made;
    for (const message of early.splice(0))
      handle(message);
  }, (error) => postMessage({ failed: String(error) }));
}

self.onmessage = ({ data }) => {
  if (data.start) {
    try {
      start(data);
    } catch (error) {
      postMessage({ failed: String(error) });
    }
  } else if (program) {
    handle(data);
  } else {
    early.push(data);
  }
};
