#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first paint reaching the
# screen, and peak memory, of bread-transport beside bare-window (the same 24
# controls built in code with stock Qt widgets).
#
#   tests/window/measure-startup.sh [BUILD_DIR] [RUNS]     (defaults: build/main, 31)
#   taskset -c 0,1 tests/window/measure-startup.sh ...      (as on a two-core machine)
#
# A benchmark, not a test: it prints a table and judges nothing. Needs Xvfb
# and python3.
#
# How the first paint is seen, without any hook in the program: Qt's own
# logging category qt.widgets.painting, switched on through the environment,
# reports "Flushing top level ..." when a window's painted backing store is
# handed to the X server. The message pattern stamps each line with the
# monotonic clock, which the driver also reads just before it starts the
# process, so the time covers fork and exec, dynamic loading, Qt's set-up,
# building the window and painting it. Peak memory is the process's maximum
# resident set (getrusage of the child), taken when it is ended half a second
# after its first paint. Both programs run alternately under the same Xvfb,
# without a window manager, so that neither waits on one.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build/main}")
runs=${2:-31}
program=$build/bread-transport
bare=$build/tests/window/bare-window
for exe in "$program" "$bare"; do
  [ -x "$exe" ] || { echo "measure-startup: $exe is not built" >&2; exit 1; }
done

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "measure-startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

python3 - "$runs" "$program" "$bare" <<'EOF'
import os, signal, statistics, subprocess, sys, time

runs = int(sys.argv[1])
programs = {"bread-transport": sys.argv[2], "bare-window": sys.argv[3]}
env = dict(os.environ,
           QT_QPA_PLATFORM="xcb",
           QT_LOGGING_RULES="qt.widgets.painting.info=true",
           QT_MESSAGE_PATTERN="%{time boot} %{message}",
           QT_FORCE_STDERR_LOGGING="1",
           XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR", "/tmp/runtime-" + str(os.getuid())))
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)

def once(exe):
    start = time.monotonic()
    child = subprocess.Popen([exe], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    painted = None
    deadline = start + 20
    for line in child.stderr:
        if "Flushing top level" in line:
            painted = float(line.split()[0])
            break
        if time.monotonic() > deadline:
            break
    time.sleep(0.5)
    child.send_signal(signal.SIGTERM)
    child.stderr.close()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = status  # reaped here, for its resource usage
    if painted is None:
        raise SystemExit(f"measure-startup: {exe} showed no paint")
    # %{time boot} has millisecond resolution.
    return (painted - start) * 1000.0, usage.ru_maxrss / 1024.0

results = {name: [] for name in programs}
for _ in range(runs):
    for name, exe in programs.items():
        results[name].append(once(exe))

print(f"{runs} runs each, Xvfb without a window manager, {len(os.sched_getaffinity(0))} CPUs")
print(f"{'program':<16} {'first paint ms: median':>22} {'min':>7} {'max':>7} {'peak RSS MiB: median':>21} {'max':>7}")
summary = {}
for name, samples in results.items():
    ms = [s[0] for s in samples]
    rss = [s[1] for s in samples]
    summary[name] = (statistics.median(ms), statistics.median(rss))
    print(f"{name:<16} {statistics.median(ms):>22.1f} {min(ms):>7.1f} {max(ms):>7.1f} "
          f"{statistics.median(rss):>21.1f} {max(rss):>7.1f}")
ours, bare = summary["bread-transport"], summary["bare-window"]
print(f"{'ratio':<16} {ours[0] / bare[0]:>22.2f} {'':>7} {'':>7} {ours[1] / bare[1]:>21.2f}")
EOF
