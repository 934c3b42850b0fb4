// The page's start: the offline copy (sw.js), the carried face, then the
// window's program in a Web Worker of its own (window-worker.js), which
// draws through the DOM side (dom.js) by messages.
//
// The page's thread runs no part of the program, so a long solve never
// holds it up. Where the page is cross-origin isolated the worker loads the
// build with threads (the search on every core the browser reports);
// elsewhere the build without them, on the worker alone.
//
// One command at a time: from the moment a press is handed to the program
// until the program answers that it is free again (its error box, if it
// showed one, closed), every press and every key the forms get is dropped,
// however it comes (mouse, touch, keyboard, a script's click()); after
// BusyDelay without an answer the form shows busy. Leaving the page ends
// the worker, and with it whatever it was computing.

import { DomEvent, TDom } from './dom.js';

// As the desktop windows wait before the busy cursor (forms/WindowLongWork.h).
const BusyDelay = 100;

const status = document.getElementById('bread-status');

function tell(text) {
  status.textContent = text;
  status.hidden = false;
}

// The service worker keeps every file of the page for the next visit, and
// takes a new version from the host when there is one (sw.js).
async function keepOffline() {
  if (!('serviceWorker' in navigator))
    return;
  try {
    await navigator.serviceWorker.register('sw.js', { scope: './' });
  } catch (error) {
    console.warn('bread: no offline copy:', error);  // the page works without it
  }
}

class TProgram {
  constructor(dom, threads) {
    this.dom = dom;
    this.threads = threads;
    this.busy = false;        // a command is handed over and not answered
    this.running = false;     // main has made the window
    this.busyTimer = 0;
    this.started = new Promise((resolve, reject) => {
      this.resolveStarted = resolve;
      this.rejectStarted = reject;
    });
    this.worker = new Worker('window-worker.js', { name: threads ? 'bread-window-threads' : 'bread-window' });
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failed(event.message || 'the worker failed');
    };
    dom.onEvent = (control, event) => this.send(control, event);
    this.worker.postMessage({ start: true, threads, separator: dom.decimalSeparator() });
  }

  send(control, event) {
    if (event === DomEvent.Click) {
      if (this.busy)
        return;  // the gate: one command at a time
      this.hold(true);
    }
    this.worker.postMessage({ event, control, texts: this.dom.texts(), lineTops: this.dom.lineTops(),
                              separator: this.dom.decimalSeparator() });
  }

  hold(busy) {
    this.busy = busy;
    this.dom.holdInput(busy);
    clearTimeout(this.busyTimer);
    if (busy)
      this.busyTimer = setTimeout(() => this.dom.setBusy(this.busy && !this.dom.boxShown()), BusyDelay);
    else
      this.dom.setBusy(false);
  }

  received(data) {
    if (data.failed) {
      this.failed(data.failed);
      return;
    }
    let memos = false;
    for (const [method, ...parameters] of data.calls || []) {
      this.dom[method](...parameters);
      memos = memos || method === 'setText' || method === 'setFont' || method === 'setLinePitch' ||
              method === 'setTextOrigin' || method === 'setBounds';
    }
    // The program reads the memo's line tops as the page lays them out.
    if (memos)
      this.worker.postMessage({ lineTops: this.dom.lineTops() });
    if (data.settled) {
      if (data.settled.busy)
        this.dom.setBusy(false);  // its box is up: no longer busy, still holding
      else
        this.hold(false);
      // What the page's tests wait for: the program has handled an event.
      document.dispatchEvent(new CustomEvent('bread-settled', { detail: { busy: data.settled.busy } }));
    }
    if (data.started) {
      this.running = true;
      this.resolveStarted();
    }
  }

  failed(text) {
    console.error('bread:', text);
    this.stop();
    if (this.running)
      tell('Программа страницы остановилась с ошибкой; обновите страницу.');
    this.rejectStarted(new Error(text));
  }

  stop() {
    this.worker.terminate();
    clearTimeout(this.busyTimer);
  }
}

async function start() {
  keepOffline();
  // The controls are placed for the carried face's widths: draw nothing
  // before it is there.
  await document.fonts.load('16px "PT Sans"');
  const root = document.getElementById('bread-root');
  const isolated = typeof SharedArrayBuffer !== 'undefined' && globalThis.crossOriginIsolated === true;
  let dom = new TDom(root);
  let program = new TProgram(dom, isolated);
  try {
    await program.started;
  } catch (error) {
    if (!isolated)
      throw error;
    // Threads refused after all: the build without them.
    console.warn('bread: the program with threads did not start:', error);
    root.replaceChildren();
    dom = new TDom(root);
    program = new TProgram(dom, false);
    await program.started;
  }
  // Leaving the page, or closing it, ends the program and any solve it runs;
  // a page brought back from the browser's history starts afresh.
  addEventListener('pagehide', () => program.stop());
  addEventListener('pageshow', (event) => {
    if (event.persisted)
      location.reload();
  });
  // For the page's tests and for anyone curious, from the console.
  globalThis.breadPage = Object.freeze({ dom, program, threads: program.threads });
  requestAnimationFrame(() => {
    performance.mark('bread-window-drawn');
    document.documentElement.dataset.breadReady = 'true';
    document.dispatchEvent(new Event('bread-ready'));
  });
}

start().catch((error) => {
  console.error('bread:', error);
  tell('Программа страницы не запустилась.');
});
