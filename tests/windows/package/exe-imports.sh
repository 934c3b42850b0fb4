#!/usr/bin/env bash
# The program as a Windows machine receives it: one 64-bit GUI executable
# (no console window opens with it) that needs nothing but Windows's own DLLs.
#   exe-imports.sh OBJDUMP BUILD_DIR
# checks BUILD_DIR/msi/bread-transport.exe, the program as the installer
# carries it (cmake/MakeMsi.cmake stages it there).
# Fails on any import not in the list below: above all MinGW's own runtime
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll), which no
# school's computer has, and which the static link keeps out.
set -euo pipefail
objdump=$1
exe=$2/msi/bread-transport.exe
fail() { echo "exe-imports: $*" >&2; exit 1; }

# What every Windows 10 and 11 installation has in System32, as part of the
# system itself, never from an installer:
#   KERNEL32, USER32, GDI32        the Win32 API: processes, windows, drawing
#   COMCTL32                       the common controls (version 6 through the manifest)
#   ADVAPI32                       the registry (the regional settings)
#   OLE32, OLEAUT32, OLEACC        COM, and the accessibility of the controls (IAccPropServices)
#   SHELL32, UxTheme               the shell's and the visual styles' helpers
#   msvcrt                         the C runtime MinGW-w64 builds against, a system
#                                  component since Windows 2000 (not the Visual C++
#                                  redistributable's msvcrNNN.dll)
#   ucrtbase, api-ms-win-crt-*     the Universal C runtime, part of Windows since 10,
#                                  for a toolchain that targets it
allowed='^(kernel32|user32|gdi32|comctl32|advapi32|ole32|oleaut32|oleacc|shell32|uxtheme|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'

[ -f "$exe" ] || fail "no $exe"
headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
grep -qE '^Magic[[:space:]]+020b' <<<"$headers" || fail "$exe is not a 64-bit (PE32+) executable"
grep -qE '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" ||
  fail "$exe is not a GUI program: $(grep -E '^Subsystem' <<<"$headers")"

imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$headers")
[ -n "$imports" ] || fail "$exe imports no DLL at all (objdump's output not understood?)"
echo "$exe imports:"
sed 's/^/  /' <<<"$imports"
foreign=$(tr '[:upper:]' '[:lower:]' <<<"$imports" | grep -vE "$allowed" || true)
[ -z "$foreign" ] || fail "imports DLLs that are not Windows's own: $(tr '\n' ' ' <<<"$foreign")"
