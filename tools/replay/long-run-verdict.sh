#!/usr/bin/env bash
# The verdict of the hour-long run (tools/replay/long-run.sh) from its samples:
#   tools/replay/long-run-verdict.sh SAMPLES DEMO_UPDATES ENDED_EARLY
# SAMPLES has one line a minute, "minute private_kb rss_kb commit_kb working_kb
# handles updates scene" (lines starting with # are skipped; updates is the
# update count of the digest's last state line, 0 before the first);
# DEMO_UPDATES is the demo's length in updates; ENDED_EARLY is 1 when the game
# ended before the time was up. Prints a summary: first and last sample, the
# growth from five minutes of play to the end, and every minute the game stood
# still. Fails when the game ended early; when the update count stood still
# from one sample to the next while a whole digest step (100 updates) of the
# demo was still to come (the game stopped playing, though its demo had not
# ended); when private memory grew by more than 8 MB or the handle count by
# more than 50 from five minutes of play to the end; or when the run is not
# judged: the game did not play long enough to measure that growth.
#
# Five minutes of play are the game's own (30,000 updates, 100 a second at
# normal speed): a loaded machine runs the game slower than the clock, and what
# it loads as it first meets each screen is not growth. Growth is measured
# between floors, the smallest of five samples from there and of the last five,
# so that a sample taken while a board loads (its pictures held twice for a
# moment) is not growth either; a leak raises the floor. The two floors need
# ten samples from five minutes of play on, apart from each other: a run with
# fewer (a short run, or a game so slow that it reaches five minutes of its own
# play late or never) has its growth unmeasured and is "not judged", which
# fails, so that a leak is never passed for want of play.
set -euo pipefail
samples=$1
demo_updates=$2
ended_early=$3
awk -v early="$ended_early" -v demo_end="$demo_updates" '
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
        "the two floors of five need: no growth measured\n", m[base], u[base], n - base + 1
    } else {
      from = base + 4; to = n - 4
      bp = p[base]; br = r[base]; bh = h[base]
      for (i = base; i <= from; i++) {if (p[i] < bp) bp = p[i]; if (r[i] < br) br = r[i]; if (h[i] < bh) bh = h[i]}
      ep = p[n]; er = r[n]; eh = h[n]
      for (i = to; i <= n; i++) {if (p[i] < ep) ep = p[i]; if (r[i] < er) er = r[i]; if (h[i] < eh) eh = h[i]}
      printf "five minutes of play, minute %d (update %d): floor private %d KB handles %d\n", m[base], u[base], bp, bh
      printf "the last minutes, %d to %d: floor private %d KB handles %d\n", m[to], m[n], ep, eh
      dp = ep - bp; dh = eh - bh; dr = er - br
      printf "growth from five minutes of play: private %+d KB, resident %+d KB, handles %+d\n", dp, dr, dh
    }
    stood = 0
    for (i = 2; i <= n; i++)
      if (u[i] == u[i - 1] && u[i] + 100 <= demo_end) {
        printf "the game stood still at update %d (of %d) from minute %d to minute %d, on %s\n", u[i], demo_end,
          m[i - 1], m[i], s[i] == "" ? "no scene" : s[i]
        stood = 1
      }
    grew = dp > 8192 || dh > 50
    if (early) print "the game ended before the time was up"
    print stood ? "STOOD STILL" : early || grew ? "NOT FLAT" : judged ? "flat" : "not judged"
    exit early || stood || grew || !judged
  }' "$samples"
