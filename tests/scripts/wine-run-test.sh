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
# The debugger lists the program twice (two tests run it in the shared prefix)
# and another test's program, each with one thread, and has no stacks to show.
if [ "$1" = winedbg ]; then
  printf '0000002a prog.exe\n\t0000002b 0\n00000030 other.exe\n\t00000031 0\n00000040 prog.exe\n\t00000041 0\n'
  exit 0
fi
file=${VELLAMOR_TEST_RESULT#Z:}
file=${file//\\//}
[ -n "$RECORD" ] && printf '%s\n' "$RECORD" >"$file"
echo "ran $*"
case $END in
  kill) kill -9 $$ ;;
  hang) exec sleep 600 ;;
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
