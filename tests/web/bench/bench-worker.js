// A benchmark's program on a Web Worker of its own, as the page runs the
// window's program (web/window-worker.js): its main on the worker's own
// thread, its threads from a pool made by that thread, so that what is timed
// starts threads and waits for them as the window's search does.
//   bench.js --{ program, args }--> here --{ line } ... { exit }--> bench.js
'use strict';

self.onmessage = ({ data: { program, args } }) => {
  const script = `${program}.js`;
  importScripts(script);
  globalThis.BreadProgram({
    arguments: args,
    mainScriptUrlOrBlob: script,
    print: (line) => postMessage({ line }),
    printErr: (line) => postMessage({ error: line }),
    onExit: (status) => postMessage({ exit: status }),
    onAbort: (what) => postMessage({ abort: String(what) }),
  }).catch((error) => postMessage({ abort: String(error) }));
};
