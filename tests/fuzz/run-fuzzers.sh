#!/usr/bin/env bash
# Usage: tests/fuzz/run-fuzzers.sh BUILD_DIR SECONDS
#
# Runs every libFuzzer target (the text conversions, the portable extended
# arithmetic against the x87 unit) for SECONDS each, all at the same time,
# starting from the seeds in tests/fuzz/corpus/<target>.
# Exits non-zero when any target crashes, fails its property check, leaks,
# hangs, or draws a sanitizer report. When BUILD_DIR does not exist yet it is
# configured as a fuzz build (clang, BREAD_FUZZ=ON); either way the targets
# are (re)built first. Inputs that failed are kept in BUILD_DIR/fuzz-artifacts,
# the logs in BUILD_DIR/fuzz-logs.
set -euo pipefail

if [[ $# -ne 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
Root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
Build=$(realpath -m "$1")
Seconds=$2
Targets=(fuzz_text_to_integer fuzz_text_to_float fuzz_float_to_text)
# The x87 unit to compare the portable arithmetic with is on x86 only.
case "$(uname -m)" in
  x86_64 | i?86) Targets+=(fuzz_extended) ;;
esac

if [[ ! -f $Build/CMakeCache.txt ]]; then
  cmake -S "$Root" -B "$Build" -DCMAKE_CXX_COMPILER=clang++ -DBREAD_FUZZ=ON -DBREAD_WITH_GUI=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
elif ! grep -q '^BREAD_FUZZ:BOOL=ON' "$Build/CMakeCache.txt"; then
  echo "$Build is not a fuzz build (configure it with -DCMAKE_CXX_COMPILER=clang++ -DBREAD_FUZZ=ON)" >&2
  exit 2
fi
cmake --build "$Build" --target "${Targets[@]}" -j"$(nproc)" >/dev/null

Logs=$Build/fuzz-logs
Artifacts=$Build/fuzz-artifacts
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
mkdir -p "$Logs"

declare -A Pids
for Target in "${Targets[@]}"; do
  mkdir -p "$Work/$Target" "$Artifacts/$Target"
  # New inputs go to the scratch folder first named; the committed seeds stay
  # as they are.
  "$Build/tests/fuzz/$Target" \
    -max_total_time="$Seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$Artifacts/$Target/" \
    "$Work/$Target" "$Root/tests/fuzz/corpus/$Target" >"$Logs/$Target.log" 2>&1 &
  Pids[$Target]=$!
done

Failed=0
for Target in "${Targets[@]}"; do
  Status=0
  wait "${Pids[$Target]}" || Status=$?
  Log=$Logs/$Target.log
  # libFuzzer ends with a non-zero status on any finding; the grep catches a
  # report that somehow did not stop the run.
  if [[ $Status -ne 0 ]] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$Log"; then
    Failed=1
    echo "FAILED  $Target (status $Status), log $Log:"
    grep -E 'ERROR|runtime error|disagree|wrong|expected|not |Test unit written' "$Log" | head -20 | sed 's/^/    /'
  else
    Runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$Log" | tail -1)
    Coverage=$(grep -oE 'cov: [0-9]+' "$Log" | tail -1)
    echo "passed  $Target: ${Runs:-?} runs in ${Seconds} s, ${Coverage:-cov: ?}"
  fi
done
exit $Failed
