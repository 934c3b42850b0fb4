#!/usr/bin/env bash
# The program in a real X session, driven as a user drives it:
#   real-window-test.sh PROGRAM SHOT_DIR
# Under Xvfb with openbox (so that closing sends WM_DELETE_WINDOW, as a user's
# close button does, instead of destroying the window under the program):
#   1. start the program, type the example task into the entries, click
#      "Решить", see the result labels fill, save SHOT_DIR/window-after-solve.png,
#      close the window: the program must end with status 0;
#   2. start it again, click "Решить" with every entry empty, find the error box
#      by its title, save SHOT_DIR/window-error-box.png, dismiss it with Return,
#      see the window carry on, close it: status 0 again.
# Positions are the stored layout's, relative to the window's client area.
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath "$2")
mkdir -p "$shots"
work=$(mktemp -d)
pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window-test: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$shots/window-failure.png" 2>/dev/null &&
      echo "real-window-test: the screen at the failure: $shots/window-failure.png" >&2
  fi
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# --- the X session: the server picks a free display itself, so parallel runs
# of this test (the ordinary and the sanitizer build) never collide.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Only matters in a sanitizer build: a leak of a system library must not fail
# the program's exit status.
here=$(dirname "$(realpath "$0")")
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"

HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
pids+=($!)
wait_for 30 xprop -root -notype _NET_SUPPORTING_WM_CHECK \
  || fail "openbox did not start: $(cat "$work/openbox.log")"
wait_for 30 sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
  || fail "openbox did not take the screen: $(cat "$work/openbox.log")"

# --- helpers on the program's window
start_program() {
  "$program" </dev/null >"$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Form1$') \
    || fail "no window \"Form1\" appeared: $(cat "$work/program.log")"
  window=${window%%$'\n'*}
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  # The first paint follows the map; give it a moment before the first click.
  sleep 0.5
}

# click_at X Y: a click at a point of the client area.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# type_into X Y TEXT: click into the entry whose left and top are X and Y, type.
type_into() {
  click_at $(($1 + 16)) $(($2 + 10))
  sleep 0.1
  xdotool type --delay 30 "$3"
}

click_solve() {
  click_at $((256 + 37)) $((344 + 12))
}

# ink X Y W H: 1 when the area of the client area holds dark (text) pixels.
ink() {
  import -window "$window" -crop "$3x$4+$1+$2" +repage "$work/area.png"
  convert "$work/area.png" -colorspace Gray -format '%[fx:minima < 0.4 ? 1 : 0]' info:
}

# The five result labels: right of their captions, as wide as a long result.
result_ink() {
  echo "$(ink 400 384 200 24)$(ink 408 416 200 24)$(ink 440 448 200 24)$(ink 448 480 200 24)$(ink 336 576 150 24)"
}

# The frame's outer bounds, "left top width height": the client area's as X
# reports it, widened by the frame extents the window manager announces.
outer_bounds() {
  local info extents
  info=$(xwininfo -id "$window")
  extents=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  [ -n "$extents" ] || return 1
  awk -v e="$extents" '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { split(e, f, " "); print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }' <<<"$info"
}

bounds_are() {
  [ "$(outer_bounds)" = "$1" ]
}

close_and_expect_success() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  local status=0
  timeout 15 tail --pid="$app" -f /dev/null || fail "the program did not end after its window closed"
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
}

# --- 1. a solve
start_program
# The stored bounds are the frame's, which only a window manager can show.
wait_for 5 bounds_are "328 206 753 745" ||
  fail "the window's frame spans $(outer_bounds) (left top width height), stored 328 206 753 745"
# MAINICON reaches the window manager only when Qt could read the SVG. Qt
# may set the property a moment after the window maps (seen under the
# sanitizers on two cores), so it is waited for like the frame.
has_icon() {
  xprop -id "$window" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = '
}
wait_for 5 has_icon ||
  fail "the window has no icon (MAINICON; is Qt's SVG support, libqt6svg6, installed?)"
[ "$(result_ink)" = "00000" ] || fail "result labels are not empty at start-up"
type_into 160 72 3   # Edit3: the first warehouse's output
type_into 424 72 2   # Edit4: the second warehouse's output
type_into 368 96 4   # Edit2: the first school's need
type_into 152 120 1  # Edit1: the second school's need
type_into 584 208 5  # Edit5 .. Edit8: the four route costs
type_into 592 240 1
type_into 592 272 1
type_into 600 304 5
click_solve
# The click returns at once; the labels show once the search has ended.
for _ in $(seq 50); do
  filled=$(result_ink)
  [ "$filled" = 11111 ] && break
  sleep 0.2
done
import -window root "$shots/window-after-solve.png"
[ "$filled" = "11111" ] || fail "after the solve the result labels read $filled (1 = text shown) instead of 11111"
close_and_expect_success

# --- 2. a click with empty entries
start_program
click_solve
box=$(timeout 15 xdotool search --sync --all --onlyvisible --pid "$app" --name '^bread-transport$') \
  || fail "no error box titled \"bread-transport\" appeared"
box=${box%%$'\n'*}
sleep 0.3
import -window root "$shots/window-error-box.png"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
wait_for 10 sh -c "! xdotool search --all --onlyvisible --pid $app --name '^bread-transport\$'" \
  || fail "the error box did not close on Return"
[ "$(result_ink)" = "00000" ] || fail "the failed solve changed the result labels"
close_and_expect_success

echo "real-window-test: passed; screenshots: $shots/window-after-solve.png $shots/window-error-box.png"
