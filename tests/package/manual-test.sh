#!/usr/bin/env bash
# The manual pages as man renders them, with every troff warning on: the
# English one clean under LANG=C (an ASCII terminal: the button's Russian
# caption transliterated) and under a UTF-8 locale (the caption in Cyrillic),
# the Russian one clean under a UTF-8 locale.
#   manual-test.sh BUILD_DIR
set -euo pipefail
build=$1
english=$build/resources/man/bread-transport.1
russian=$build/resources/man/ru/bread-transport.1
status=0

fail() { echo "manual-test: $*" >&2; status=1; }

# render LOCALE PAGE TEXT: no warning, and TEXT in what man shows.
render() {
  local locale=$1 page=$2 text=$3 shown warnings
  warnings=$(mktemp)
  shown=$(env -u LANGUAGE LANG="$locale" LC_ALL="$locale" MANWIDTH=80 man -l --warnings=all "$page" 2>"$warnings") ||
    fail "man could not render $page under $locale: $(cat "$warnings")"
  [ ! -s "$warnings" ] || fail "$page under $locale: $(cat "$warnings")"
  grep -qF -- "$text" <<<"$shown" || fail "$page under $locale does not show '$text'"
  rm -f "$warnings"
}

render C "$english" "then press <<Reshit'>> (Solve)."
render C.UTF-8 "$english" "then press «Решить» (Solve)."
render C.UTF-8 "$russian" "«Решить»"
# The English page needs no encoding guessed: it is ASCII.
! LC_ALL=C grep -n '[^[:print:][:space:]]' "$english" || fail "$english holds characters beyond ASCII"
[ "$status" = 0 ] && echo "manual-test: passed"
exit "$status"
