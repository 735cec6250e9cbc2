#!/usr/bin/env bash
# The verdict of the hour-long run (tools/replay/long-run.sh) from its samples:
#   tools/replay/long-run-verdict.sh SAMPLES DEMO_UPDATES ENDED_EARLY
# SAMPLES has one line a minute, "minute private_kb rss_kb commit_kb working_kb
# handles updates scene" (lines starting with # are skipped; updates is the
# update count of the digest's last state line, 0 before the first);
# DEMO_UPDATES is the demo's length in updates; ENDED_EARLY is 1 when the game
# ended before the time was up. Prints a summary: first and last sample, the
# floors the growth is measured between, and every minute the game stood
# still. Fails when the game ended early; when the update count stood still
# from one sample to the next while a whole digest step (100 updates) of the
# demo was still to come (the game stopped playing, though its demo had not
# ended); when private memory grew by more than 4 MB or the handle count by
# more than 20 (below); or when the run is not judged: the game did not play
# long enough to measure that growth.
#
# Growth is a rise of the floor from the middle third of the run to its last
# third. The run is counted from five minutes of play, the game's own (30,000
# updates, 100 a second at normal speed): a loaded machine runs the game
# slower than the clock, and what it loads as it first meets each screen is not
# growth. The samples from there on are cut into three thirds (the last takes
# what does not divide), and the floor of a third is its smallest sample; the
# growth is the last third's floor less the middle third's. A leak raises the
# floor steadily: leaking L a minute, the last third's floor lies L times the
# length of a third above the middle third's (2 MB a minute: about 36 MB in
# an hour's run, 6 MB in the shortest judged one). What only swings does not:
# Wine gives the game's private pages back and takes them again in phases of
# ten to twenty minutes (in one replay about 98 MB, then 120-128 MB, then 98 MB
# again, its working set and handles steady), and a third of a long run holds
# a low phase of each; nor does a sample taken while a board loads (its
# pictures held twice for a moment), which is never a floor. The first third
# is not judged: it only places the middle one after the game has met its
# screens. The thirds need ten samples from five minutes of play on: a run with
# fewer (a short run, or a game so slow that it reaches five minutes of its own
# play late or never) has its growth unmeasured and is "not judged", which
# fails, so that a leak is never passed for want of play.
set -euo pipefail
samples=$1
demo_updates=$2
ended_early=$3
awk -v early="$ended_early" -v demo_end="$demo_updates" '
  # The floors of the samples numbered from..to: the smallest private memory,
  # resident memory and handle count among them (into fp, fr and fh).
  function floors(from, to,   i) {
    fp = p[from]; fr = r[from]; fh = h[from]
    for (i = from; i <= to; i++) {if (p[i] < fp) fp = p[i]; if (r[i] < fr) fr = r[i]; if (h[i] < fh) fh = h[i]}
  }
  /^#/ {next}
  {n++; m[n]=$1; p[n]=$2; r[n]=$3; h[n]=$6; u[n]=$7; s[n]=$8}
  END {
    if (n < 2) {print "too few samples"; exit 1}
    base = 0; for (i = 1; i <= n && !base; i++) if (u[i] >= 30000) base = i
    judged = base && n - base >= 9
    printf "first: minute %d private %d KB handles %d updates %d\n", m[1], p[1], h[1], u[1]
    printf "last: minute %d private %d KB handles %d updates %d\n", m[n], p[n], h[n], u[n]
    dp = 0; dh = 0; dr = 0
    if (!base) {
      print "the game did not play five minutes of its own time (30000 updates): no growth measured"
    } else if (!judged) {
      printf "five minutes of play at minute %d (update %d), but only %d of the 10 samples from there on that " \
        "the three thirds need: no growth measured\n", m[base], u[base], n - base + 1
    } else {
      third = int((n - base + 1) / 3)
      middle = base + third; last = base + 2 * third
      floors(middle, last - 1); mp = fp; mr = fr; mh = fh
      floors(last, n); lp = fp; lr = fr; lh = fh
      printf "five minutes of play at minute %d (update %d); thirds of %d samples from there\n", m[base], u[base], third
      printf "the middle third, minutes %d to %d: floor private %d KB handles %d\n", m[middle], m[last - 1], mp, mh
      printf "the last third, minutes %d to %d: floor private %d KB handles %d\n", m[last], m[n], lp, lh
      dp = lp - mp; dh = lh - mh; dr = lr - mr
      printf "growth from the middle third to the last: private %+d KB, resident %+d KB, handles %+d\n", dp, dr, dh
    }
    stood = 0
    for (i = 2; i <= n; i++)
      if (u[i] == u[i - 1] && u[i] + 100 <= demo_end) {
        printf "the game stood still at update %d (of %d) from minute %d to minute %d, on %s\n", u[i], demo_end,
          m[i - 1], m[i], s[i] == "" ? "no scene" : s[i]
        stood = 1
      }
    grew = dp > 4096 || dh > 20
    if (early) print "the game ended before the time was up"
    print stood ? "STOOD STILL" : early || grew ? "NOT FLAT" : judged ? "flat" : "not judged"
    exit early || stood || grew || !judged
  }' "$samples"
