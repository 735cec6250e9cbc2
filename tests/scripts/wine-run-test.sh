#!/usr/bin/env bash
# Runs tools/wine-run.sh with stand-ins for wine and wineserver on the PATH, in
# a prefix that counts as made: the stand-in wine writes a result into the file
# VELLAMOR_TEST_RESULT names (or not) and then ends as each case says, and the
# script's exit status must be the one the case expects.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../tools/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/prefix"
grep -o 'form="tests-[^"]*"' "$here/../../tools/wine-prefix.sh" | head -n 1 | cut -d'"' -f2 >"$work/prefix/.vellamor-ready"

cat >"$work/bin/wineserver" <<'STANDIN'
#!/bin/sh
exit 0
STANDIN
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
# "cmd /c exit" starts the server's processes: nothing to do here.
[ "$1" = cmd ] && exit 0
file=${VELLAMOR_TEST_RESULT#Z:}
file=${file//\\//}
[ -n "$RECORD" ] && printf '%s\n' "$RECORD" >"$file"
echo "ran $*"
case $END in
  kill) kill -9 $$ ;;
  *) exit "$END" ;;
esac
STANDIN
chmod +x "$work/bin/wine" "$work/bin/wineserver"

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
echo "$failures failing cases"
[ $failures -eq 0 ]
