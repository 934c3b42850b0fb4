// The kernel benchmark in the page: runs bench_kernel_scan's program
// (tests/bench/KernelScan.cpp, built for the page) with the arguments of the
// address (?args=--full,1,4; by default 1 and navigator.hardwareConcurrency
// threads) and shows each line it prints. When it has ended the page's
// element has data-done, and the event bench-done is sent.
const results = document.getElementById('results');
const lines = [];
const query = new URLSearchParams(location.search).get('args');
const cores = navigator.hardwareConcurrency || 1;
const args = query ? query.split(',') : ['1', String(cores)];

function finish(status) {
  document.documentElement.dataset.done = String(status);
  document.dispatchEvent(new CustomEvent('bench-done', { detail: { status, lines } }));
}

if (!crossOriginIsolated) {
  results.textContent = 'not cross-origin isolated: no threads';
  finish(-1);
} else {
  globalThis.BreadProgram({
    arguments: args,
    print: (line) => { lines.push(line); results.textContent += `${line}\n`; },
    printErr: (line) => console.error(line),
    onExit: (status) => finish(status),
    onAbort: (what) => { console.error('aborted:', what); finish(-3); },
  }).catch((error) => { console.error(error); finish(-2); });
  // An abort on one of its threads reaches the page as an error of a worker.
  addEventListener('error', (event) => { console.error(event.message); finish(-4); });
}
