#!/usr/bin/env bash
# Runs a Windows program under Wine in the private prefix PREFIX:
#   tools/wine-run.sh PREFIX program.exe [args...]
# WINEDEBUG defaults to -all; set it yourself to see Wine's channels.
set -euo pipefail
prefix=$(realpath -m "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
"$here/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
# Keep one server with its system processes running, started with detached output:
# a test runner waits for every holder of its output pipe to exit.
wineserver -p 30 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Output goes through a file: a Wine process that the program starts (the desktop
# process, started by the first window) inherits the program's output handles and
# may outlive it, and a test runner waits for every holder of its pipe to exit.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
set +e
wine "$@" </dev/null >"$out" 2>&1
status=$?
cat "$out"
exit $status
