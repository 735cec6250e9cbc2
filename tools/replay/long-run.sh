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
# Writes build/long-run/samples.txt (one line a minute) and ends with a
# summary (tools/replay/long-run-verdict.sh): first and last sample, the growth
# from minute 5 to the end, and every minute the game stood still. Fails when
# the game ended early, stopped playing (its update count stood still for a
# minute before its demo's end), or private memory grew by more than 8 MB or
# the handle count by more than 50 after minute 5. When the game is first seen
# standing still, its threads' stacks (winedbg, the game's frames named from
# build/debug/Vellamor.debug) and a picture of the screen are kept beside the
# samples (stacks-minute-N.txt, screen-minute-N.png).
set -euo pipefail
. "$(dirname "$0")/../env.sh"
minutes=${1:-60}
session="$repo/tests/replay/sessions/loop"
VELLAMOR_TARGETS="Vellamor demo_loop process_stats session_driver" build_project
ensure_display
null_audio
# A prefix of its own: a test run ends its prefix's Wine server when it is done.
"$repo/tools/wine-prefix.sh" "$build/long-run-prefix"
export WINEPREFIX="$build/long-run-prefix" WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
wineserver -p 30 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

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
# Every thread's stack of the game into the file $1, from winedbg attached for
# the moment (it detaches at the end, and the game goes on), each frame of the
# game's own code followed by its function and source line.
game_stacks() {
  local list wpid threads commands="$run/winedbg-commands.txt" debug="$build/debug/Vellamor.debug" addresses
  list=$(timeout 300 wine winedbg --command "info thread" 2>/dev/null | tr -d '\r') || return 0
  # "0000010c Vellamor.exe", then its threads, each on a line of its own after a tab.
  wpid=$(awk '$2 == "Vellamor.exe" {print $1; exit}' <<<"$list")
  [ -n "$wpid" ] || return 0
  threads=$(awk -v p="$wpid" '/^[0-9a-f]/ {inside = ($1 == p); next} inside {print $1}' <<<"$list")
  sed 's/^/bt 0x/' <<<"$threads" >"$commands"
  echo detach >>"$commands"
  timeout 600 wine winedbg --file "$(win "$commands")" "$((16#$wpid))" 2>&1 | tr -d '\r' >"$1.raw" || true
  addresses=$(tr 'A-Z' 'a-z' <"$1.raw" | sed -n 's/.* 0x\([0-9a-f]*\) in vellamor (+0x[0-9a-f]*).*/0x\1/p' | sort -u)
  : >"$1.names"
  if [ -n "$addresses" ] && [ -f "$debug" ] && command -v x86_64-w64-mingw32-addr2line >/dev/null; then
    # shellcheck disable=SC2086
    # After each address its function and source line, then those it was inlined in.
    x86_64-w64-mingw32-addr2line -a -f -C -i -e "$debug" $addresses | awk '
      /^0x/ {if (a != "") print a "\t" s; a = $0; sub(/^0x0*/, "", a); s = ""; i = 0; next}
      {if (i++ % 2 == 0) f = $0; else s = s (s == "" ? "" : ", inlined in ") f " at " $0}
      END {if (a != "") print a "\t" s}' >"$1.names"
  fi
  # Each "Backtrace:" gets its thread's id; each frame of the game its name.
  awk -F'\t' -v threads="$(echo $threads)" 'NR == FNR {name[$1] = $2; next}
    FNR == 1 {n = split(threads, tid, " ")}
    /^Backtrace:/ && k < n {print "\nThread 0x" tid[++k] ":"; next}
    {print; line = tolower($0)
     if (match(line, / 0x[0-9a-f]+ in vellamor /)) {
       a = substr(line, RSTART + 3, RLENGTH - 3); sub(/ .*/, "", a); sub(/^0*/, "", a)
       if (a in name) print "        = " name[a]}}' "$1.names" "$1.raw" >"$1"
  rm -f "$1.names" "$1.raw" "$commands"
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
    echo "the game stands still at update $updates: its threads' stacks and the screen go beside the samples"
    /usr/bin/python3 -c "from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('$run/screen-minute-$minute.png')" || true
    game_stacks "$run/stacks-minute-$minute.txt"
  fi
  previous=$updates
  [ "$minute" -ge "$minutes" ] && break
done
if kill -0 "$game" 2>/dev/null; then
  # The run is long enough: close the game the way a player would.
  wine "$build/tests/replay/session_driver.exe" "$(win "$repo/tests/replay/driver/close.txt")" "$(win "$run/digest.txt")" >/dev/null 2>&1 || true
  wait "$game" || true
fi

"$repo/tools/replay/long-run-verdict.sh" "$samples" "$demo_updates" "$ended_early"
