#!/bin/sh
# Usage: no-wide-long-double.sh NM LIBRARY...
#
# Where long double is wider than the extended format (the 128-bit one of
# aarch64 and of wasm32), computing in it would give other totals than every other CPU, and
# slowly, in software. No library of the program may do so: none may call the
# compiler's routines for that format (__addtf3, __extenddftf2, __lttf2 ...)
# or the C library's long double functions.
set -eu
nm=$1
shift
found=$("$nm" -A -u "$@" | grep -E ' U (__[a-z0-9]*tf[0-9]*|strtold|nearbyintl|ldexpl|frexpl|ilogbl|fabsl|sqrtl)$' || true)
if [ -n "$found" ]; then
  echo "long double arithmetic in the program:"
  echo "$found"
  exit 1
fi
echo "no long double arithmetic in: $*"
