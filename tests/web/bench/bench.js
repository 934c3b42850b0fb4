// The benchmarks in the page: runs bench_kernel_scan's program
// (tests/bench/KernelScan.cpp, built for the page: program.js) or, with
// ?program=levels, bench_level_tasks's (tests/bench/LevelTasks.cpp:
// levels.js), with the arguments of the address (?args=--full,1,4; by
// default, for the kernel, 1 and navigator.hardwareConcurrency threads), and
// shows each line it prints. When it has ended the page's element has
// data-done, and the event bench-done is sent.
const results = document.getElementById('results');
const lines = [];
const parameters = new URLSearchParams(location.search);
const query = parameters.get('args');
const program = parameters.get('program') === 'levels' ? 'levels' : 'program';
const cores = navigator.hardwareConcurrency || 1;
const args = query ? query.split(',') : program === 'program' ? ['1', String(cores)] : [];

function finish(status) {
  document.documentElement.dataset.done = String(status);
  document.dispatchEvent(new CustomEvent('bench-done', { detail: { status, lines } }));
}

if (!crossOriginIsolated) {
  results.textContent = 'not cross-origin isolated: no threads';
  finish(-1);
} else {
  // On a worker, as the window's program runs (bench-worker.js).
  const worker = new Worker('bench-worker.js');
  worker.onmessage = ({ data }) => {
    if (data.line !== undefined) {
      lines.push(data.line);
      results.textContent += `${data.line}\n`;
    } else if (data.error !== undefined) {
      console.error(data.error);
    } else if (data.exit !== undefined) {
      finish(data.exit);
    } else if (data.abort !== undefined) {
      console.error('aborted:', data.abort);
      finish(-3);
    }
  };
  worker.onerror = (event) => { console.error(event.message); finish(-4); };
  worker.postMessage({ program, args });
}
