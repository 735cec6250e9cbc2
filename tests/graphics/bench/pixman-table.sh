#!/usr/bin/env bash
# graphics_bench beside pixman in one run (RUNS times, default 3), pinned to one
# processor, and the table of our time / pixman's time per row, each figure the best of
# the runs:  tests/graphics/bench/pixman-table.sh [CPU] [--levels]
# Needs the built graphics_bench and with-pixman.sh (PIXMAN_BENCH, default the shared/bench
# folder found above the repository).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../../.." && pwd)
build=${VELLAMOR_BUILD:-$repo/build}
cpu=${1:-0}
shift || true
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bench=${PIXMAN_BENCH:-}
for d in "$repo/../shared/bench" "$repo/../../shared/bench"; do
  [ -z "$bench" ] && [ -x "$d/with-pixman.sh" ] && bench=$d
done
for _ in $(seq "${RUNS:-3}"); do
  taskset -c "$cpu" "$bench/with-pixman.sh" \
    "$repo/tools/wine-run.sh" "$build/wineprefix" "$build/tests/graphics/graphics_bench.exe" "$@" | tee -a "$out"
done
/usr/bin/python3 "$repo/tests/graphics/bench/pixman_table.py" <"$out"
