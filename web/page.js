// The page's start: the offline copy (sw.js), the carried face, then the
// program (program.js and program.wasm, made by em++) with the DOM side it
// draws the window through (dom.js).

import { TDom } from './dom.js';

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

async function start() {
  keepOffline();
  // The controls are placed for the carried face's widths: draw nothing
  // before it is there.
  await document.fonts.load('16px "PT Sans"');
  if (typeof SharedArrayBuffer === 'undefined' || !crossOriginIsolated) {
    tell('Эта страница должна быть открыта с заголовками Cross-Origin-Opener-Policy и ' +
         'Cross-Origin-Embedder-Policy (см. README).');
    return;
  }
  if (typeof globalThis.BreadProgram !== 'function') {
    tell('Программа страницы не загрузилась.');
    return;
  }
  const dom = new TDom(document.getElementById('bread-root'));
  const program = await globalThis.BreadProgram({
    dom,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  // For the page's tests and for anyone curious, from the console.
  globalThis.breadPage = Object.freeze({ dom, program });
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
