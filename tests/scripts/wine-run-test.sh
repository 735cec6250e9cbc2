#!/usr/bin/env bash
# Runs tools/wine-run.sh with stand-ins for wine, wineserver and Xvfb on the
# PATH, in a prefix that counts as made: the stand-in wine writes a result into
# the file VELLAMOR_TEST_RESULT names (or not) and then ends as each case says,
# and the script's exit status must be the one the case expects. Then programs
# that fail saying a window could not be made where Wine's desktop process did
# not start (run once more, in a fresh prefix copy) and that fail otherwise
# (not), programs that run past their limit, on an idle and on a loaded
# machine, and the stack taker (tools/wine-stacks.sh) alone.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../tools/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The clean prefix, which a test with a screen of its own gets a copy of,
# counts as made too.
mkdir -p "$work/bin" "$work/prefix" "$work/prefix.clean"
grep -o 'form="tests-[^"]*"' "$here/../../tools/wine-prefix.sh" | head -n 1 | cut -d'"' -f2 >"$work/prefix/.vellamor-ready"
cp "$work/prefix/.vellamor-ready" "$work/prefix.clean/"
echo clean >"$work/prefix.clean/user.reg"

# SERVERS, when set, gets a line for each call: the prefix and the arguments.
cat >"$work/bin/wineserver" <<'STANDIN'
#!/bin/sh
[ -n "${SERVERS:-}" ] && echo "$WINEPREFIX $*" >>"$SERVERS"
exit 0
STANDIN
# A private screen says its number as Xvfb does and stays until it is ended.
cat >"$work/bin/Xvfb" <<'STANDIN'
#!/bin/sh
echo 99 >&3
exec sleep 600 3>&-
STANDIN
# Drive Z: is the Linux file system (the real one would start Wine in the
# made-up prefix).
cat >"$work/bin/winepath" <<'STANDIN'
#!/usr/bin/env bash
[ "$1" = -w ] && path=$2 && echo "Z:${path//\//\\}"
STANDIN
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
# "cmd /c exit" starts the server's processes: nothing to do here.
[ "$1" = cmd ] && exit 0
# The debugger lists the program twice (two tests run it in the shared prefix)
# and another test's program, each with one thread (or what the file LIST
# holds). Each thread it is asked for has a frame in the program and one in a
# library of Wine's; but with TAKES (a file counting the debugger's takes of
# stacks), the thread numbered CAUGHT_THREAD (1: the first asked for) is caught
# in a system call on the Unix side in the first CAUGHT takes: one frame in a
# .so library, or with CAUGHT_STACK=deeper that frame with the program's under it.
if [ "$1" = winedbg ] && [ "$2" = --file ]; then
  commands=${3#Z:}
  take=1
  if [ -n "${TAKES:-}" ]; then
    take=$(($(cat "$TAKES" 2>/dev/null || echo 0) + 1))
    echo "$take" >"$TAKES"
  fi
  n=0
  sed -n 's/^bt //p' "${commands//\\//}" | while read -r _; do
    n=$((n + 1))
    if [ "$take" -le "${CAUGHT:-0}" ] && [ "$n" = "${CAUGHT_THREAD:-1}" ]; then
      printf 'Backtrace:\n=>0 0x00007f3c0042a0bd in ntdll.so (+0x2a0bd) (0x00007ffd5c3e1f40)\n'
      [ "${CAUGHT_STACK:-}" = deeper ] && printf '  1 0x0000014000160d in prog (+0x160d) (0x0000000000000000)\n'
      continue
    fi
    printf 'Backtrace:\n=>0 0x0000014000160d in prog (+0x160d) (0x0000000000000000)\n'
    printf '  1 0x00000001a787e1 in wined3d (+0x87e1) (0x0000000000000000)\n'
  done
  exit 0
fi
if [ "$1" = winedbg ]; then
  if [ -n "${LIST:-}" ]; then
    cat "$LIST"
  else
    printf '0000002a prog.exe\n\t0000002b 0\n00000030 other.exe\n\t00000031 0\n00000040 prog.exe\n\t00000041 0\n'
  fi
  exit 0
fi
file=${VELLAMOR_TEST_RESULT#Z:}
file=${file//\\//}
[ -n "$RECORD" ] && printf '%s\n' "$RECORD" >"$file"
echo "ran $*"
# RUNS, when set, counts the program's runs: a line each, with the prefix it
# ran in and what that prefix's user.reg held when it started (its lines
# joined by commas); then the run writes to that user.reg, as a program
# changes the registry.
if [ -n "${RUNS:-}" ]; then
  echo "run $WINEPREFIX $(paste -sd , "$WINEPREFIX/user.reg")" >>"$RUNS"
  echo "written by run $(grep -c . "$RUNS")" >>"$WINEPREFIX/user.reg"
fi
# What Wine says when its desktop process did not start: the program's
# windows cannot be made. The program's own word that a window it needed
# could not be made (tests/support/TestWindow.h), and a failed check of its own.
desktop() {
  echo "0104:err:winediag:nulldrv_CreateWindow Application tried to create a window, but no driver could be loaded."
  echo "0104:err:winediag:nulldrv_CreateWindow L\"The explorer process failed to start.\""
}
no_window() { printf '[ NO WINDOW ] "Vellamor.exe" showed no window of class MainWindow: it ended (exit code 1)\r\n'; }
assertion() { printf 'GameFlowTest.cpp:87: Failure\r\nExpected equality of these values:\r\n'; }
# window: no window, every run; window-once: the first run only; assert: a
# failed check where Wine said so; marker: no window, but Wine said nothing;
# desktop-passed: the program needed no window and passed.
case $END in
  window) desktop; no_window; exit 1 ;;
  window-once) [ "$(grep -c . "$RUNS")" = 1 ] && desktop && no_window && exit 1; exit 0 ;;
  assert) desktop; assertion; exit 1 ;;
  marker) no_window; exit 1 ;;
  desktop-passed) desktop; exit 0 ;;
  kill) kill -9 $$ ;;
  hang) exec sleep 600 ;;
  linger) exec sleep 90 ;;
  *) exit "$END" ;;
esac
STANDIN
# addr2line knows the call before the program's frame: a function of a source
# in the repository.
cat >"$work/bin/x86_64-w64-mingw32-addr2line" <<'STANDIN'
#!/usr/bin/env bash
while [ "$1" != -e ]; do shift; done
shift 2
for address in "$@"; do
  printf '0x%016x\n' $((address))
  if [ $((address)) = $((0x14000160c)) ]; then
    printf 'Garden::Main()\n%s/game/shell/Main.cpp:12\n' "$REPO"
  else
    printf '??\n??:0\n'
  fi
done
STANDIN
chmod +x "$work/bin/"*

failures=0
# what the program records, how it ends, the status wanted
while read -r record end want; do
  [ "$record" = - ] && record=
  got=$(PATH="$work/bin:$PATH" RECORD=$record END=$end "$run" "$work/prefix" prog.exe --flag 2>"$work/err")
  status=$?
  if [ "$status" != "$want" ] || [ "$got" != "ran prog.exe --flag" ]; then
    echo "recorded '$record', ended '$end': status $status, want $want; output '$got'; $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done <<'CASES'
0 kill 0
1 kill 1
- kill 137
- 0 0
- 1 1
0 3 3
1 0 0
CASES

# A program that fails saying a window it needed could not be made, where Wine
# said its desktop process did not start, is run once more, and the output
# says so and why; the second run's status stands. That run is in a fresh copy
# of the clean prefix (what the copy's user.reg held when it started: the clean
# one's, not the first run's writes), with the server there ended and the copy
# removed afterwards, whether the first ran in the shared prefix or in a copy
# of its own (with VELLAMOR_OWN_SCREEN). A program that fails its own check
# though Wine said so, says it has no window though Wine said nothing, fails
# otherwise or passes is run once.
# how it ends, its own screen (-: the shared prefix), the status wanted, the runs wanted, the first run's status the output names (-: no second run)
copy=$work/prefix.own/suite.desktop
while read -r end own want runs first; do
  [ "$own" = - ] && own=
  rm -f "$work/runs" "$work/servers"
  echo shared >"$work/prefix/user.reg"
  got=$(PATH="$work/bin:$PATH" RECORD= END=$end RUNS=$work/runs SERVERS=$work/servers VELLAMOR_TEST_NAME=suite.desktop \
    VELLAMOR_OWN_SCREEN=$own "$run" "$work/prefix" prog.exe --flag 2>"$work/err")
  status=$?
  problems=
  [ "$status" = "$want" ] || problems+=" status $status, want $want;"
  [ "$(grep -c . "$work/runs")" = "$runs" ] || problems+=" $(grep -c . "$work/runs") runs, want $runs;"
  [ "$(grep -c "^ran prog.exe --flag" <<<"$got")" = "$runs" ] || problems+=" output '$got';"
  # Where each run was and what its prefix held when it started.
  want_runs="run $work/prefix shared"
  [ -n "$own" ] && want_runs="run $copy clean"
  [ "$runs" = 2 ] && want_runs+=$'\n'"run $copy clean"
  [ "$(cat "$work/runs")" = "$want_runs" ] || problems+=" the runs were '$(cat "$work/runs")', want '$want_runs';"
  if [ "$runs" = 2 ] || [ -n "$own" ]; then
    grep -qx -- "$copy -k" "$work/servers" || problems+=" the copy's server was not ended: '$(cat "$work/servers")';"
  fi
  [ ! -e "$copy" ] || problems+=" the copy $copy is still there;"
  [ "$(cat "$work/prefix.clean/user.reg")" = clean ] || problems+=" the clean prefix was written to;"
  if [ "$first" = - ]; then
    ! grep -q "once more" "$work/err" || problems+=" the output says it runs again: $(cat "$work/err");"
  else
    grep -q "suite.desktop failed (status $first), saying that a window could not be made (\[ NO WINDOW \] .*showed no window of class MainWindow.*), where Wine's desktop process did not start (Wine said: .*Application tried to create a window, but no driver could be loaded.*The explorer process failed to start\..*running it once more on a fresh screen and prefix copy" \
      "$work/err" || problems+=" the output does not say why it runs again: $(cat "$work/err");"
  fi
  if [ -n "$problems" ]; then
    echo "no window, ended '$end', own screen '$own':$problems"
    failures=$((failures + 1))
  fi
done <<'CASES'
assert - 1 1 -
window-once - 0 2 1
window - 1 2 1
window-once suite.desktop 0 2 1
assert suite.desktop 1 1 -
marker - 1 1 -
desktop-passed - 0 1 -
1 - 1 1 -
CASES

# A program that runs past VELLAMOR_TEST_LIMIT is stopped with status 124, after
# its output, the load, its threads as Linux sees them and the debugger's view
# are kept in a new folder beside the working folder, which the output names; a
# second run keeps a second one.
# In the shared prefix the stacks are the program's own (each of its
# processes), not another test's program's.
mkdir -p "$work/tests/hang"
for n in 1 2; do
  got=$(cd "$work/tests/hang" && PATH="$work/bin:$PATH" RECORD= END=hang VELLAMOR_TEST_LIMIT=2 \
    VELLAMOR_TEST_NAME=suite.hang "$run" "$work/prefix" prog.exe --flag 2>"$work/err")
  status=$?
  folders=$(find "$work/tests/evidence/suite.hang" -mindepth 1 -maxdepth 1 -name '*-limit' 2>/dev/null | sort)
  newest=$(tail -n 1 <<<"$folders")
  problems=
  [ "$status" = 124 ] || problems+=" status $status, want 124;"
  [ "$got" = "ran prog.exe --flag" ] || problems+=" output '$got';"
  [ "$(grep -c . <<<"$folders")" = "$n" ] || problems+=" evidence folders: '$folders';"
  grep -q "still ran after its limit of 2 s .*$newest" "$work/err" || problems+=" the output does not name $newest: $(cat "$work/err");"
  grep -q "^ran prog.exe --flag" "$newest/output.txt" 2>/dev/null || problems+=" no output.txt;"
  grep -q "^load: " "$newest/load.txt" 2>/dev/null || problems+=" no load.txt;"
  # The hanging stand-in is a Linux process of the prefix, asleep in the kernel.
  grep -A1 "^== process [0-9]*: sleep 600" "$newest/threads.txt" 2>/dev/null | grep -q "state S" ||
    problems+=" no sleeping thread in threads.txt;"
  grep -q "^== prog.exe (process 0x0000002a)" "$newest/stacks.txt" 2>/dev/null || problems+=" no stacks.txt;"
  grep -q "^== prog.exe (process 0x00000040)" "$newest/stacks.txt" 2>/dev/null || problems+=" one prog.exe left out;"
  ! grep -q "^== other.exe" "$newest/stacks.txt" 2>/dev/null || problems+=" another test's program in stacks.txt;"
  if [ -n "$problems" ]; then
    echo "past its limit, run $n:$problems"
    failures=$((failures + 1))
  fi
  sleep 1
done

# On a machine loaded far past its cores (a made-up load of 99999.99: a second
# of the clock counts as nothing) the limit of the machine's share would never
# come, and CTest's kill would lose the evidence. The program is stopped as late
# as CTest's limit lets the evidence be kept: CTest's 365 s leave 5 s once the
# evidence's 300 s and the minute for the end are set aside, so it is stopped
# long before it would end by itself (after 90 s), with its evidence kept.
printf '99999.99 99999.99 99999.99 1/100 100\n' >"$work/loadavg"
got=$(cd "$work/tests/hang" && PATH="$work/bin:$PATH" RECORD= END=linger VELLAMOR_TEST_LIMIT=2 \
  VELLAMOR_CTEST_TIMEOUT=365 VELLAMOR_LOADAVG="$work/loadavg" VELLAMOR_TEST_NAME=suite.loaded \
  "$run" "$work/prefix" prog.exe --flag 2>"$work/err")
status=$?
folder=$(find "$work/tests/evidence/suite.loaded" -mindepth 1 -maxdepth 1 -name '*-limit' 2>/dev/null)
problems=
[ "$status" = 124 ] || problems+=" status $status, want 124;"
grep -q "as late as CTest's limit of 365 s lets the evidence wait and was stopped; what it showed is in $folder" \
  "$work/err" || problems+=" the output does not say so: $(cat "$work/err");"
grep -q "^load: 99999.99 " "$folder/load.txt" 2>/dev/null || problems+=" no load.txt with the load;"
grep -q "^== prog.exe (process 0x0000002a)" "$folder/stacks.txt" 2>/dev/null || problems+=" no stacks.txt;"
if [ -n "$problems" ]; then
  echo "past its limit on a loaded machine:$problems"
  failures=$((failures + 1))
fi

# The stack taker alone, asked for one process by its number (224, 0xe0) with
# another process beside it whose number awk would also read as zero (0e4):
# only that process and its thread, and the program's frame named by the
# function and line of its call, the file named from the repository's folder;
# the frame in Wine's library stays as the debugger gave it.
printf 'process  tid      prio    name\n000000e0 prog.exe\n\t000000e1    0\n000000e4 other.exe\n\t000000e5    0\n' \
  >"$work/list"
mkdir -p "$work/debug"
: >"$work/debug/prog.debug"
PATH="$work/bin:$PATH" LIST=$work/list REPO=$(cd "$here/../.." && pwd) WINEPREFIX=$work/prefix \
  "$here/../../tools/wine-stacks.sh" "$work/stacks.txt" --within 60 --symbols "$work/debug" 224 999
want=$(printf '%s\n' "== prog.exe (process 0x000000e0)" "" "Thread 0x000000e1:" \
  "=>0 0x0000014000160d in prog (+0x160d) (0x0000000000000000)" "        = Garden::Main() at game/shell/Main.cpp:12" \
  "  1 0x00000001a787e1 in wined3d (+0x87e1) (0x0000000000000000)" "== process 999: not running")
if [ "$(cat "$work/stacks.txt")" != "$want" ]; then
  echo "the stacks of process 224:"
  diff <(echo "$want") "$work/stacks.txt"
  failures=$((failures + 1))
fi

# The debugger cannot walk out of a system call on the Unix side: a main thread
# caught there shows one frame in a .so library and nothing of ours, and the
# stack taker takes the process again a moment later, twice at most, so that
# the stall's evidence shows where the program waits. Only the first thread
# (the program's main one) counts, and only a stack of that one frame.
printf 'process  tid      prio    name\n000000e0 prog.exe\n\t000000e1    0\n\t000000e2    0\n' >"$work/two-threads"
# takes caught, the thread caught, its stack, the takes wanted, the main thread's first frame wanted
while read -r caught thread stack want_takes want_frame; do
  rm -f "$work/takes"
  PATH="$work/bin:$PATH" LIST=$work/two-threads REPO=$(cd "$here/../.." && pwd) WINEPREFIX=$work/prefix \
    TAKES=$work/takes CAUGHT=$caught CAUGHT_THREAD=$thread CAUGHT_STACK=$stack \
    "$here/../../tools/wine-stacks.sh" "$work/stacks.txt" --within 60 --symbols "$work/debug" 224
  takes=$(cat "$work/takes" 2>/dev/null)
  frame=$(awk '/^Thread 0x000000e1:/ {getline; print $4; exit}' "$work/stacks.txt")
  if [ "$takes" != "$want_takes" ] || [ "$frame" != "$want_frame" ]; then
    echo "caught in $caught takes (thread $thread, $stack): $takes takes, want $want_takes;" \
      "the main thread's first frame in '$frame', want $want_frame:"
    cat "$work/stacks.txt"
    failures=$((failures + 1))
  fi
done <<'CASES'
0 1 alone 1 prog
1 1 alone 2 prog
2 1 alone 3 prog
9 1 alone 3 ntdll.so
9 2 alone 1 prog
9 1 deeper 1 ntdll.so
CASES

# Within its limit a program ends as it would without one, and keeps nothing.
got=$(cd "$work/tests/hang" && PATH="$work/bin:$PATH" RECORD= END=3 VELLAMOR_TEST_LIMIT=30 \
  VELLAMOR_TEST_NAME=suite.quick "$run" "$work/prefix" prog.exe --flag 2>"$work/err")
status=$?
if [ "$status" != 3 ] || [ "$got" != "ran prog.exe --flag" ] || [ -e "$work/tests/evidence/suite.quick" ]; then
  echo "within its limit: status $status, want 3; output '$got'; $(cat "$work/err")"
  failures=$((failures + 1))
fi

echo "$failures failing cases"
[ $failures -eq 0 ]
