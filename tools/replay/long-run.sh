#!/usr/bin/env bash
# The hour-long run: the game replays ordinary play (the recorded session
# tests/replay/sessions/loop, its middle stretch repeated until it lasts
# MINUTES) under Wine at normal speed, and every minute the game process's
# private memory (the Linux process's private pages: Wine reports no private
# bytes to Windows programs), resident memory, committed memory and working set
# as Windows programs see them, its handle count and its update count (the
# digest's last state line) are sampled. Not part of the test command.
#
#   tools/replay/long-run.sh [MINUTES]      (default 60)
#
# Writes build/long-run/samples.txt (one line a minute) and ends with the
# verdict of tools/replay/long-run-verdict.sh, which says what it measures and
# when it fails: the game ended early, stopped playing before its demo's end,
# grew in private memory or handles (the trend of the floor of each repeat of
# the stretch over every repeat played, by the repeats, not the minutes, so
# that the verdict holds on a loaded machine too), or played too little of its
# own time for that growth to be measured ("not judged": at normal speed a run
# needs about 15 minutes). When the game is first seen standing still (by the
# verdict's rule), what it shows is kept beside the samples, in
# stood-minute-N/, as a test program's at its limit (tools/stall-evidence.sh):
# the load, every thread as Linux sees it, the screen and the game's stacks,
# its frames named from build/debug/Vellamor.debug.
set -euo pipefail
. "$(dirname "$0")/../env.sh"
minutes=${1:-60}
session="$repo/tests/replay/sessions/loop"
VELLAMOR_TARGETS="Vellamor demo_loop process_stats session_driver" build_project
ensure_display
null_audio
# A prefix of its own: a test run ends its prefix's Wine server when it is done.
start_wine "$build/long-run-prefix"

run="$build/long-run"
rm -rf "$run"
mkdir -p "$run"
for item in Vellamor.exe bass.dll fmod.dll images sound levels; do
  cp -r "$build/Vellamor/$item" "$run/"
done
read -r from to <"$session/stretch.txt"
# Enough repeats of the stretch (100 updates a second) for the minutes asked.
count=$(((minutes * 6000) / (to - from) + 1))
made=$(wine "$build/tests/replay/demo_loop.exe" "$session/session.dmo" "$run/long.dmo" "$from" "$to" "$count" |
  tr -d '\r')
echo "$made"
# The demo's length in updates ("... written, N updates (M minutes)").
demo_updates=$(sed -n 's/.* \([0-9][0-9]*\) updates (.*/\1/p' <<<"$made")
if [ -z "$demo_updates" ]; then
  echo "the demo's length is unknown: a game that stands still counts as stopped until the end"
  demo_updates=2147483647
fi

win() { winepath -w "$1"; }
cd "$run"
VELLAMOR_MSGBOX_LOG="$(win "$run/boxes.log")" VELLAMOR_DIGEST="$(win "$run/digest.txt")" \
  wine Vellamor.exe -play -demofile=long.dmo >game.out 2>&1 &
game=$!
samples="$run/samples.txt"
echo "# minute private_kb rss_kb commit_kb working_kb handles updates scene" >"$samples"
# The Linux process of the game: the one whose command line names its folder.
unix_pid() {
  local p
  for p in $(pgrep -f 'Vellamor.exe' || true); do
    if tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q 'Vellamor.exe -play' &&
      [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$run" ]; then
      echo "$p"
      return
    fi
  done
}
minute=0
ended_early=0
previous=-1
stood_seen=0
while [ "$minute" -le "$minutes" ]; do
  sleep 60
  minute=$((minute + 1))
  if ! kill -0 "$game" 2>/dev/null; then
    [ "$minute" -le "$minutes" ] && ended_early=1
    break
  fi
  stats=$(wine "$build/tests/replay/process_stats.exe" Vellamor.exe 2>/dev/null | tr -d '\r' || true)
  pid=$(unix_pid)
  rss=0 priv=0
  if [ -n "$pid" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    priv=$(awk '/^Private_(Clean|Dirty)/ {s += $2} END {print s + 0}' "/proc/$pid/smaps_rollup")
  fi
  last=$(grep '^digest' digest.txt | tail -1 || true)
  updates=$(awk '{print $2 + 0}' <<<"${last:-digest 0}")
  scene=$(sed -n 's/.* scene=\([^ ]*\).*/\1/p' <<<"$last")
  line=$(echo "$stats" | sed -n 's/commit=\([0-9]*\) working=\([0-9]*\) handles=\([-0-9]*\)/\1 \2 \3/p')
  echo "$minute $priv $rss ${line:-- - -} $updates $scene" | tee -a "$samples"
  if [ "$updates" = "$previous" ] && [ $((updates + 100)) -le "$demo_updates" ] && [ $stood_seen -eq 0 ]; then
    stood_seen=1
    echo "the game stands still at update $updates: what it shows goes into $run/stood-minute-$minute/"
    "$repo/tools/stall-evidence.sh" "$run/stood-minute-$minute" \
      --why "the game stood still at update $updates from minute $((minute - 1)) to minute $minute" \
      --symbols "$build/debug" Vellamor.exe
  fi
  previous=$updates
  [ "$minute" -ge "$minutes" ] && break
done
if kill -0 "$game" 2>/dev/null; then
  # The run is long enough: close the game the way a player would.
  wine "$build/tests/replay/session_driver.exe" "$(win "$repo/tests/replay/driver/close.txt")" "$(win "$run/digest.txt")" >/dev/null 2>&1 || true
  wait "$game" || true
fi
# The prefix's server and its system processes outlive the game (they keep one
# another up): they end with the run, as after the test command.
wineserver -k >/dev/null 2>&1 || true

"$repo/tools/replay/long-run-verdict.sh" "$samples" "$demo_updates" "$ended_early" "$from" "$to" "$count"
