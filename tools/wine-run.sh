#!/usr/bin/env bash
# Runs a Windows program under Wine in the private prefix PREFIX:
#   tools/wine-run.sh PREFIX program.exe [args...]
# WINEDEBUG defaults to -all but Wine's diagnoses (err+winediag); set it
# yourself to see Wine's channels. The prefix is a tests' prefix
# (tools/wine-prefix.sh): a link the program opens is recorded in its
# C:\links-opened.txt, not opened on the machine. A private screen that ends
# while the program runs is said in the output, with what the X server said.
#
# With VELLAMOR_OWN_SCREEN=NAME (CTest sets it for the tests that show windows:
# kite_own_screen in cmake/KiteTargets.cmake) the program gets a screen and a
# prefix of its own: a private Xvfb, and a fresh copy (PREFIX.own/NAME) of a
# clean prefix made once at PREFIX.clean, so with a Wine server and a desktop of
# its own. No other program's window can then cover its windows, take the
# foreground or move the pointer, and no other test's registry values reach it.
# The copy, whatever still runs in it and the Xvfb go when it ends.
#
# With VELLAMOR_TEST_LIMIT=SECONDS (CTest sets it for kite_test's tests, with
# VELLAMOR_TEST_NAME) a program still running after that long (counted as the
# share of the machine it could have had: share_clock) is stopped, but first
# what it shows is kept where a
# failed window test keeps its evidence (tests/support/Evidence.h), in a folder
# that no later run writes over:
#   ../evidence/<test>/<date-time-pid>-limit/   (beside the working folder)
#     output.txt   what the program printed so far
#     screen.png   the whole screen (the test's own, or the shared one)
#     stacks.txt   every thread's stack of each program running in the prefix
#     threads.txt  every thread of the prefix's Wine processes and its server
#                  as Linux sees them (tools/unix-threads.sh), taken first:
#                  it also tells what waits when the debugger cannot attach
#     load.txt     the machine's load and its busiest processes
# and the folder is named in the output. The status is then 124.
set -euo pipefail
prefix=$(realpath -m "$1"); shift
# The tests' prefixes lie in the build folder, beside its debug files.
builddir=$(dirname "$prefix")
here=$(cd "$(dirname "$0")" && pwd)
own=${VELLAMOR_OWN_SCREEN:-}
limit=${VELLAMOR_TEST_LIMIT:-}
test_name=${VELLAMOR_TEST_NAME:-${own:-test}}
unset VELLAMOR_OWN_SCREEN VELLAMOR_TEST_LIMIT VELLAMOR_TEST_NAME
# Wine's diagnoses (a window that no display driver could make, an X server
# that cannot be reached) go to the output, which a failed test shows.
export WINEDEBUG=${WINEDEBUG:--all,err+winediag}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
out=
result=
copy=
xvfb_pid=

finish() {
  set +e
  [ -n "$out" ] && rm -f "$out"
  [ -n "$result" ] && rm -f "$result"
  if [ -n "$copy" ]; then
    # Ends every Wine process of the copy (a program the test left running, the
    # desktop) and its server, then the screen; the copy and the server's socket
    # folder go too.
    WINEPREFIX=$copy wineserver -k >/dev/null 2>&1
    WINEPREFIX=$copy wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -f "${xvfb_log:-}"
    local socket
    socket=server-$(stat -c %D "$copy")-$(printf %x "$(stat -c %i "$copy")")
    rm -rf "/tmp/.wine-$(id -u)/$socket" /tmp/wine-*/"$socket" "$copy"
  fi
  return 0
}
trap finish EXIT

# share_clock SECONDS: ends once the machine could have given a program that
# many seconds. A limit is there to find a program that stopped, not to time
# one that runs: on a machine with more work than cores (other test runs, a
# build beside this one) every program gets cores/load of a core, and a second
# then counts as that much. On a machine with cores to spare it is a plain
# wait. The load is the one-minute average (the whole machine's: with fewer
# cores than that to this run, the limit only comes later).
share_clock() {
  local wanted=$(($1 * 1000)) used=0 cores load share
  cores=$(nproc)
  while [ $used -lt $wanted ]; do
    sleep 2
    read -r load _ </proc/loadavg
    load=${load/./}
    load=$((10#$load))                       # hundredths
    share=1000
    [ $load -gt $((cores * 100)) ] && share=$((cores * 100 * 1000 / load))
    used=$((used + 2 * share))
  done
}

# keep_evidence PROGRAM...: what the running program shows now, into a new
# folder (evidence). Every step is bounded, so that the test's margin holds.
evidence=
keep_evidence() {
  local base
  base=$(pwd)/../evidence/${test_name//\//_}/$(date +%Y%m%d-%H%M%S)-$$-limit
  evidence=$(realpath -m "$base")
  mkdir -p "$evidence"
  cp "$out" "$evidence/output.txt"
  {
    echo "$test_name: $* still ran after $limit s"
    echo "load: $(cat /proc/loadavg)"
    echo
    ps -eo pid,pcpu,cputimes,etimes,rss,args --sort=-pcpu 2>/dev/null | head -n 40
  } >"$evidence/load.txt"
  "$here/unix-threads.sh" "$prefix" "$evidence/threads.txt"
  if [ -n "${DISPLAY:-}" ]; then
    timeout 60 /usr/bin/python3 -c "from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('$evidence/screen.png')" \
      >/dev/null 2>&1 || echo "no picture of the screen $DISPLAY" >"$evidence/screen.txt"
  fi
  # A prefix of the test's own holds only what the test started, the game
  # and the framework's programs with it; the shared prefix also holds other
  # tests' programs, which a debugger attached for the moment would stall.
  local named=()
  [ -z "$own" ] && named=("$(basename "$1")")
  timeout 240 "$here/wine-stacks.sh" "$evidence/stacks.txt" --symbols "$(dirname "$(realpath -m "$1")")" \
    --symbols "$builddir/debug" "${named[@]}" >/dev/null 2>&1
}
trap 'exit 143' TERM INT

if [ -n "$own" ]; then
  . "$here/env.sh"
  "$here/wine-prefix.sh" "$prefix.clean"
  copy=$prefix.own/${own//\//_}
  if [ -d "$copy" ]; then   # left by a run that was killed
    WINEPREFIX=$copy wineserver -k >/dev/null 2>&1 || true
    rm -rf "$copy"
  fi
  mkdir -p "$prefix.own"
  # Wine's programs, libraries and language tables (almost all of its 700 MB)
  # are never written: the copy links to them. Every other file (the registry,
  # the settings files, the users' folders) is a copy of its own, so that
  # nothing written in the copy reaches the clean prefix.
  cp -al "$prefix.clean" "$copy"
  (cd "$prefix.clean" && find . -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
    -o -name '*.ocx' -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' -o -name '*.tlb' -o -name '*.nls' \
    -o -name '*.msstyles' -o -name '*.ds' -o -name '*.com' \) -print0 |
    xargs -0 cp -p --parents --remove-destination -t "$copy")
  prefix=$copy
  start_xvfb
else
  "$here/wine-prefix.sh" "$prefix"
fi
export WINEPREFIX=$prefix
# Keep one server with its system processes running, started with detached output:
# a test runner waits for every holder of its output pipe to exit.
wineserver -p 30 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Output goes through a file: a Wine process that the program starts (the desktop
# process, started by the first window) inherits the program's output handles and
# may outlive it, and a test runner waits for every holder of its pipe to exit.
out=$(mktemp)
# A test program writes its result into this file when its run ends
# (tests/support/TestResultRecord.cpp). Wine's server kills a process whose exit
# takes more than a second after its last thread has ended, which on a loaded
# machine happens after the tests have run and reported: the recorded result
# then stands over the kill.
result=$(mktemp)
export VELLAMOR_TEST_RESULT="Z:${result//\//\\}"
set +e
if [ -z "$limit" ]; then
  wine "$@" </dev/null >"$out" 2>&1
  status=$?
else
  wine "$@" </dev/null >"$out" 2>&1 &
  program=$!
  share_clock "$limit" &
  clock=$!
  wait -n "$program" "$clock"
  if kill -0 "$program" 2>/dev/null; then
    keep_evidence "$@"
    kill -9 "$program" 2>/dev/null
    wait "$program"
    status=124
  else
    wait "$program"
    status=$?
  fi
  kill "$clock" 2>/dev/null
fi
cat "$out"
# A private screen that ended under the program explains its failed windows.
# (An ended Xvfb stays a zombie of this script until it is waited for.)
xvfb_state=$([ -n "$xvfb_pid" ] && ps -o stat= -p "$xvfb_pid" 2>/dev/null)
if [ -n "$xvfb_pid" ] && { [ -z "$xvfb_state" ] || [ "${xvfb_state#Z}" != "$xvfb_state" ]; }; then
  echo "wine-run.sh: the test's screen $DISPLAY ended while the program ran; the X server said:" >&2
  tail -n 20 "$xvfb_log" >&2
fi
[ -n "$evidence" ] && echo "wine-run.sh: $test_name still ran after its limit of $limit s (of the machine's share) and was stopped;" \
  "what it showed is in $evidence" >&2
if [ $status -eq 137 ] && [ -s "$result" ]; then
  echo "wine-run.sh: Wine's server killed the program while it was exiting, after it had recorded its result ($(head -c 1 "$result"))" >&2
  status=$(head -c 1 "$result")
fi
exit $status
