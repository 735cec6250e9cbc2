#!/usr/bin/env bash
# The verdict of the hour-long run (tools/replay/long-run.sh) from its samples:
#   tools/replay/long-run-verdict.sh SAMPLES DEMO_UPDATES ENDED_EARLY FROM TO REPEATS
# SAMPLES has one line a minute, "minute private_kb rss_kb commit_kb working_kb
# handles updates scene" (lines starting with # are skipped; updates is the
# update count of the digest's last state line, 0 before the first);
# DEMO_UPDATES is the demo's length in updates; ENDED_EARLY is 1 when the game
# ended before the time was up; the demo repeats the updates FROM..TO-1 of a
# recorded session REPEATS times from update FROM on. Prints a summary: first
# and last sample, the floors the growth is measured between, and every minute
# the game stood still. Fails when the game ended early; when the update count
# stood still from one sample to the next while a whole digest step (100
# updates) of the demo was still to come (the game stopped playing, though its
# demo had not ended); when private memory grew by more than 1 MB or the handle
# count by more than one a repeat of the stretch (below); or when the run is not
# judged: the game did not play long enough to measure that growth.
#
# Growth is measured against the game's own progress, never the clock: a
# loaded machine plays the demo at a half or a third of its speed, and
# everything the game does (the screens it meets, what Wine gives back and
# takes again) comes as many minutes later. A leak grows with what the game
# plays, so much a repeat of the stretch. The samples counted are those from
# five minutes of play, the game's own (30,000 updates, 100 a second at normal
# speed: what it loads as it first meets each screen is not growth), to the
# end of the repeats (the rest of the session is played once). They are cut at
# the middle of the updates they span into the early repeats and the late
# ones; the floor of each is its smallest sample, and the growth a repeat is
# the late floor less the early one over the repeats from the middle of the
# early ones to the middle of the late ones (half the span). A leak raises the
# floor steadily: a leak of 2 MB a repeat puts the late floor about 2 MB a
# repeat of that distance above the early one. What only swings does not:
# Wine gives the game's private pages back and takes them again in phases of
# a few repeats to a dozen (in one replay about 98 MB, then 120-128 MB, then
# 98 MB again, its working set and handles steady), and each half of an
# hour's run holds a low phase, at any pace, where a third (the ruler of an
# earlier verdict) can fall wholly in a high one; nor does a sample taken while
# a board loads (its pictures held twice for a moment), which is never a
# floor. The halves need ten samples and four repeats of play between them: a
# run with fewer (a short run, or a game so slow that it reaches five minutes
# of its own play late or never) has its growth unmeasured and is "not
# judged", which fails, so that a leak is never passed for want of play.
set -euo pipefail
samples=$1
demo_updates=$2
ended_early=$3
from=$4
to=$5
repeats=$6
awk -v early="$ended_early" -v demo_end="$demo_updates" -v from="$from" -v to="$to" -v repeats="$repeats" '
  # The floors of the counted samples (c[1..k]) with updates in [lo, hi): the
  # smallest private memory, resident memory and handle count among them
  # (into fp, fr and fh).
  function floors(lo, hi,   a, i) {
    fp = fr = fh = -1
    for (a = 1; a <= k; a++) {
      i = c[a]
      if (u[i] < lo || u[i] >= hi) continue
      if (fp < 0 || p[i] < fp) fp = p[i]
      if (fr < 0 || r[i] < fr) fr = r[i]
      if (fh < 0 || h[i] < fh) fh = h[i]
    }
  }
  /^#/ {next}
  {n++; m[n]=$1; p[n]=$2; r[n]=$3; h[n]=$6; u[n]=$7; s[n]=$8}
  END {
    if (n < 2) {print "too few samples"; exit 1}
    stretch = to - from; end = from + repeats * stretch
    k = 0
    for (i = 1; i <= n; i++) if (u[i] >= 30000 && u[i] < end) c[++k] = i
    span = k ? (u[c[k]] - u[c[1]]) / stretch : 0
    judged = k >= 10 && span >= 4
    printf "first: minute %d private %d KB handles %d updates %d\n", m[1], p[1], h[1], u[1]
    printf "last: minute %d private %d KB handles %d updates %d\n", m[n], p[n], h[n], u[n]
    dp = 0; dh = 0
    if (!k) {
      print "the game did not play five minutes of its own time (30000 updates) within the repeats: no growth measured"
    } else if (!judged) {
      printf "five minutes of play at minute %d (update %d), but from there %d samples over %.1f repeats of the " \
        "stretch, where the early and late repeats need 10 samples over 4 repeats: no growth measured\n",
        m[c[1]], u[c[1]], k, span
    } else {
      middle = (u[c[1]] + u[c[k]]) / 2
      floors(u[c[1]], middle); ep = fp; er = fr; eh = fh
      floors(middle, end); lp = fp; lr = fr; lh = fh
      half = span / 2
      printf "five minutes of play at minute %d (update %d); %d samples over %.1f repeats of the stretch " \
        "(%d updates) from there\n", m[c[1]], u[c[1]], k, span, stretch
      printf "the early repeats, to update %d: floor private %d KB handles %d\n", middle, ep, eh
      printf "the late repeats, from update %d to %d: floor private %d KB handles %d\n", middle, u[c[k]], lp, lh
      dp = (lp - ep) / half; dh = (lh - eh) / half
      printf "growth a repeat, over the %.1f repeats from the early ones to the late: private %+d KB, " \
        "resident %+d KB, handles %+.1f\n", half, dp, (lr - er) / half, dh
    }
    stood = 0
    for (i = 2; i <= n; i++)
      if (u[i] == u[i - 1] && u[i] + 100 <= demo_end) {
        printf "the game stood still at update %d (of %d) from minute %d to minute %d, on %s\n", u[i], demo_end,
          m[i - 1], m[i], s[i] == "" ? "no scene" : s[i]
        stood = 1
      }
    grew = dp > 1024 || dh > 1
    if (early) print "the game ended before the time was up"
    print stood ? "STOOD STILL" : early || grew ? "NOT FLAT" : judged ? "flat" : "not judged"
    exit early || stood || grew || !judged
  }' "$samples"
