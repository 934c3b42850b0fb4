#!/usr/bin/env bash
# The window on the screens of schools' laptops and projectors, in a real X
# session with a window manager's frames:
#   screen-placement-test.sh PROGRAM SHOT_DIR PRINT_LAYOUT LAYOUT
# For each screen of 1366x768, 1280x1024 and 1920x1080 and each Qt scale of
# 1, 1.5 and 3 (QT_SCALE_FACTOR), under Xvfb with openbox:
#   - the window's frame and its whole client area lie inside the screen's
#     work area; at 1920x1080 and 1 the frame is at its stored place;
#   - the example task typed into the entries (clicked where the window's
#     scale puts them) and solved: the total and its caption are drawn, on
#     the screen;
#   - beside each quantity entry, just outside its left and right edges, the
#     statement shows no ink: the entry sits in its run of spaces;
#   - SHOT_DIR/screen-1366x768-at-<scale>.png: the 1366x768 starts, for a
#     person to look at.
# Then, at 1366x768 and 1: the work area shrinks (as when a panel appears)
# and the window is placed again inside it; moved by the user, it stays
# where the user put it when the area changes once more.
#
# The scale the window was laid out at follows from its outer width: the
# library lowers it in steps of 1/96 (forms/Placement.h), each step some 8
# pixels of width, and Qt's peers place a control at the nearest whole
# logical pixel of its stored place times the scale.
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath "$2")
mkdir -p "$shots"
here=$(dirname "$(realpath "$0")")

declare -A left top width height
while read -r name class x y w h _; do
  left[$name]=$x top[$name]=$y width[$name]=$w height[$name]=$h
  [ "$class" = QWidget ] && form=$name
  [ "$class" = TButton ] && button=$name
done < <("$3" "$4")
entries=()
while read -r _ _ name; do entries+=("$name"); done < <(
  "$3" "$4" | awk '$2 == "TEdit" { print $4, $3, $1 }' | sort -n -k1,1 -k2,2)
[ "${#entries[@]}" -eq 8 ] && [ -n "${form:-}" ] && [ -n "${button:-}" ] ||
  { echo "screen-placement-test: $4 does not hold the window's 8 entries and button" >&2; exit 1; }
# The entries over the statement, and the total with its caption.
quantities=(Edit1 Edit2 Edit3 Edit4)
total=Label6 total_caption=Label5

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

case_name=
fail() {
  echo "screen-placement-test: ${case_name:+$case_name: }$*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$shots/screen-placement-failure.png" 2>/dev/null &&
      echo "screen-placement-test: the screen at the failure: $shots/screen-placement-failure.png" >&2
  fi
  exit 1
}

wait_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# --- one X session per screen size
start_session() {
  local size=$1
  stop_session
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  local display
  read -r -t 60 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$display
  HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
  wm=$!
  pids+=("$wm")
  wait_for 60 sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not take the screen: $(cat "$work/openbox.log")"
  # openbox announces the work area once it has taken the screen.
  wait_for 60 sh -c 'xprop -root -notype _NET_WORKAREA | grep -q ='
}
stop_session() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  wm= xvfb=
}
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"

# The first desktop's work area: "left top width height".
work_area() {
  xprop -root -notype _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d , | awk '{ print $1, $2, $3, $4 }'
}

start_program() {
  QT_SCALE_FACTOR=$1 "$program" </dev/null >"$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Form1$') ||
    fail "no window \"Form1\" appeared: $(cat "$work/program.log")"
  window=${window%%$'\n'*}
}

stop_program() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

# The client area, "left top width height", and the frame around it.
client_bounds() {
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
outer_bounds() {
  local extents
  extents=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  [ -n "$extents" ] || return 1
  client_bounds | awk -v e="$extents" '{ split(e, f, " "); print $1 - f[1], $2 - f[3], $3 + f[1] + f[2], $4 + f[3] + f[4] }'
}

# inside "l t w h" "L T W H": the first lies in the second.
inside() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, i, " "); split(b, o, " ");
    exit !(i[1] >= o[1] && i[2] >= o[2] && i[1] + i[3] <= o[1] + o[3] && i[2] + i[4] <= o[2] + o[4]) }'
}

# ink X Y W H: 1 when the screen's area holds dark (text) pixels.
ink() {
  import -window root -crop "$3x$4+$1+$2" +repage "$work/area.png"
  convert "$work/area.png" -colorspace Gray -format '%[fx:minima < 0.4 ? 1 : 0]' info:
}
painted() {
  import -window root -crop "$3x$4+$1+$2" +repage "$work/area.png"
  [ "$(convert "$work/area.png" -colorspace Gray -format '%[fx:minima < 0.4 && maxima > 0.6 ? 1 : 0]' info:)" = 1 ]
}

# at NAME: where the control lies on the screen, "left top width height", at
# the scale the window shows ($steps/96 device pixels per layout pixel, Qt's
# $ratio device pixels per logical pixel), from the client's corner.
at() {
  awk -v cx="$client_x" -v cy="$client_y" -v s="$steps" -v r="$ratio" \
    -v l="${left[$1]}" -v t="${top[$1]}" -v w="${width[$1]}" -v h="${height[$1]}" '
    function px(v) { return int(v * s / 96 / r + 0.5) * r }
    BEGIN { x = px(l); y = px(t); print int(cx + x), int(cy + y), int(px(l + w) - x), int(px(t + h) - y) }'
}

# framed: the window manager has framed the window and the frame has been
# fitted to the bounds the window was given: outer width and height at one
# scale (or the height cut to the work area), which the client's own size,
# before the fit, is not.
framed() {
  local outer area
  outer=$(outer_bounds) || return 1
  area=$(work_area)
  awk -v o="$outer" -v a="$area" -v sw="${width[$form]}" -v sh="${height[$form]}" -v r="$ratio" '
    BEGIN { split(o, b, " "); split(a, w, " "); k = int(b[3] * 96 / sw + 0.5); h = sh * k / 96;
            d = b[4] - h; if (d < 0) d = -d; exit !(d <= r + 1 || b[4] == w[4]) }'
}

drawn() { [ "$(ink "$@")" = 1 ]; }

check_case() {
  local size=$1 scale=$2
  case_name="$size at Qt's $scale"
  ratio=$scale
  start_program "$scale"
  wait_for 60 framed || fail "the window's frame never settled: $(outer_bounds || echo unframed)"
  local area outer client
  area=$(work_area)
  outer=$(outer_bounds)
  client=$(client_bounds)
  read -r client_x client_y _ _ <<<"$client"
  local outer_width
  read -r _ _ outer_width _ <<<"$outer"
  steps=$(awk -v w="$outer_width" -v sw="${width[$form]}" 'BEGIN { printf "%d", w * 96 / sw + 0.5 }')
  echo "screen-placement-test: $case_name: work area $area, frame $outer, client $client, $steps/96 device px per layout px"
  inside "$outer" "$area" || fail "the window's frame $outer is not inside the work area $area"
  inside "$client" "$area" || fail "the client area $client is not inside the work area $area"
  [ "$steps" -ge 96 ] || fail "laid out at $steps/96 device pixels per layout pixel, below one"
  if [ "$size" = 1920x1080 ] && [ "$scale" = 1 ]; then
    [ "$outer" = "${left[$form]} ${top[$form]} ${width[$form]} ${height[$form]}" ] ||
      fail "the window's frame spans $outer, not its stored place ${left[$form]} ${top[$form]} ${width[$form]} ${height[$form]}"
  fi
  # shellcheck disable=SC2046
  wait_for 60 painted $(at Memo1) || fail "the window was not painted"
  [ "$size" = 1366x768 ] && import -window root "$shots/screen-1366x768-at-$scale.png"

  # Just outside each quantity entry, a strip of the statement's line: blank.
  local name x y w h
  for name in "${quantities[@]}"; do
    read -r x y w h <<<"$(at "$name")"
    local band=$((h / 2)) from=$((y + h / 4))
    [ "$(ink $((x - 2)) "$from" 2 "$band")$(ink $((x + w)) "$from" 2 "$band")" = 00 ] ||
      fail "$name at $x,$y ${w}x$h: the statement's text shows right beside it: not over its blank"
  done

  # The example task, typed and solved; the answer line drawn on the screen.
  local task=(3 2 4 1 5 1 1 5) i
  for i in "${!entries[@]}"; do
    read -r x y w h <<<"$(at "${entries[$i]}")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    xdotool type --delay 20 "${task[$i]}"
  done
  read -r x y w h <<<"$(at "$button")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  # The total, "13 у.е.": some 60 layout pixels of text from the label's left.
  read -r x y _ h <<<"$(at "$total")"
  w=$((60 * steps / 96))
  inside "$x $y $w $h" "$area" || fail "the total's place $x $y $w $h is not inside the work area $area"
  inside "$x $y $w $h" "$client" || fail "the total's place $x $y $w $h is not inside the client area $client"
  wait_for 60 drawn "$x" "$y" "$w" "$h" || fail "no total drawn at $x $y $w $h after the solve"
  read -r x y w h <<<"$(at "$total_caption")"
  inside "$x $y $w $h" "$area" || fail "the answer's caption at $x $y $w $h is not on the screen"
  drawn "$x" "$y" "$w" "$h" || fail "the answer's caption is not drawn"
  [ "$size" = 1366x768 ] && import -window root "$shots/screen-1366x768-at-$scale-solved.png"
  stop_program
  case_name=
}

for size in 1366x768 1280x1024 1920x1080; do
  start_session "$size"
  for scale in 1 1.5 3; do
    check_case "$size" "$scale"
  done
done

# --- placed again when the work area changes, unless the user moved it
start_session 1366x768
case_name="1366x768, the work area changing"
ratio=1
start_program 1
wait_for 60 framed || fail "the window's frame never settled: $(outer_bounds || echo unframed)"
# Panels above and below leave 500 pixels, less than the window at one device
# pixel per layout pixel: at the area's top, cut.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 100, 1366, 500"
placed_again() { [ "$(outer_bounds)" = "${left[$form]} 100 ${width[$form]} 500" ]; }
wait_for 60 placed_again || fail "with the work area at 0 100 1366 500 the frame spans $(outer_bounds)"
xdotool windowmove --sync "$window" 40 150 || true
moved_by_user() { read -r client_x client_y _ _ <<<"$(client_bounds)"; [ "$client_x" = 40 ]; }
wait_for 60 moved_by_user || fail "the window did not go where the user moved it"
moved=$(outer_bounds)
steps=96
read -r x y w h <<<"$(at Edit5)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1366, 768"
# The program sees the change before the key typed after it; once the key's
# digit is drawn, any move the change brought has reached the server.
xdotool type 9
wait_for 60 drawn "$x" "$y" "$w" "$h" || fail "the digit typed into Edit5 was not drawn"
[ "$(outer_bounds)" = "$moved" ] || fail "moved by the user to $moved, the window went to $(outer_bounds)"
stop_program
stop_session

echo "screen-placement-test: passed; the 1366x768 starts: $shots/screen-1366x768-at-{1,1.5,3}.png"
