#!/usr/bin/env bash
# What the Windows programs of WINEPREFIX show now, into the new folder FOLDER,
# for a program that stalls (a test program still running at its limit,
# tools/wine-run.sh; the game standing still in the hour-long run,
# tools/replay/long-run.sh):
#   tools/stall-evidence.sh FOLDER [--within SECONDS] [--why TEXT] [--symbols DIR]... [NAME.exe]...
#   load.txt     TEXT, the machine's load (read from VELLAMOR_LOADAVG when set:
#                a self-test's made-up load) and its busiest processes
#   threads.txt  every thread of the prefix's Wine processes and its server as
#                Linux sees them (tools/unix-threads.sh), taken first: it needs
#                no answer from Wine, so it also tells what waits when the
#                debugger cannot attach
#   screen.png   the whole screen (DISPLAY), or screen.txt saying why not
#   stacks.txt   every thread's stack of the programs NAME (all but Wine's own
#                when none is named: a prefix that also holds other programs,
#                which a debugger attached for the moment would stall, names
#                the one it wants), our frames named from the DIRs
#                (tools/wine-stacks.sh)
# Every step is bounded, and all of them together end within SECONDS (default
# 300): the stacks, the slow step on a loaded machine, get what the others
# left. The status is 0 whatever was found, so that the caller goes on.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
within=300 why= stacks_args=()
while :; do
  case ${1:-} in
  --within) within=$2 ;;
  --why) why=$2 ;;
  --symbols) stacks_args+=(--symbols "$2") ;;
  *) break ;;
  esac
  shift 2
done
ends=$(($(date +%s) + within))

# left SECONDS: SECONDS, or when less what is left of the whole, at least 1.
left() {
  local rest=$((ends - $(date +%s)))
  [ $rest -lt "$1" ] && echo $((rest > 1 ? rest : 1)) || echo "$1"
}

mkdir -p "$folder"
{
  [ -n "$why" ] && echo "$why"
  echo "load: $(cat "${VELLAMOR_LOADAVG:-/proc/loadavg}")"
  echo
  ps -eo pid,pcpu,cputimes,etimes,rss,args --sort=-pcpu 2>/dev/null | head -n 40
} >"$folder/load.txt"
timeout "$(left 30)" "$repo/tools/unix-threads.sh" "$WINEPREFIX" "$folder/threads.txt"
if [ -n "${DISPLAY:-}" ]; then
  timeout "$(left 30)" /usr/bin/python3 -c \
    "from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('$folder/screen.png')" \
    >/dev/null 2>&1 || echo "no picture of the screen $DISPLAY" >"$folder/screen.txt"
fi
# wine-stacks.sh keeps within its limit but for the moment it takes to write
# what it found: ten seconds are kept for that.
rest=$((ends - $(date +%s) - 10))
"$repo/tools/wine-stacks.sh" "$folder/stacks.txt" --within $((rest > 1 ? rest : 1)) "${stacks_args[@]}" "$@" \
  >/dev/null 2>&1
exit 0
