#!/usr/bin/env bash
# The program in a real X session, driven as a user drives it:
#   real-window-test.sh PROGRAM SHOT_DIR PRINT_LAYOUT LAYOUT ACCESSIBLE_NAMES
# Under Xvfb with openbox (so that closing sends WM_DELETE_WINDOW, as a user's
# close button does, instead of destroying the window under the program), and
# with a session bus and AT-SPI's bus, on which the program always shows
# itself to screen readers:
#   1. start the program, hear every control over the AT-SPI bus as the table
#      ACCESSIBLE_NAMES says (screen-reader.py), type the example task into
#      the entries, click "Решить", see the result labels fill and hear each
#      as its number, save SHOT_DIR/window-after-solve.png, close the window:
#      the program must end with status 0;
#   2. start it again, click "Решить" with every entry empty, find the error box
#      by its title, save SHOT_DIR/window-error-box.png, dismiss it with Return,
#      see the window carry on, close it: status 0 again;
#   3. start it once more, type 5א into the first entry and 1 into the others,
#      click, save the box as SHOT_DIR/window-error-box-rtl.png, dismiss it,
#      close the window: status 0.
# Where the controls are comes from the stored layout (PRINT_LAYOUT LAYOUT),
# relative to the window's client area. The entries are typed into, and the
# result labels (those the layout leaves without a caption) read, as a user
# reads the window: from the top, left to right.
set -euo pipefail
program=$(realpath "$1")
layout=$(realpath "$4")
shots=$(realpath "$2")
mkdir -p "$shots"
accessible_names=$(realpath "$5")
here=$(dirname "$(realpath "$0")")

# --- the layout: name class left top width height captioned
declare -A left top width height
entries=()
results=()
form_bounds=
while read -r name class x y w h captioned; do
  left[$name]=$x top[$name]=$y width[$name]=$w height[$name]=$h
  case $class in
    QWidget) form_bounds="$x $y $w $h" ;;
    TButton) button=$name ;;
  esac
done < <("$3" "$4")
# reading order: by top, then by left
while read -r _ _ name; do entries+=("$name"); done < <(
  "$3" "$4" | awk '$2 == "TEdit" { print $4, $3, $1 }' | sort -n -k1,1 -k2,2)
while read -r _ _ name; do results+=("$name"); done < <(
  "$3" "$4" | awk '$2 == "TLabel" && $7 == 0 { print $4, $3, $1 }' | sort -n -k1,1 -k2,2)
[ "${#entries[@]}" -eq 8 ] && [ "${#results[@]}" -eq 5 ] && [ -n "$form_bounds" ] && [ -n "${button:-}" ] || {
  echo "real-window-test: the layout $4 does not hold the window's 8 entries, 5 result labels and button" >&2
  exit 1
}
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
read -r -t 60 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Only matters in a sanitizer build: a leak of a system library must not fail
# the program's exit status.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"

HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
pids+=($!)
wait_for 60 xprop -root -notype _NET_SUPPORTING_WM_CHECK \
  || fail "openbox did not start: $(cat "$work/openbox.log")"
wait_for 60 sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
  || fail "openbox did not take the screen: $(cat "$work/openbox.log")"

# --- the buses: a session bus, and on it AT-SPI's launcher, which starts the
# accessibility bus that screen readers and programs meet on.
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
# Qt otherwise waits for a screen reader to say it listens.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

# hear [--solved]: every control, over the bus, as the table says.
hear() {
  /usr/bin/python3 "$here/screen-reader.py" check "$accessible_names" "$layout" "$@" 2>"$work/heard.log" ||
    fail "a screen reader hears the window otherwise than the table $accessible_names says:
$(cat "$work/heard.log")"
}

# --- helpers on the program's window
start_program() {
  "$program" </dev/null >"$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Form1$') \
    || fail "no window \"Form1\" appeared: $(cat "$work/program.log")"
  window=${window%%$'\n'*}
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  # The first click must find the window painted: wait for the statement's text.
  wait_for 60 painted "$window" "${left[Memo1]}" "${top[Memo1]}" "${width[Memo1]}" "${height[Memo1]}" \
    || fail "the window was not painted"
}

# click_on NAME: a click in the middle of a control. X hands the program its
# input in order, so what is typed after the click reaches the control.
click_on() {
  xdotool mousemove --window "$window" $((left[$1] + width[$1] / 2)) $((top[$1] + height[$1] / 2)) click 1
}

type_into() {
  click_on "$1"
  xdotool type --delay 30 "$2"
}

# ink WINDOW X Y W H: 1 when the area of the window holds dark (text) pixels.
ink() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage "$work/area.png"
  convert "$work/area.png" -colorspace Gray -format '%[fx:minima < 0.4 ? 1 : 0]' info:
}
# painted WINDOW X Y W H: the area holds text on a light ground, which a
# window not painted yet (all black, or all of one colour) does not.
painted() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage "$work/area.png"
  [ "$(convert "$work/area.png" -colorspace Gray -format '%[fx:minima < 0.4 && maxima > 0.6 ? 1 : 0]' info:)" = 1 ]
}

# The five result labels: from where each starts, as wide as a long result.
result_ink() {
  local name shown=
  for name in "${results[@]}"; do
    shown+=$(ink "$window" "${left[$name]}" "${top[$name]}" 150 "${height[$name]}")
  done
  echo "$shown"
}
results_are() {
  [ "$(result_ink)" = "$1" ]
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
  timeout 60 tail --pid="$app" -f /dev/null || fail "the program did not end after its window closed"
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
}

# --- 1. a solve
start_program
# The stored bounds are the frame's, which only a window manager can show.
wait_for 60 bounds_are "$form_bounds" ||
  fail "the window's frame spans $(outer_bounds) (left top width height), stored $form_bounds"
# MAINICON reaches the window manager only when Qt could read the SVG. Qt
# may set the property a moment after the window maps (seen under the
# sanitizers on two cores), so it is waited for like the frame.
has_icon() {
  xprop -id "$window" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = '
}
wait_for 60 has_icon ||
  fail "the window has no icon (MAINICON; is Qt's SVG support, libqt6svg6, installed?)"
[ "$(result_ink)" = "00000" ] || fail "result labels are not empty at start-up"
hear
# The example task: 3 and 2 kg leave the warehouses, 4 and 1 kg reach the
# schools, the routes cost 5, 1, 1 and 5.
task=(3 2 4 1 5 1 1 5)
for i in "${!entries[@]}"; do
  type_into "${entries[$i]}" "${task[$i]}"
done
click_on "$button"
# The click returns at once; the labels show once the search has ended.
wait_for 60 results_are 11111 || true
import -window root "$shots/window-after-solve.png"
filled=$(result_ink)
[ "$filled" = "11111" ] || fail "after the solve the result labels read $filled (1 = text shown) instead of 11111"
hear --solved
close_and_expect_success

# --- 2. a click with empty entries
start_program
click_on "$button"
box=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$app" --name '^bread-transport$') \
  || fail "no error box titled \"bread-transport\" appeared"
box=${box%%$'\n'*}
box_size=$(xwininfo -id "$box" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
wait_for 60 painted "$box" 0 0 "${box_size% *}" "${box_size#* }" || fail "the error box was not painted"
import -window root "$shots/window-error-box.png"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
wait_for 60 sh -c "! xdotool search --all --onlyvisible --pid $app --name '^bread-transport\$'" \
  || fail "the error box did not close on Return"
[ "$(result_ink)" = "00000" ] || fail "the failed solve changed the result labels"
close_and_expect_success

# --- 3. a quantity with a Hebrew letter: the box still reads left to right
# (for a person to look at: SHOT_DIR/window-error-box-rtl.png)
start_program
# The letter last: xdotool types it through a key it maps for the moment,
# and what is typed next may land before the mapping is undone.
for i in "${!entries[@]}"; do
  [ "$i" -eq 0 ] || type_into "${entries[$i]}" 1
done
type_into "${entries[0]}" "5א"
click_on "$button"
box=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$app" --name '^bread-transport$') \
  || fail "no error box titled \"bread-transport\" appeared for 5א"
box=${box%%$'\n'*}
box_size=$(xwininfo -id "$box" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
wait_for 60 painted "$box" 0 0 "${box_size% *}" "${box_size#* }" || fail "the error box for 5א was not painted"
import -window root "$shots/window-error-box-rtl.png"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
wait_for 60 sh -c "! xdotool search --all --onlyvisible --pid $app --name '^bread-transport\$'" \
  || fail "the error box for 5א did not close on Return"
close_and_expect_success

echo "real-window-test: passed; screenshots: $shots/window-after-solve.png $shots/window-error-box.png" \
  "$shots/window-error-box-rtl.png"
