#!/usr/bin/env bash
# A short run of one fuzz target (the test command runs one per target):
#   tools/fuzz-smoke.sh FUZZ_BUILD NAME
# First each of the target's regression inputs (fuzz/regressions/NAME/) once, then a
# few thousand inputs grown from its seeds (FUZZ_BUILD/seeds/NAME) into a scratch
# corpus, with a fixed random seed (FUZZ_SMOKE_SEED, default 1) so that a run is
# repeatable. Fails on any crash, hang, leak or sanitizer report.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/tools/fuzz-common.sh"
build=$1
name=$2
program=$build/fuzz_$name
[ -x "$program" ] || { echo "no fuzz program $program (build the project first)"; exit 1; }
read -r -a options <<<"$(fuzz_options "$name")"

work=$build/smoke/$name
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"

regressions=("$repo"/fuzz/regressions/"$name"/*)
if [ -e "${regressions[0]}" ]; then
  echo "== $name: ${#regressions[@]} regression inputs"
  "$program" "${options[@]}" -artifact_prefix="$work/artifacts/" "${regressions[@]}"
fi

echo "== $name: smoke run from $(ls "$build/seeds/$name" | wc -l) seeds"
"$program" "${options[@]}" -runs="${FUZZ_SMOKE_RUNS:-4000}" -max_total_time=60 -seed="${FUZZ_SMOKE_SEED:-1}" \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$build/seeds/$name"
