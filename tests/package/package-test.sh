#!/usr/bin/env bash
# The Debian package of the ordinary build, made and used as a teacher who sets
# up a classroom would:
#   package-test.sh STEP CPACK BUILD_DIR VERSION APPLICATION_ID
# STEP, in the order the tests run them:
#   build     cpack -G DEB makes BUILD_DIR/package/bread-transport_VERSION_ARCH.deb
#   lintian   lintian finds no error and no warning (its other remarks are shown)
#   desktop   desktop-file-validate accepts the packaged menu entry, without a remark;
#             the icon it names is there as SVG and as PNG of 16 to 256 pixels
#   metainfo  appstreamcli accepts the packaged AppStream data, and finds the
#             menu entry it names in the package
#   control   the changelog and the AppStream data name this version; Depends
#             names the package of every library the binary links and of each
#             file Qt loads for it at run time; Recommends names qt6-wayland
#   install   apt-get install ./<file>.deb (purging first what an earlier run
#             left); man finds both manual pages
#   window    the installed /usr/bin/bread-transport passes the real-window test
#   wayland   ... and the Wayland one, under a headless weston (status 77,
#             skipped, where weston or Qt's Wayland plugin is missing)
#   remove    apt-get purge; nothing of the package is left under /usr
# install and remove need root, or sudo without a password: they never wait on
# standard input, and wait for a dpkg lock that someone else holds.
set -euo pipefail
step=$1
cpack=$2
build=$(realpath "$3")
version=$4
id=$5
here=$(dirname "$(realpath "$0")")
package=bread-transport
out=$build/package
deb=$out/${package}_${version}_$(dpkg --print-architecture).deb

fail() { echo "package-test $step: $*" >&2; exit 1; }

unpacked() {
  local dir
  dir=$(mktemp -d)
  dpkg-deb -x "$deb" "$dir"
  echo "$dir"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo -n "$@" || fail "needs root, or sudo without a password, for: $*"
  fi
}

apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get -y -q -o DPkg::Lock::Timeout=300 -o Dpkg::Use-Pty=0 "$@" </dev/null
}

# "not-installed" also when dpkg never heard of the package.
package_state() {
  dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed
}

# The package that owns a file, trying the spellings a merged /usr allows.
owner() {
  local path candidate
  for path in "$1" "$(realpath "$1")"; do
    for candidate in "$path" "${path#/usr}" "/usr$path"; do
      dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return
    done
  done
  return 1
}

[ "$step" = build ] || [ -f "$deb" ] || fail "no $deb (the build step makes it)"

case $step in
build)
  rm -rf "$out"
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" || fail "cpack failed"
  [ -f "$deb" ] || fail "cpack made $(cd "$out" && echo *.deb) instead of $(basename "$deb")"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
  ;;

lintian)
  lintian --fail-on error,warning --display-info --pedantic --show-overrides \
    --tag-display-limit 0 "$deb" || fail "lintian found errors or warnings (above)"
  ;;

desktop)
  dir=$(unpacked)
  trap 'rm -rf "$dir"' EXIT
  entry=$dir/usr/share/applications/$id.desktop
  [ -f "$entry" ] || fail "the package has no usr/share/applications/$id.desktop"
  remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $remarks"
  [ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
  # The entry's icon, as the icon theme looks for it: the drawing, and a PNG
  # of each size (at least 48x48 is what the theme asks for).
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$dir/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the package has no scalable $icon.svg"
  for size in 16 32 48 64 128 256; do
    png=$dir/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    [ -f "$png" ] || fail "the package has no usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "its ${size}x$size icon is $(file -b "$png")"
  done
  ;;

metainfo)
  dir=$(unpacked)
  trap 'rm -rf "$dir"' EXIT
  metainfo=$dir/usr/share/metainfo/$id.metainfo.xml
  [ -f "$metainfo" ] || fail "the package has no usr/share/metainfo/$id.metainfo.xml"
  # --strict: a remark short of pedantic fails too.
  appstreamcli validate --no-net --strict --pedantic --explain "$metainfo" ||
    fail "appstreamcli validate rejects the metainfo"
  appstreamcli validate-tree --no-net --strict "$dir" ||
    fail "appstreamcli validate-tree rejects the package's tree"
  ;;

control)
  dir=$(unpacked)
  trap 'rm -rf "$dir"' EXIT
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version), not $version"
  zcat "$dir/usr/share/doc/$package/changelog.gz" >"$dir/changelog"
  logged=$(dpkg-parsechangelog -l "$dir/changelog" -S Version)
  [ "$logged" = "$version" ] || fail "the changelog's latest entry is $logged, not $version"
  released=$(grep -o '<release version="[^"]*"' "$dir/usr/share/metainfo/$id.metainfo.xml" | head -n 1 | cut -d'"' -f2)
  [ "$released" = "$version" ] || fail "the AppStream data's latest release is '$released', not $version"

  depends=" $(dpkg-deb -f "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
  binary=$dir/usr/bin/$package
  # The libraries the binary names itself (not those they pull in), where the
  # loader finds them.
  linked=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  needs=()
  while read -r library; do
    needs+=("$library")
  done < <(ldd "$binary" | awk -v linked=" $linked" '
    $2 == "=>" { name = $1; path = $3 }
    $1 ~ /^\// { path = $1; name = $1; sub(/.*\//, "", name) }
    index(linked, " " name " ") && path ~ /^\// { print path }')
  [ ${#needs[@]} -eq "$(wc -w <<<"$linked")" ] || fail "ldd does not find every one of: $linked"
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  needs+=(
    "/usr/lib/$multiarch/qt6/plugins/platforms/libqxcb.so"         # the window itself, on X11
    "/usr/lib/$multiarch/qt6/plugins/iconengines/libqsvgicon.so"   # the window's SVG icon
    "/usr/lib/$multiarch/qt6/plugins/imageformats/libqsvg.so"
    /usr/share/qt6/translations/qtbase_ru.qm                      # the error box's button
  )
  for file in "${needs[@]}"; do
    from=$(owner "$file") || fail "no installed package has $file"
    [[ $depends == *" ${from%%:*} "* ]] || fail "Depends lacks $from, which has $file: Depends:$depends"
  done
  echo "package-test control: Depends covers ${#needs[@]} files:$depends"
  # The window on a Wayland desktop needs Qt's plugin for it.
  recommends=" $(dpkg-deb -f "$deb" Recommends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
  [[ $recommends == *" qt6-wayland "* ]] || fail "Recommends lacks qt6-wayland: Recommends:$recommends"
  ;;

install)
  state=$(package_state)
  if [ "$state" != not-installed ]; then
    echo "package-test install: $package is '$state', left by an earlier run; purging it first"
    apt_get purge "$package" || fail "could not purge the $package left by an earlier run"
  fi
  (cd "$out" && apt_get install "./$(basename "$deb")") || fail "apt-get install failed"
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' "$package")" = "ii $version" ] ||
    fail "after the install dpkg reports '$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' "$package")'"
  page=$(man -w "$package") || fail "man finds no page for $package"
  [ "$page" = "/usr/share/man/man1/$package.1.gz" ] || fail "man finds $page"
  page=$(man -L ru -w "$package") || fail "man -L ru finds no page for $package"
  [ "$page" = "/usr/share/man/ru/man1/$package.1.gz" ] || fail "man -L ru finds $page"
  ;;

window)
  [ "$(owner "/usr/bin/$package")" = "$package" ] || fail "/usr/bin/$package is not the installed package's"
  bash "$here/../window/real-window-test.sh" "/usr/bin/$package" "$build/installed-package" \
    "$build/tests/window/print-layout" "$here/../../ui/Unit1.ui" "$here/../support/accessible-names.txt"
  ;;

wayland)
  [ "$(owner "/usr/bin/$package")" = "$package" ] || fail "/usr/bin/$package is not the installed package's"
  status=0
  bash "$here/../window/wayland-window-test.sh" "/usr/bin/$package" "$build/installed-package" \
    "$here/../../ui/Unit1.ui" "$here/../support/accessible-names.txt" || status=$?
  [ "$status" -ne 77 ] || exit 77
  [ "$status" -eq 0 ] || fail "the Wayland window test failed (above)"
  ;;

remove)
  if [ "$(package_state)" != not-installed ]; then
    apt_get purge "$package" || fail "apt-get purge failed"
  fi
  [ "$(package_state)" = not-installed ] || fail "after the purge dpkg reports '$(package_state)'"
  left=()
  while read -r entry; do
    path=${entry#.}
    path=${path%/}
    [ -n "$path" ] || continue
    [[ $path == /usr/* || $path == /usr ]] || fail "the package has $path, outside /usr"
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
      left+=("$path")
    elif [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
      # dpkg keeps a directory only while another package owns it, or while it
      # holds files no package owns.
      left+=("$path/ (no package owns it; it holds: $(ls -A "$path" | head -n 5 | tr '\n' ' '))")
    fi
  done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
  [ ${#left[@]} -eq 0 ] || fail "left under /usr after the purge: ${left[*]}"
  ;;

*)
  fail "no such step"
  ;;
esac
echo "package-test $step: passed"
