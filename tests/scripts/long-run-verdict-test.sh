#!/usr/bin/env bash
# The hour-long run's verdict (tools/replay/long-run-verdict.sh) on made-up
# samples: a game that plays on with flat memory passes; one whose update
# count stands still for a minute before its demo's end fails, as do an early
# end and memory or handles that grow; a count that stands at the demo's end,
# a game that warms up slowly, a sample taken while a board loads and memory
# that swings between two levels in long phases do not fail, but a leak under
# such swings does. Growth counts by the repeats of the stretch played, so a
# loaded hour whose phases stretch with its pace passes, and a leak of 2 MB a
# repeat under it fails. One low phase of ten minutes is no growth wherever it
# falls in an hour, at normal speed or half of it, and hides no leak.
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

# The demos repeat the loop session's stretch (tests/replay/sessions/loop), the
# updates 7900..15199, as tools/replay/long-run.sh makes them: the 7,502
# updates after the stretch follow the repeats (380400: 50 repeats).
stretch_from=7900
stretch_to=15200
after=7502

# check NAME DEMO_UPDATES ENDED_EARLY WANT_STATUS WANT_TEXT, the samples on stdin
check() {
  { echo "# minute private_kb rss_kb commit_kb working_kb handles updates scene"; cat; } >"$work/samples"
  local repeats=$((($2 - stretch_from - after) / (stretch_to - stretch_from)))
  got=$("$verdict" "$work/samples" "$2" "$3" "$stretch_from" "$stretch_to" "$repeats" 2>&1)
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

# The demo (18 repeats) ends at minute 25; the game stands there to the end of
# the run.
{
  for i in $(seq 1 30); do echo "$i 101000 181000 90000 95000 301 $(((i < 25 ? i : 25) * 6000 - 100)) BoardMenu"; done
} | check "stands at the demo's end" 149950 0 0 "flat"

# A leak: private memory rises a megabyte a minute (1.2 MB a repeat of the
# stretch), well past the first five minutes of play.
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
  for i in $(seq 1 45); do
    private=$((88000 + (i < 20 ? i * 600 : 12000)))
    [ "$i" = 45 ] && private=$((private + 10000))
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
# for the early and late repeats the growth is measured between.
{
  for i in $(seq 1 36); do echo "$i 100000 180000 90000 95000 300 $((i * 1000)) BoardMenu"; done
} | check "reaches five minutes of play too late" 380400 0 1 "not judged"

# A slow game (a quarter of the speed) that reaches five minutes of play at
# minute 20 and then leaks 2 MB a minute (10 MB a repeat) is judged on its
# growth.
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

# An hour on a loaded machine, at 2,000-4,000 updates a minute (a third to a
# half of normal speed): handles 82 throughout, resident flat (-0.5 MB),
# private pages between 93 and 126 MB in phases with no trend: minutes 2-13 at
# 110-117 MB, 14-24 at 93-100, 25-36 at 115-124 (124 at minute 31), 37-44 at
# 97-102, 45-60 at 116-126 (126 at minute 58). At that pace the last third of
# the run by the clock (minutes 44 to 60) lies in one high phase but for its
# first minute, 4.6 MB above the floor of the third before: growth by the
# clock, none by the repeats played. The second argument is a leak in KB a
# repeat of the stretch, by the update count.
loaded_hour() {
  local i updates=0 private leak
  for i in $(seq 1 60); do
    updates=$((updates + 3000 + (i * 7 % 11 - 5) * 200))
    if [ "$i" -eq 1 ]; then
      private=80000
    elif [ "$i" -le 13 ]; then
      private=$((110000 + i * 5 % 8 * 1000))
    elif [ "$i" -le 24 ]; then
      private=$((93000 + i * 3 % 8 * 1000))
    elif [ "$i" -le 36 ]; then
      private=$((i == 31 ? 124000 : 115000 + i * 5 % 8 * 1000))
    elif [ "$i" -le 44 ]; then
      private=$((i == 44 ? 101600 : 97000 + i % 6 * 1000))
    else
      private=$((i == 58 ? 126000 : 116000 + i * 3 % 10 * 1000))
    fi
    leak=$((updates > stretch_from ? $1 * (updates - stretch_from) / (stretch_to - stretch_from) : 0))
    echo "$i $((private + leak)) $((190000 - i * 8 + i % 4 * 300)) 150000 190000 82 $updates BoardStory-$((i % 5))"
  done
}
loaded_hour 0 | check "a loaded hour's phases" 380400 0 0 "flat"
loaded_hour 2048 | check "a loaded hour leaking 2 MB a repeat" 380400 0 1 "NOT FLAT"

# An hour whose private memory stays at 122-128 MB but for one low phase of
# ten minutes at 97.5-98.5 MB from minute $2 on (none for 0), at $1 updates a
# minute, a board loading (12 MB more for a sample) every ninth minute, and
# handles at 82 throughout; $3 is a leak in KB a repeat of the stretch, by the
# update count. The phase is a fifth of the repeats counted at most, wherever
# it falls: no growth without the leak, and the leak's with it.
low_phase_hour() {
  local i updates private leak
  for i in $(seq 1 60); do
    updates=$((i * $1))
    if [ "$i" -ge "$2" ] && [ "$i" -lt $(($2 + 10)) ]; then
      private=$((97500 + i % 3 * 500))
    else
      private=$((122000 + i * 5 % 7 * 1000))
    fi
    [ $((i % 9)) -eq 4 ] && private=$((private + 12000))
    leak=$((updates > stretch_from ? $3 * (updates - stretch_from) / (stretch_to - stretch_from) : 0))
    echo "$i $((private + leak)) $((190000 + i % 4 * 300)) 150000 190000 82 $updates BoardStory-$((i % 5))"
  done
}
# Normal speed and half of it on a loaded machine.
for pace in 6000 3000; do
  for start in 6 10 14 18 22 26 30 34 38 42 46 50; do
    low_phase_hour "$pace" "$start" 0 | check "$pace updates a minute, low in minutes $start-$((start + 9))" 380400 0 0 "flat"
    low_phase_hour "$pace" "$start" 2048 |
      check "$pace updates a minute, low in minutes $start-$((start + 9)), leaking 2 MB a repeat" 380400 0 1 "NOT FLAT"
  done
done
low_phase_hour 3000 0 0 | check "a healthy hour at 3000 updates a minute" 380400 0 0 "flat"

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
