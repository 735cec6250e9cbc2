#!/usr/bin/env bash
# The long fuzz campaign: every fuzz target (or those named) runs a million inputs
# (FUZZ_RUNS), FUZZ_JOBS targets at a time (default 2, so the machine stays usable).
#   tools/fuzz-campaign.sh [NAME ...]
# Builds the native fuzz programs into <build>/fuzz first when they are missing.
# Each target keeps its growing corpus in <build>/fuzz/campaign/NAME/corpus, its log in
# .../log and any crashing input in .../findings/. Prints runs, inputs per second and
# the outcome of each target; fails when any target found something.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/tools/fuzz-common.sh"
build=${VELLAMOR_BUILD:-$repo/build}/fuzz
runs=${FUZZ_RUNS:-1000000}
jobs=${FUZZ_JOBS:-2}

if [ ! -x "$build/make_seeds" ]; then
  cmake -S "$repo/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" -j "$jobs" -- --no-print-directory >/dev/null

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in "$repo"/fuzz/targets/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi

run_one() {
  local name=$1 dir=$build/campaign/$1
  rm -rf "$dir/findings"
  mkdir -p "$dir/corpus" "$dir/findings"
  local options
  read -r -a options <<<"$(fuzz_options "$name")"
  local status=0
  (cd "$dir" && "$build/fuzz_$name" "${options[@]}" -runs="$runs" -artifact_prefix="$dir/findings/" \
    "$dir/corpus" "$build/seeds/$name" >"$dir/log" 2>&1) || status=$?
  echo "$status" >"$dir/status"
}
export -f run_one fuzz_options
export build runs
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
printf '%-14s %10s %8s %8s  %s\n' target runs exec/s seconds outcome
for name in "${names[@]}"; do
  dir=$build/campaign/$name
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/log" | tail -1)
  if [ "$(cat "$dir/status")" = 0 ] && [ -z "$(ls -A "$dir/findings")" ]; then
    outcome=clean
  else
    outcome="FOUND: $(grep -m1 -E 'ERROR: |runtime error|deadly signal' "$dir/log" || echo "exit $(cat "$dir/status")")"
    failed=1
  fi
  printf '%-14s %10s %8s %8s  %s\n' "$name" "${done_runs:-?}" "${speed:-?}" "${seconds:-?}" "$outcome"
done
exit $failed
