#!/usr/bin/env python3
"""The page's figures, printed for the note:

  measure.py --site SITE --bench BENCH [--native BIN] [--full] [--loads N]

1. Its size: every file of SITE raw, with gzip (levels 6 and 9) and brotli
   (quality 11), as a server sends them; a WOFF2 face is already compressed
   and goes as it is. Fails when the whole page, gzip -6, passes 600 KB.
2. Its time from navigation to the window drawn (the page's mark
   bread-window-drawn) against an empty page's in the same Chromium (a page
   of the same folder and policy whose one script marks its first frame):
   each a first visit in a new profile, the median of N (5).
3. The kernel's totals (BENCH: the page of tests/bench/KernelScan.cpp) on one
   thread and on every core the browser reports, and the same program built
   for this machine (BIN, bench_kernel_scan of a portable build) on as many;
   --full adds the scan of all 2^31 plans.
4. The level tasks of bench_solve (the same page, tests/bench/LevelTasks.cpp)
   on every core, N a set (--count, 3000 by default), and the same program
   built for this machine (bench_level_tasks beside BIN): the share of tasks
   answered in under a millisecond and the times."""

import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Chromium, Server  # noqa: E402

LIMIT = 600 * 1024
# What a server sends compressed; the face is compressed already.
AS_IS = (".woff2", ".png")

EMPTY_PAGE = """<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'; script-src 'self'">
<title>empty</title>
<script defer src="empty.js"></script>
</head>
<body></body>
</html>
"""
EMPTY_SCRIPT = """requestAnimationFrame(() => {
  performance.mark('bread-window-drawn');
  document.documentElement.dataset.breadReady = 'true';
  document.dispatchEvent(new Event('bread-ready'));
});
"""


def brotli_size(data):
    if not shutil.which("brotli"):
        return None
    return len(subprocess.run(["brotli", "-c", "-q", "11"], input=data, stdout=subprocess.PIPE, check=True).stdout)


def sizes(site):
    rows = []
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as file:
            data = file.read()
        if name.endswith(AS_IS):
            rows.append((name, len(data), len(data), len(data), len(data)))
        else:
            rows.append((name, len(data), len(gzip.compress(data, 6)), len(gzip.compress(data, 9)),
                         brotli_size(data) or len(data)))
    print("size: file, raw, gzip -6, gzip -9, brotli -q 11 (bytes)")
    for row in rows:
        print("size:   %-24s %9d %9d %9d %9d" % row)
    totals = [sum(row[i] for row in rows) for i in range(1, 5)]
    print("size:   %-24s %9d %9d %9d %9d" % ("the whole page", *totals))
    return totals


def first_visit_ms(address, page_name):
    with Chromium() as browser:
        page = browser.new_page()
        page.open(address + page_name)
        page.wait_ready()
        return page.evaluate("performance.getEntriesByName('bread-window-drawn')[0].startTime")


def load_times(site, loads):
    folder = tempfile.mkdtemp(prefix="bread-measure-")
    shutil.rmtree(folder)
    shutil.copytree(site, folder)
    with open(os.path.join(folder, "empty.html"), "w", encoding="utf-8") as file:
        file.write(EMPTY_PAGE)
    with open(os.path.join(folder, "empty.js"), "w", encoding="utf-8") as file:
        file.write(EMPTY_SCRIPT)
    try:
        with Server(folder) as server:
            page = [first_visit_ms(server.address, "") for _ in range(loads)]
            empty = [first_visit_ms(server.address, "empty.html") for _ in range(loads)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"load: navigation to the window drawn, first visit, median of {loads}: "
          f"the page {statistics.median(page):.0f} ms, an empty page {statistics.median(empty):.0f} ms "
          f"(the page's runs: {', '.join(f'{t:.0f}' for t in page)})")


def kernel_in_page(bench, arguments, program="program"):
    with Server(bench) as server, Chromium() as browser:
        page = browser.new_page()
        page.open(server.address + f"?program={program}&args=" + ",".join(arguments))
        outcome = page.evaluate("""new Promise((resolve) => {
            const root = document.documentElement;
            const done = () => resolve({ status: Number(root.dataset.done),
                                         lines: document.getElementById('results').textContent });
            if (root.dataset.done !== undefined) return done();
            document.addEventListener('bench-done', done, { once: true });
        })""", timeout=3600)
        cores = page.evaluate("navigator.hardwareConcurrency")
    if outcome["status"] != 0:
        raise SystemExit(f"measure: the page's benchmark ended with {outcome['status']}: {outcome['lines']}")
    return cores, [json.loads(line) for line in outcome["lines"].splitlines() if line.startswith("{")]


def kernel(bench, native, full):
    with Chromium() as browser:
        cores = browser.new_page().evaluate("navigator.hardwareConcurrency")
    threads = ["1"] + ([str(cores)] if cores > 1 else [])
    arguments = (["--full"] if full else []) + threads
    _, in_page = kernel_in_page(bench, arguments)
    on_machine = []
    if native:
        run = subprocess.run([native, *arguments], stdout=subprocess.PIPE, text=True, check=True)
        on_machine = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    native_by = {(row["task"], row["threads"]): row for row in on_machine}
    print("kernel: task, threads, plans, page ns/plan (s), machine ns/plan (s), page/machine, same answer")
    for row in in_page:
        other = native_by.get((row["task"], row["threads"]))
        line = "kernel:   %-7s %3d %11d %8.2f (%7.2f)" % (row["task"], row["threads"], row["plans"],
                                                        row["ns_per_plan"], row["seconds"])
        if other:
            same = other["cheapest"] == row["cheapest"] and other["total_bits"] == row["total_bits"]
            line += "   %8.2f (%7.2f)   %5.2fx   %s" % (other["ns_per_plan"], other["seconds"],
                                                        row["ns_per_plan"] / other["ns_per_plan"],
                                                        "yes" if same else "NO")
            if not same:
                print(line)
                raise SystemExit(f"measure: the page and this machine found other plans for {row['task']}")
        print(line)


def levels(bench, native, count):
    arguments = ["--count", str(count)]
    cores, in_page = kernel_in_page(bench, arguments, "levels")
    native_levels = os.path.join(os.path.dirname(native), "bench_level_tasks") if native else None
    on_machine = {}
    if native_levels and os.path.exists(native_levels):
        run = subprocess.run([native_levels, *arguments], stdout=subprocess.PIPE, text=True, check=True)
        on_machine = {row["set"]: row for row in (json.loads(line) for line in run.stdout.splitlines()
                                                  if line.startswith("{"))}
    print(f"levels: set, tasks, threads, page: under 1 ms %, p50, p90, p99, max ms; machine: the same; "
          f"under 1 ms page/machine, same answers ({cores} cores)")
    for row in in_page:
        line = "levels:   %-12s %5d %3d   %6.2f %8.3f %8.3f %9.3f %9.3f" % (
            row["set"], row["tasks"], row["threads"], row["under_1ms_percent"], row["p50_ms"], row["p90_ms"],
            row["p99_ms"], row["max_ms"])
        other = on_machine.get(row["set"])
        if other:
            if other["tasks_digest"] != row["tasks_digest"]:
                same = None  # other tasks: nothing to compare
            else:
                # The answers, not the work: how many plans a split search
                # looks at follows its threads, how many it gets and which
                # parts they reach first (a level task: 2.1 M on one
                # thread, 35.7 M on 15 here; 29.4 M in the page).
                same = other["digest"] == row["digest"]
            line += "   %6.2f %8.3f %8.3f %9.3f %9.3f   %5.2fx   %s" % (
                other["under_1ms_percent"], other["p50_ms"], other["p90_ms"], other["p99_ms"], other["max_ms"],
                (row["under_1ms_percent"] / other["under_1ms_percent"]) if other["under_1ms_percent"] else 0,
                "other tasks" if same is None else "yes" if same else "NO")
            if same is False:
                print(line)
                raise SystemExit(f"measure: the page and this machine answered the {row['set']} tasks otherwise:\n"
                                 f"  page    {json.dumps(row)}\n  machine {json.dumps(other)}")
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--native")
    parser.add_argument("--full", action="store_true")
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--count", type=int, default=3000, help="level tasks a set")
    options = parser.parse_args()
    totals = sizes(options.site)
    load_times(options.site, options.loads)
    native = options.native if options.native and os.path.exists(options.native) else None
    kernel(options.bench, native, options.full)
    levels(options.bench, native, options.count)
    if totals[1] >= LIMIT:
        raise SystemExit(f"measure: the page is {totals[1]} bytes with gzip -6, more than {LIMIT}")
    print(f"measure: the page is {totals[1]} bytes with gzip -6 (at most {LIMIT})")


if __name__ == "__main__":
    main()
