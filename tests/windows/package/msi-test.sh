#!/usr/bin/env bash
# The Windows installer of the Windows build, made and used as a school's
# administrator would, under Wine in the tests' own prefix:
#   msi-test.sh STEP BUILD_DIR VERSION
# STEP, in the order the tests run them (fixtures in CMakeLists.txt):
#   contents  the package as Windows Installer reads it: version, publisher,
#             per machine, x64, one language (Russian) in the product and
#             the summary, Program Files, the Start-menu shortcut with the
#             icon, the program it carries (the build's, stripped) with the
#             file version and language of its VERSIONINFO, the upgrade rows
#             (an older or the same version replaced, a newer one refusing
#             this), and every Russian text intact
#   install   msiexec /i ... /qn (removing first what an earlier run left);
#             the program in Program Files, the shortcut, the entry in
#             Programs and Features (name, version, publisher, uninstall)
#   window    the program started through its shortcut, a task typed into its
#             entries from another process (win32_driver.exe) and solved, a
#             screenshot saved (BUILD_DIR/installed-program.png), the window
#             closed
#   upgrade   a rebuilt package of this same version (a product code of its
#             own), then the next version's, each made as the build makes
#             this one, installed over what is there: each replaces it (one
#             entry, its version); this version's package then refuses to go
#             over the newer one
#   remove    msiexec /x ... /qn; nothing of the package is left: no file, no
#             shortcut, no entry in Programs and Features, no registration
# The steps after contents need the Wine session (tests/windows/wine/wine-session);
# upgrade needs CMAKE, the cmake that runs BUILD_DIR/MakeThisMsi.cmake.
set -euo pipefail
step=$1
build=$(realpath "$2")
version=$3
cmake=${4:-cmake}
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../../..")
msi=$build/bread-transport-$version-x64.msi
stage=$build/msi
prefix=$build/wine
work=$build/msi-test
name="Перевозка хлеба"
publisher="Bread transport maintainers"

fail() { echo "msi-test $step: $*" >&2; exit 1; }
[ -f "$msi" ] || fail "no $msi (the build makes it: target bread-transport-msi)"
mkdir -p "$work"

table() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
property() { table Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
product_code=$(property ProductCode)
[[ $product_code =~ ^\{[0-9A-F-]{36}\}$ ]] || fail "no product code in the package: '$product_code'"

# --- Under Wine
wine() { "$source_dir/tests/windows/wine/in-wine" "$prefix" "$@"; }
drive_c=$prefix/drive_c
program_dir="$drive_c/Program Files/BreadTransport"
# A Windows path of a file of this machine (Wine's drive Z: is /).
windows_path() { echo "Z:$(sed 's|/|\\|g' <<<"$1")"; }

# A registry key as text (reg export writes UTF-16; the console would turn
# every Cyrillic letter into "?"); empty when there is no such key.
registry_key() {
  local file=$work/key.reg
  rm -f "$file"
  wine reg export "$1" "$(windows_path "$file")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//'
}
registry_value() { registry_key "$1" | sed -n "s/^\"$2\"=\"\(.*\)\"$/\1/p"; }
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"

# Windows Installer's own spelling of a product code in its registry: each
# of the first three groups reversed, then each byte of the rest with its
# two digits swapped.
packed_code() {
  local c=${product_code//[\{\}-]/} out="" i
  out+=$(rev <<<"${c:0:8}")$(rev <<<"${c:8:4}")$(rev <<<"${c:12:4}")
  for ((i = 16; i < 32; i += 2)); do out+=${c:i+1:1}${c:i:1}; done
  echo "$out"
}
registration_key="HKLM\\Software\\Classes\\Installer\\Products\\$(packed_code)"

# Where this Windows Installer puts the Start menu's programs for the
# package. Windows resolves ProgramMenuFolder to the common Start menu
# (C:\ProgramData\...) when ALLUSERS is 1; Wine 8 keeps the user's, so the
# test asks the installation's log rather than assuming either.
shortcut_path() {
  local folder
  folder=$(tr -d '\r' <"$work/install.log" | sed -n 's/^Property(S): ProgramMenuFolder = C:\\\(.*\)\\$/\1/p' | tail -n 1)
  [ -n "$folder" ] || fail "the installation's log names no ProgramMenuFolder"
  echo "$drive_c/$(sed 's|\\|/|g' <<<"$folder")/$name.lnk"
}

installed_product() { [ -n "$(registry_key "$uninstall_key")" ]; }

# msiexec with a log, its status the test's.
msiexec() {
  local action=$1 log=$2
  shift 2
  wine msiexec "$action" "$@" /qn /l*v "$(windows_path "$log")" || {
    echo "--- $log"; tail -n 40 "$log"
    fail "msiexec $action failed"
  }
}

case $step in
contents)
  summary=$(msiinfo suminfo "$msi")
  echo "$summary"
  table Property
  grep -q '^Template: x64;' <<<"$summary" || fail "the package is not for x64: $(grep Template <<<"$summary")"
  [ "$(property ProductVersion)" = "$version" ] || fail "ProductVersion $(property ProductVersion), not $version"
  [ "$(property ProductName)" = "$name" ] || fail "ProductName '$(property ProductName)'"
  [ "$(property Manufacturer)" = "$publisher" ] || fail "Manufacturer '$(property Manufacturer)'"
  [ "$(property ALLUSERS)" = 1 ] || fail "not a per-machine package (ALLUSERS '$(property ALLUSERS)')"
  # One language: the product's is the summary's (wixl wrote 1033 there).
  [ "$(property ProductLanguage)" = 1049 ] || fail "ProductLanguage $(property ProductLanguage), not 1049 (Russian)"
  grep -qx 'Template: x64;1049' <<<"$summary" || fail "the summary's language is not the product's: $(grep Template <<<"$summary")"
  # A newer or the same version's package replaces this one (the same
  # version only with the maximum included, 512, beside the migration of
  # features, 1); a newer one installed makes this one refuse (2: detect only).
  upgrade_code=$(property UpgradeCode)
  upgrades=$(table Upgrade | sort)
  expected_upgrades=$(printf '%s\t\t%s\t\t513\t\tWIX_UPGRADE_DETECTED\n%s\t%s\t\t\t2\t\tWIX_DOWNGRADE_DETECTED\n' \
    "$upgrade_code" "$version" "$upgrade_code" "$version" | sort)
  [ "$upgrades" = "$expected_upgrades" ] || fail "the upgrade rows are
$upgrades
instead of
$expected_upgrades"
  [ "$(property ARPPRODUCTICON)" = MAINICON.ico ] || fail "Programs and Features shows no icon"
  table Directory | grep -qP '^INSTALLFOLDER\tProgramFiles64Folder\tBreadTransport$' ||
    fail "the program does not go to Program Files (64-bit): $(table Directory)"
  table Shortcut | grep -qP "^StartMenuShortcut\tProgramMenuFolder\tBREAD\|$name\tProgram\t.*\tMAINICON.ico\t0\t" ||
    fail "no Start-menu shortcut '$name' with the icon: $(table Shortcut)"
  table Icon | grep -q '^MAINICON.ico' || fail "no icon in the package"
  # Texts wixl loses unless they are stored again (cmake/MakeMsi.cmake).
  table Feature | grep -qP "^Complete\t\t$name\t" || fail "the feature's title is lost: $(table Feature)"
  table Shortcut | grep -qF "Школьная задача о перевозке хлеба" || fail "the shortcut's description is lost"
  table LaunchCondition | grep -qF "более новая версия программы «$name»" ||
    fail "the downgrade message is lost: $(table LaunchCondition)"
  # The one file, as the stage holds it: the build's program stripped.
  rm -rf "$work/extracted"
  mkdir -p "$work/extracted"
  (cd "$work/extracted" && msiextract "$msi" >/dev/null) || fail "msiextract failed"
  carried=$(find "$work/extracted" -type f)
  [ "$(wc -l <<<"$carried")" = 1 ] || fail "the package carries other files than the program: $carried"
  cmp "$carried" "$stage/bread-transport.exe" || fail "the package carries another program than the build's"
  [ "$(basename "$carried")" = bread-transport.exe ] || fail "the program is called $(basename "$carried")"
  # Its file version and language as the program's VERSIONINFO has them
  # (read here with icoutils' wrestool: VS_FIXEDFILEINFO's FILEVERSION, and
  # VarFileInfo's first Translation); no hash, which is for files without
  # a version.
  resource=$work/version.res
  wrestool -x --raw --type=16 "$carried" >"$resource" || fail "wrestool finds no version resource in the program"
  read -r file_version file_language < <(python3 - "$resource" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
fixed = data.index(struct.pack("<I", 0xFEEF04BD))
most, least = struct.unpack_from("<II", data, fixed + 8)
key = "Translation".encode("utf-16-le") + b"\0\0"
value = data.index(key) + len(key)
value += -value % 4
print(f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}", struct.unpack_from("<H", data, value)[0])
PYTHON
  ) || fail "the program's version resource cannot be read"
  file_row=$(table File | awk -F'\t' '$1 == "BreadTransportExe"')
  [ "$(cut -f5 <<<"$file_row")" = "$file_version" ] ||
    fail "the File table gives the program version '$(cut -f5 <<<"$file_row")', its VERSIONINFO $file_version"
  [ "$(cut -f6 <<<"$file_row")" = "$file_language" ] ||
    fail "the File table gives the program language '$(cut -f6 <<<"$file_row")', its VERSIONINFO $file_language"
  ! table MsiFileHash | grep -q '^BreadTransportExe' || fail "the versioned program has a hash in MsiFileHash"
  ;;

install)
  # What an earlier run may have left, found by name: each build makes a
  # new product code.
  for code in $(wine uninstaller --list | sed -n 's/^\({[0-9A-F-]*}\)|.*/\1/p'); do
    if [ "$(registry_value "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" DisplayName)" = "$name" ]; then
      echo "removing $code, left by an earlier run"
      wine msiexec /x "$code" /qn || fail "could not remove $code, left by an earlier run"
    fi
  done
  rm -f "$work/installed-product"
  [ ! -e "$program_dir" ] || fail "$program_dir is there before the installation"
  find "$drive_c" -path "$drive_c/users/*/Temp" -prune -o -print | sort >"$work/before-install.files"
  msiexec /i "$work/install.log" "$(windows_path "$msi")"
  echo "$product_code" >"$work/installed-product"

  cmp "$program_dir/bread-transport.exe" "$stage/bread-transport.exe" ||
    fail "Program Files holds no bread-transport.exe, or another one"
  lnk=$(shortcut_path)
  [ -f "$lnk" ] || fail "no shortcut at $lnk"
  # The shortcut names the installed program (Windows paths inside, in UTF-16).
  iconv -f UTF-16LE -t UTF-8 -c "$lnk" | grep -qa 'bread-transport.exe' ||
    strings -a "$lnk" | grep -q 'bread-transport.exe' || fail "the shortcut does not name bread-transport.exe"

  entry=$(registry_key "$uninstall_key")
  echo "$entry"
  [ -n "$entry" ] || fail "no entry in Programs and Features ($uninstall_key)"
  for expected in "DisplayName=$name" "DisplayVersion=$version" "Publisher=$publisher"; do
    [ "$(registry_value "$uninstall_key" "${expected%%=*}")" = "${expected#*=}" ] ||
      fail "the entry's ${expected%%=*} is not '${expected#*=}'"
  done
  grep -qiF "\"UninstallString\"=hex(2):" <<<"$entry" || grep -qiF "\"UninstallString\"=\"MsiExec.exe /X$product_code\"" <<<"$entry" ||
    fail "the entry has no uninstall command"
  grep -qF '"NoModify"=dword:00000001' <<<"$entry" || fail "the entry offers a Change button for a package that has nothing to change"
  # Wine's own "Add/Remove Programs" lists it by name.
  wine uninstaller --list | grep -qF "$product_code" || fail "wine uninstaller --list does not list $product_code"
  [ -n "$(registry_key "$registration_key")" ] || fail "Windows Installer has not registered the product ($registration_key)"
  ;;

window)
  lnk=$(shortcut_path)
  [ -f "$lnk" ] || fail "no shortcut at $lnk"
  driver=$build/tests/windows/window/win32_driver.exe
  [ -f "$driver" ] || fail "no $driver"
  # The window driven below must be the installed program's: one another
  # test left open is closed first (and said so).
  for _ in 1 2 3 4 5; do
    wine "$driver" wait 0.2 >/dev/null 2>&1 || break
    echo "msi-test window: closing a window of the program some other test left open"
    wine "$driver" close 10 >/dev/null 2>&1 || true
  done
  ! wine "$driver" wait 0.2 >/dev/null 2>&1 || fail "a window of the program, left open elsewhere, does not close"
  # Started as the Start menu starts it: the shell opens the shortcut. Its
  # output goes to a file, never to ctest's pipe, should it outlive the test.
  wine start /unix "$lnk" >"$work/program.log" 2>&1 || fail "start failed: $(cat "$work/program.log")"
  closed=0
  close() {
    [ "$closed" = 1 ] && return
    closed=1
    wine "$driver" close 30 >"$work/close.out" 2>&1
  }
  trap 'close || true' EXIT
  wine "$driver" wait 60 >/dev/null || fail "the installed program's window did not appear within 60 s"
  # The example task: 3 and 2 kg leave the warehouses, 4 and 1 kg reach the
  # schools, the routes cost 5, 1, 1 and 5; the cheapest plan sends 2, 1, 2
  # and 0 kg, for 13.
  answer=$(wine "$driver" solve 3 2 4 1 5 1 1 5 | tr -d '\r') || fail "the solve failed: $answer"
  expected=$'2 килограмм хлеба.\n1 килограмм хлеба.\n2 килограмм хлеба.\n0 килограмм хлеба.\n13 у.е.'
  [ "$answer" = "$expected" ] || fail "the window answered
$answer
instead of
$expected"
  DISPLAY=$(sed -n 's/^export DISPLAY=//p' "$prefix/session/env") \
    import -window root "$build/installed-program.png" || fail "import could not save the screen"
  close || fail "the window did not close: $(cat "$work/close.out")"
  trap - EXIT
  echo "msi-test window: solved through the installed program; screenshot $build/installed-program.png"
  ;;

upgrade)
  # The same version rebuilt: another product code, the same version. It
  # replaces the one installed, as a newer version does.
  rebuilt_msi=$work/bread-transport-$version-rebuilt-x64.msi
  "$cmake" -DVERSION="$version" -DSTAGE="$work/rebuilt" -DOUTPUT="$rebuilt_msi" -P "$build/MakeThisMsi.cmake" >/dev/null ||
    fail "could not make a rebuilt package of version $version"
  rebuilt_code=$(msiinfo export "$rebuilt_msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
  [ "$rebuilt_code" != "$product_code" ] || fail "the rebuilt package has the same product code"
  msiexec /i "$work/rebuilt.log" "$(windows_path "$rebuilt_msi")"
  echo "$rebuilt_code" >"$work/installed-product"
  [ -z "$(registry_key "$uninstall_key")" ] ||
    fail "the rebuilt package of version $version went in beside the one installed: two entries in Programs and Features"
  rebuilt_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$rebuilt_code"
  [ "$(registry_value "$rebuilt_key" DisplayVersion)" = "$version" ] ||
    fail "Programs and Features does not show the rebuilt version $version"
  [ "$(wine uninstaller --list | grep -c '|||')" = 1 ] || fail "not exactly one program installed: $(wine uninstaller --list)"
  cmp "$program_dir/bread-transport.exe" "$work/rebuilt/bread-transport.exe" || fail "Program Files holds no program of the rebuilt package"
  [ -f "$(shortcut_path)" ] || fail "the shortcut is gone after the rebuilt package replaced the installed one"

  # Windows Installer compares the first three fields of a version.
  IFS=. read -r major minor patch _ <<<"$version"
  next=$major.$minor.$((${patch:-0} + 1))
  next_msi=$work/bread-transport-$next-x64.msi
  "$cmake" -DVERSION="$next" -DSTAGE="$work/next" -DOUTPUT="$next_msi" -P "$build/MakeThisMsi.cmake" >/dev/null ||
    fail "could not make the package of version $next"
  next_code=$(msiinfo export "$next_msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
  [ "$next_code" != "$product_code" ] || fail "the newer package has the same product code"
  msiexec /i "$work/upgrade.log" "$(windows_path "$next_msi")"
  echo "$next_code" >"$work/installed-product"
  [ -z "$(registry_key "$rebuilt_key")" ] || fail "version $version is still in Programs and Features next to $next"
  next_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$next_code"
  [ "$(registry_value "$next_key" DisplayVersion)" = "$next" ] || fail "Programs and Features does not show version $next"
  [ "$(wine uninstaller --list | grep -c '|||')" = 1 ] || fail "not exactly one program installed: $(wine uninstaller --list)"
  cmp "$program_dir/bread-transport.exe" "$work/next/bread-transport.exe" || fail "Program Files holds no program of version $next"
  [ -f "$(shortcut_path)" ] || fail "the shortcut is gone after the upgrade"
  # This version's package over the newer one: refused, the newer kept.
  if wine msiexec /i "$(windows_path "$msi")" /qn >/dev/null 2>&1; then
    fail "version $version's package installed over version $next"
  fi
  [ -z "$(registry_key "$uninstall_key")" ] && [ -n "$(registry_key "$next_key")" ] ||
    fail "the refused downgrade changed what is installed"
  ;;

remove)
  # By the package, as an administrator would; by the product code when
  # what is installed came from another build.
  installed=$(cat "$work/installed-product" 2>/dev/null || echo "$product_code")
  if [ "$installed" = "$product_code" ]; then
    msiexec /x "$work/remove.log" "$(windows_path "$msi")"
  else
    msiexec /x "$work/remove.log" "$installed"
  fi
  rm -f "$work/installed-product"
  [ ! -e "$program_dir" ] || fail "$program_dir is left: $(find "$program_dir")"
  if [ -f "$work/install.log" ]; then
    lnk=$(shortcut_path)
    [ ! -e "$lnk" ] || fail "the shortcut $lnk is left"
  fi
  [ -z "$(registry_key "$uninstall_key")" ] || fail "the entry in Programs and Features is left"
  [ -z "$(registry_key "$registration_key")" ] || fail "Windows Installer's registration is left"
  ! wine uninstaller --list | grep -qF "$product_code" || fail "wine uninstaller --list still lists it"
  # No file of the package anywhere in the prefix: what is there now was
  # there before the installation (Wine's temporary files aside, and
  # C:\Windows\Installer, which every Windows has and a new prefix makes at
  # its first installation).
  if [ -f "$work/before-install.files" ]; then
    find "$drive_c" -path "$drive_c/users/*/Temp" -prune -o -print | sort >"$work/after-remove.files"
    left=$(comm -13 "$work/before-install.files" "$work/after-remove.files" | grep -vxF "$drive_c/windows/Installer" || true)
    [ -z "$left" ] || fail "left in the prefix: $left"
  fi
  ;;

*) fail "unknown step" ;;
esac
