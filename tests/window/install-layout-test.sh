#!/usr/bin/env bash
# `cmake --install` puts the program, its menu entry and its icon where a
# desktop looks for them, and the entry names the program and the icon that
# are installed:
#   install-layout-test.sh CMAKE BUILD_DIR APPLICATION_ID
set -euo pipefail
cmake=$1
build=$2
id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install-layout-test: $*" >&2; exit 1; }
entry=$prefix/share/applications/$id.desktop
apps=$prefix/share/icons/hicolor/scalable/apps
[ -x "$prefix/bin/bread-transport" ] || fail "no bin/bread-transport"
[ -f "$entry" ] || fail "no share/applications/$id.desktop"

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(sed -n 1p "$entry")" = "[Desktop Entry]" ] || fail "the entry does not start with [Desktop Entry]"
[ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
# The menu starts the window: no field codes, no arguments.
[ "$(key Exec)" = bread-transport ] || fail "Exec is '$(key Exec)'"
[ -f "$apps/$(key Icon).svg" ] || fail "Icon '$(key Icon)' is not installed under share/icons/hicolor/scalable/apps"
grep -q '<svg' "$apps/$(key Icon).svg" || fail "the icon is no SVG"
# The same icon drawn at each size of the theme, each exactly that size.
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$(key Icon).png
  [ -f "$png" ] || fail "no share/icons/hicolor/${size}x$size/apps/$(key Icon).png"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "${size}x$size/apps/$(key Icon).png is $(file -b "$png")"
done
echo "install-layout-test: passed"
