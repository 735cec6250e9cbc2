#!/usr/bin/env bash
# The hour-long run's verdict (tools/replay/long-run-verdict.sh) on made-up
# samples: a game that plays on with flat memory passes; one whose update
# count stands still for a minute before its demo's end fails, as do an early
# end and memory or handles that grow; a count that stands at the demo's end,
# a game that warms up slowly, a sample taken while a board loads and memory
# that swings between two levels in long phases do not fail, but a leak under
# such swings does.
# A run too short in the game's own time to measure growth is not judged, and
# fails; a slow game that played long enough is judged.
set -uo pipefail
# A case fed through a pipe runs its check in this shell, so that its failure counts.
shopt -s lastpipe
here=$(cd "$(dirname "$0")" && pwd)
verdict=$here/../../tools/replay/long-run-verdict.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME DEMO_UPDATES ENDED_EARLY WANT_STATUS WANT_TEXT, the samples on stdin
check() {
  { echo "# minute private_kb rss_kb commit_kb working_kb handles updates scene"; cat; } >"$work/samples"
  got=$("$verdict" "$work/samples" "$2" "$3" 2>&1)
  status=$?
  if [ "$status" != "$4" ] || ! grep -qF -- "$5" <<<"$got"; then
    echo "$1: status $status, want $4 and \"$5\"; got:"
    echo "$got"
    failures=$((failures + 1))
  fi
}

# Normal speed, 6000 updates a minute: five minutes of play at minute 6, and
# ten minutes from there on.
{
  for i in $(seq 1 16); do echo "$i $((101000 + i % 3 * 300)) 182000 90000 95000 $((300 + i % 2)) $((i * 6000 - 100)) BoardMenu"; done
} | check "plays on, flat" 380400 0 0 "flat"

check "stops on a board's help" 380400 0 1 "the game stood still at update 17900 (of 380400) from minute 3 to minute 4, on BoardStory-1+BoardH" <<'SAMPLES'
1 100000 180000 90000 95000 300 5900 BoardMenu
2 101000 181000 90000 95000 301 11900 BoardStory-0
3 101500 182000 90000 95000 302 17900 BoardStory-1+BoardH
4 101500 182000 90000 95000 302 17900 BoardStory-1+BoardH
5 101500 182000 90000 95000 302 17900 BoardStory-1+BoardH
6 101500 182000 90000 95000 302 17900 BoardStory-1+BoardH
SAMPLES

check "stops for a minute only" 380400 0 1 "STOOD STILL" <<'SAMPLES'
1 100000 180000 90000 95000 300 5900 BoardMenu
2 101000 181000 90000 95000 301 11900 BoardStory-0
3 101000 181000 90000 95000 301 11900 BoardStory-0
4 101500 182000 90000 95000 302 14900 BoardMap
SAMPLES

check "never publishes" 380400 0 1 "the game stood still at update 0 (of 380400) from minute 1 to minute 2, on no scene" <<'SAMPLES'
1 100000 180000 90000 95000 300 0
2 100000 180000 90000 95000 300 0
SAMPLES

# The demo ends at minute 13; the game stands there to the end of the run.
{
  for i in $(seq 1 16); do echo "$i 101000 181000 90000 95000 301 $(((i < 13 ? i : 13) * 6000 - 100)) BoardMenu"; done
} | check "stands at the demo's end" 77950 0 0 "flat"

# A leak: private memory rises a megabyte a minute, well past the first
# five minutes of play.
{
  for i in $(seq 1 20); do echo "$i $((100000 + i * 1024)) 180000 90000 95000 300 $((i * 6000)) BoardMenu"; done
} | check "private memory grows" 380400 0 1 "NOT FLAT"

{
  for i in $(seq 1 20); do echo "$i 100000 180000 90000 95000 $((300 + i * 5)) $((i * 6000)) BoardMenu"; done
} | check "handles grow" 380400 0 1 "NOT FLAT"

# A loaded machine: the game plays at a quarter of its speed, so what it loads
# as it first meets the screens comes after minute 5 of the clock (but before
# five minutes of its own time), and the last sample is taken while a board
# loads. Not growth.
{
  for i in $(seq 1 30); do
    private=$((88000 + (i < 20 ? i * 600 : 12000)))
    [ "$i" = 30 ] && private=$((private + 10000))
    echo "$i $private 180000 90000 95000 82 $((i * 1500)) BoardMenu"
  done
} | check "warms up slowly, ends on a loading board" 380400 0 0 "flat"

# A game so slow that it never plays five minutes of its own (400 updates a
# minute: 75 minutes of the clock for the 30,000 updates) while it leaks 2 MB a
# minute: its growth cannot be measured, so it is not judged, and fails.
{
  for i in $(seq 1 60); do echo "$i $((100000 + i * 2048)) 180000 90000 95000 300 $((i * 400)) BoardMenu"; done
} | check "never plays five minutes of its own" 380400 0 1 "not judged"

# Five minutes of play reached at minute 30 of 36: too few minutes after it
# for the three thirds the growth is measured over.
{
  for i in $(seq 1 36); do echo "$i 100000 180000 90000 95000 300 $((i * 1000)) BoardMenu"; done
} | check "reaches five minutes of play too late" 380400 0 1 "not judged"

# A slow game (a quarter of the speed) that reaches five minutes of play at
# minute 20 and then leaks 2 MB a minute is judged on its growth.
{
  for i in $(seq 1 40); do echo "$i $((100000 + i * 2048)) 180000 90000 95000 300 $((i * 1500)) BoardMenu"; done
} | check "a slow game that leaks" 380400 0 1 "NOT FLAT"

# A 52-minute replay on a loaded machine whose private memory swings between
# two levels in phases of 10 to 20 minutes while its working set and handles
# stay put: about 98 MB in minutes 8-9 and 33-47, 120-128 MB in minutes 10-30
# and 48-52 (the game warms up in minutes 1-7, and comes down in 31-32). The
# last five minutes lie 22 MB or more above the floor of minutes 5-9, but the
# floor comes back: it does not grow.
swinging() {
  local i private
  for i in $(seq 1 52); do
    if [ "$i" -le 4 ]; then
      private=$((60000 + i * 12000))
    elif [ "$i" -le 7 ] || { [ "$i" -ge 10 ] && [ "$i" -le 30 ]; } || [ "$i" -ge 48 ]; then
      private=$((120000 + i * 7 % 9 * 1000))
    elif [ "$i" -le 9 ] || [ "$i" -ge 33 ]; then
      private=$((97500 + i % 3 * 500))
    else
      private=$((110000 - (i - 31) * 6000))
    fi
    echo "$i $((private + $1 * i)) $((186000 + i % 8 * 900)) 150000 $((186000 + i % 8 * 900)) 82 $((i * 6000)) BoardStory-$((i % 5))"
  done
}
swinging 0 | check "swings between two levels" 380400 0 0 "flat"

# The same swings over a leak of 2 MB a minute.
swinging 2048 | check "swings and leaks" 380400 0 1 "NOT FLAT"

# A steady leak of 2 MB a minute over a 52-minute run, nothing else moving.
{
  for i in $(seq 1 52); do echo "$i $((98000 + i * 2048)) 186000 150000 186000 82 $((i * 6000)) BoardMenu"; done
} | check "leaks 2 MB a minute" 380400 0 1 "NOT FLAT"

check "ends early" 380400 1 1 "the game ended before the time was up" <<'SAMPLES'
1 100000 180000 90000 95000 300 5900 BoardMenu
2 101000 181000 90000 95000 301 11900 BoardStory-0
SAMPLES

check "one sample" 380400 0 1 "too few samples" <<'SAMPLES'
1 100000 180000 90000 95000 300 5900 BoardMenu
SAMPLES

echo "$failures failing cases"
[ $failures -eq 0 ]
