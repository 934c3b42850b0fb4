#!/usr/bin/env bash
# The program on a Wayland display of its own, as on a Wayland desktop:
#   wayland-window-test.sh PROGRAM SHOT_DIR LAYOUT ACCESSIBLE_NAMES
# A headless weston is the only display (no DISPLAY: the program must choose
# Wayland itself), with a session bus and AT-SPI's bus beside it. A screen
# reader hears the window as ACCESSIBLE_NAMES says, writes the example task
# into the entries, presses «Решить» through its action and hears the
# answer; SHOT_DIR/window-wayland.png is the compositor's screenshot. Needs
# weston and Qt's Wayland plugin (qt6-wayland); exits 77 (skipped) without
# them. Wayland has no way for a client to close another's window, so the
# program is ended with SIGTERM; it must still be running then.
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath "$2")
mkdir -p "$shots"
layout=$(realpath "$3")
accessible_names=$(realpath "$4")
here=$(dirname "$(realpath "$0")")

command -v weston >/dev/null || { echo "wayland-window-test: skipped: no weston"; exit 77; }
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null ||
  { echo "wayland-window-test: skipped: no Qt Wayland plugin (qt6-wayland)"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "wayland-window-test: $*" >&2
  exit 1
}
wait_for() {
  local until=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM
export WAYLAND_DISPLAY=bread-test
# --debug: the screenshot protocol, for weston-screenshooter; --use-pixman:
# pixels to take it of (the headless backend draws nothing by default).
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --idle-time=0 --width=1280 --height=1024 \
  --debug </dev/null >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 60 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start: $(cat "$work/weston.log")"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"

eval "$(dbus-launch --sh-syntax 2>"$work/dbus.log" </dev/null)"
[ -n "${DBUS_SESSION_BUS_PID:-}" ] || fail "no session bus: $(cat "$work/dbus.log")"
pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 </dev/null &
pids+=($!)
a11y_bus_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
wait_for 60 a11y_bus_up || fail "the AT-SPI bus did not start: $(cat "$work/at-spi.log")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

"$program" </dev/null >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
reader() {
  /usr/bin/python3 "$here/screen-reader.py" "$@" 2>"$work/heard.log" ||
    fail "screen-reader.py $1: $(cat "$work/heard.log")
the program said: $(cat "$work/program.log")"
}
reader check "$accessible_names" "$layout"
reader solve "$layout" 3 2 4 1 5 1 1 5
reader check "$accessible_names" "$layout" --solved
(cd "$work" && timeout 60 weston-screenshooter >"$work/shot.log" 2>&1) || fail "no screenshot: $(cat "$work/shot.log")"
shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "weston-screenshooter saved no picture"
mv "$shot" "$shots/window-wayland.png"

kill -0 "$app" 2>/dev/null || fail "the program ended by itself: $(cat "$work/program.log")"
kill -TERM "$app"
timeout 60 tail --pid="$app" -f /dev/null || fail "the program did not end on SIGTERM"
echo "wayland-window-test: passed; screenshot: $shots/window-wayland.png"
