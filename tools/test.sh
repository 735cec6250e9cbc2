#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine.
# Extra arguments go to ctest (for example: -R core_tests).
set -euo pipefail
. "$(dirname "$0")/env.sh"
install_packages
build_project
ensure_display
null_audio
# The shared prefix, and the clean one that the tests with screens of their own
# copy (tools/wine-run.sh), made side by side before the tests start.
[ -f "$build/wineprefix/.vellamor-ready" ] && [ -f "$build/wineprefix.clean/.vellamor-ready" ] ||
  echo "== making the tests' Wine prefixes in $build (about a minute, once)"
"$repo/tools/wine-prefix.sh" "$build/wineprefix" &
"$repo/tools/wine-prefix.sh" "$build/wineprefix.clean"
wait $!
# One Wine server and its system processes for the whole run (start_wine), so
# that no test's output pipe is held open by them; the tests keep Wine's
# diagnoses (tools/wine-run.sh).
export WINEDEBUG=${WINEDEBUG:--all,err+winediag}
start_wine "$build/wineprefix"
# Each window test draws through Mesa's software renderer, which by default
# starts a drawing thread per core in every program: with a test per core that
# is many times more busy threads than cores. One each draws the same pictures
# and leaves the machine to the tests.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
if [ $# -eq 0 ]; then
  echo "== running every test, $jobs at a time (about 11 minutes on two cores, less with more; each test's output only when it fails)"
else
  echo "== running the tests that CTest picks with: $*"
fi
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
wineserver -k 2>/dev/null || true
exit $status
