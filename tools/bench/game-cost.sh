#!/usr/bin/env bash
# Measures what the game itself costs while it runs: its share of one processor
# core (and the X server's and the Wine server's beside it), frames drawn and
# updates run per second, at the title screen (still, and with the pointer moving
# over it), at the menu and during Story level 1; once with 3D off (Is3D 0) and
# once with 3D asked for (Is3D 1). Each run starts the built game from a fresh
# copy of its folder, in a fresh Wine prefix made as the run command makes its
# own, on a private Xvfb. Run by hand, never by the test command; the figures
# depend on the machine and its load, so pin it to idle cores, for example:
#   taskset -c 6,7 tools/bench/game-cost.sh [SECONDS] [2d|3d ...]
# SECONDS is the length of each measurement (default 10). VELLAMOR_WINE_RENDERER
# (auto, gl or gdi; default auto) chooses Wine's Direct3D renderer for the
# prefixes as tools/wine-prefix.sh does for the run command's prefix. The game
# answers the benchmark's counter message only with the test switch
# VELLAMOR_LOOP_COUNTERS set, which this script sets.
set -euo pipefail
. "$(dirname "$0")/../env.sh"
seconds=${1:-10}
shift || true
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(2d 3d)
install_packages
VELLAMOR_TARGETS="Vellamor game_bench" build_project
unset DISPLAY  # always a private X server: its cost is counted, and nothing covers the game
ensure_display
null_audio
work=$build/bench/game
mkdir -p "$work"

echo "== game cost: $(nproc) cores, this run on cores $(taskset -pc $$ | sed 's/.*: //');" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in "${modes[@]}"; do
  prefix=$work/prefix-$mode
  folder=$work/run-$mode
  rm -rf "$prefix" "$prefix.lock" "$folder"
  start_wine --play "$prefix"
  export VELLAMOR_LOOP_COUNTERS=1
  # The Wine server of this prefix, started here so that its processor time can be read.
  wineserver -f -p 30 </dev/null >/dev/null 2>&1 &
  server_pid=$!
  sleep 1
  wine reg add 'HKLM\Software\Kestrovan\Vellamor' /v Is3D /t REG_DWORD /d "$([ "$mode" = 3d ] && echo 1 || echo 0)" \
    /f >/dev/null 2>&1
  # A fresh copy of the game: program, libraries and content, no player files.
  mkdir -p "$folder"
  cp -r "$build"/Vellamor/. "$folder"/
  rm -rf "$folder"/data "$folder"/cached "$folder"/crash.txt "$folder"/*.dmo
  echo "== $mode (Is3D $([ "$mode" = 3d ] && echo 1 || echo 0)), Wine's Direct3D renderer:" \
    "$(cat "$prefix/.vellamor-renderer" 2>/dev/null || echo unknown)"
  status=0
  wine "$build/tests/game/game_bench.exe" "Z:$folder" "$seconds" "$xvfb_pid" "$server_pid" </dev/null || status=$?
  wineserver -k 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  [ $status -eq 0 ] || exit $status
done
