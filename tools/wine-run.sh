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
# prefix of its own (start_own_screen in tools/wine-run-screen.sh), which go
# when it ends, with whatever still runs there.
#
# With VELLAMOR_TEST_LIMIT=SECONDS (CTest sets it for kite_test's tests, with
# VELLAMOR_TEST_NAME) a program still running after that long (counted as the
# share of the machine it could have had: share_clock in
# tools/wine-run-limit.sh) is stopped, but first what it shows is kept where a
# failed window test keeps its evidence (tests/support/Evidence.h), in a folder
# that no later run writes over and that the output names:
#   ../evidence/<test>/<date-time-pid>-limit/   (beside the working folder)
# holding output.txt, load.txt, threads.txt, screen.png and stacks.txt
# (keep_limit_evidence in tools/wine-run-limit.sh). The status is then 124.
# VELLAMOR_CTEST_TIMEOUT=SECONDS (set with it) is CTest's own limit of the test,
# in wall time, after which CTest kills this script and all it started: however
# loaded the machine, the program is then stopped early enough for its evidence
# to be kept and this script to end before that (limit_cap below).
#
# A program that fails saying that a window it needed could not be made (the
# test support's line "[ NO WINDOW ] ...": tests/support/TestWindow.h), where
# Wine said that its desktop process did not start (a loaded machine can keep
# it from coming up in the time Wine gives it), is run once more, and the
# output says so and why; the status of that second run stands. The second run
# is on a fresh screen and prefix copy of its own (start_own_screen), with its
# own Wine server, removed when it ends, also for a program that ran in the
# shared prefix: never in a prefix as the first run left it. Any other failure
# stands as it is, also a failed check of the test's own where Wine said the
# same.
set -euo pipefail
. "$(dirname "$0")/env.sh"
. "$(dirname "$0")/wine-run-screen.sh"
. "$(dirname "$0")/wine-run-limit.sh"
started=$(date +%s)
prefix=$(realpath -m "$1")
shift
# The tests' prefixes lie in the build folder, beside its debug files.
builddir=$(dirname "$prefix")
own=${VELLAMOR_OWN_SCREEN:-}
limit=${VELLAMOR_TEST_LIMIT:-}
ctest_timeout=${VELLAMOR_CTEST_TIMEOUT:-}
test_name=${VELLAMOR_TEST_NAME:-${own:-test}}
# The name of the prefix copy of a second run: the test's (CTest's names differ
# within a run, and the next run of the test removes a copy that a killed run
# left), or for a program run by hand this script's process.
copy_name=${own:-${VELLAMOR_TEST_NAME:-test-$$}}
unset VELLAMOR_OWN_SCREEN VELLAMOR_TEST_LIMIT VELLAMOR_TEST_NAME VELLAMOR_CTEST_TIMEOUT
# Wine's diagnoses (a window that no display driver could make, an X server
# that cannot be reached) go to the output, which a failed test shows.
export WINEDEBUG=${WINEDEBUG:--all,err+winediag}
out=
result=
xvfb_pid=

finish() {
  set +e
  [ -n "$out" ] && rm -f "$out"
  [ -n "$result" ] && rm -f "$result"
  stop_own_screen
  return 0
}
trap finish EXIT
trap 'exit 143' TERM INT

# The moments that CTest's limit sets (seconds since 1970; empty without it):
# the evidence is kept by limit_deadline, a minute before CTest's kill (for the
# program's end, this script's output and its clean-up), so the clock stops at
# limit_cap at the latest, limit_evidence_seconds before that.
limit_deadline=
limit_cap=
if [ -n "$limit" ] && [ -n "$ctest_timeout" ]; then
  limit_deadline=$((started + ctest_timeout - 60))
  limit_cap=$((limit_deadline - limit_evidence_seconds))
fi

# Wine's words when its desktop process did not start (err:winediag, which
# WINEDEBUG keeps on): the program's windows could not be made.
desktop_failure='Application tried to create a window, but no driver could be loaded|The explorer process failed to start'
# The test program's own words, at the start of a line, when a window it made
# or waited for could not be made (tests/support/TestWindow.h).
no_window='^\[ NO WINDOW \]'

# start_prefix [NAME]: starts Wine in the test's prefix, or with NAME in a
# fresh screen and prefix copy of that name first (run_prefix: the one used).
start_prefix() {
  run_prefix=$prefix
  if [ -n "${1:-}" ]; then
    start_own_screen "$prefix" "$1"
    run_prefix=$own_copy
  fi
  start_wine "$run_prefix"
}

# Runs the program once (within its limit, when it has one) and shows its
# output: the status into status, what it printed kept in out.
run_once() {
  [ -n "$out" ] && rm -f "$out"
  [ -n "$result" ] && rm -f "$result"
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
  evidence=
  if [ -z "$limit" ]; then
    wine "$@" </dev/null >"$out" 2>&1
    status=$?
  else
    wine "$@" </dev/null >"$out" 2>&1 &
    program=$!
    share_clock "$limit" "$limit_cap" &
    clock=$!
    wait -n "$program" "$clock"
    if kill -0 "$program" 2>/dev/null; then
      why="still ran after its limit of $limit s (of the machine's share)"
      if [ -n "$limit_cap" ] && [ "$(date +%s)" -ge "$limit_cap" ]; then
        why="still ran $(($(date +%s) - started)) s after its start, before its limit of $limit s of the machine's"
        why+=" share had come (a loaded machine), but as late as CTest's limit of $ctest_timeout s lets the evidence wait"
      fi
      evidence=$(realpath -m "$(pwd)/../evidence/${test_name//\//_}/$(date +%Y%m%d-%H%M%S)-$$-limit")
      shared=1
      [ "$run_prefix" != "$prefix" ] && shared=0
      keep_limit_evidence "$evidence" "$limit_deadline" "$test_name: $* $why" "$out" "$builddir/debug" "$1" "$shared"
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
  if [ -n "$evidence" ]; then
    echo "wine-run.sh: $test_name $why and was stopped; what it showed is in $evidence" >&2
  fi
  if [ $status -eq 137 ] && [ -s "$result" ]; then
    echo "wine-run.sh: Wine's server killed the program while it was exiting, after it had recorded its result ($(head -c 1 "$result"))" >&2
    status=$(head -c 1 "$result")
  fi
}

start_prefix "$own"
run_once "$@"
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && missing=$(grep -E -m 1 "$no_window" "$out") &&
  said=$(grep -E -m 2 "$desktop_failure" "$out"); then
  echo "wine-run.sh: $test_name failed (status $status), saying that a window could not be made" \
    "($(tr -d '\r' <<<"$missing")), where Wine's desktop process did not start (Wine said:" \
    "$(tr -d '\r' <<<"$said" | paste -sd ' ')): a failure of Wine's start on a loaded machine, not of the test;" \
    "running it once more on a fresh screen and prefix copy" >&2
  stop_own_screen
  start_prefix "$copy_name"
  run_once "$@"
fi
exit $status
