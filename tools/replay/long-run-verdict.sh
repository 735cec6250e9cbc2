#!/usr/bin/env bash
# The verdict of the hour-long run (tools/replay/long-run.sh) from its samples:
#   tools/replay/long-run-verdict.sh SAMPLES DEMO_UPDATES ENDED_EARLY FROM TO REPEATS
# SAMPLES has one line a minute, "minute private_kb rss_kb commit_kb working_kb
# handles updates scene" (lines starting with # are skipped; updates is the
# update count of the digest's last state line, 0 before the first);
# DEMO_UPDATES is the demo's length in updates; ENDED_EARLY is 1 when the game
# ended before the time was up; the demo repeats the updates FROM..TO-1 of a
# recorded session REPEATS times from update FROM on. Prints a summary: first
# and last sample, the floor of each repeat the growth is measured from, the
# growth, and every minute the game stood still. Fails when the game ended
# early; when the update count stood still from one sample to the next while a
# whole digest step (100 updates) of the demo was still to come (the game
# stopped playing, though its demo had not ended); when private memory grew by
# more than 1 MB or the handle count by more than one a repeat of the stretch
# (below); or when the run is not judged: the game did not play long enough to
# measure that growth.
#
# Growth is measured against the game's own progress, never the clock: a
# loaded machine plays the demo at a half or a third of its speed, and
# everything the game does (the screens it meets, what Wine gives back and
# takes again) comes as many minutes later. A leak grows with what the game
# plays, so much a repeat of the stretch. The samples counted are those from
# five minutes of play, the game's own (30,000 updates, 100 a second at normal
# speed: what it loads as it first meets each screen is not growth), to the
# end of the repeats (the rest of the session is played once). Each repeat of
# the stretch they fall in has a floor, its smallest sample, placed at that
# sample's update. The growth a repeat is the repeated median slope of the
# floors: for each floor the median of its slopes to every other floor, then
# the median of those, so that every repeat counted has its say and no few of
# them decide; the handle count's growth is measured the same way. A leak
# raises the floors steadily: a leak of 2 MB a repeat makes nearly every
# slope about 2 MB. What only swings does not: Wine gives
# the game's private pages back and takes them again in phases of a few
# repeats to a dozen (in one replay about 98 MB, then 120-128 MB, then 98 MB
# again, its working set and handles steady). The floors of one low phase
# make steep slopes only with the floors outside it; those outside, the most
# of them, each keep the median of their own slopes near the true growth, and
# the median of all stays with them: one low phase of ten minutes anywhere in
# an hour played at a half to the whole of the normal speed leaves the growth
# under 1 MB a repeat with no leak and over it with a leak of 2 MB. (Two
# floors, the smallest sample of the early repeats against that of the late
# ones, made of the same phase a growth of a megabyte a repeat when it came
# early, and hid a leak of two when it came near the middle.) A phase that
# fills a third of the repeats counted or more is a step the floors cannot
# tell from a trend: early, it can read as growth. A sample taken while a
# board loads (its pictures held twice for a moment) is never the floor of a
# repeat with another sample in it, and a floor it makes alone is one among
# many. The growth needs ten samples over four repeats of play: a run with
# fewer (a short run, or a game so slow that it reaches five minutes of its
# own play late or never) has its growth unmeasured and is "not judged",
# which fails, so that a leak is never passed for want of play.
set -euo pipefail
samples=$1
demo_updates=$2
ended_early=$3
from=$4
to=$5
repeats=$6
awk -v early="$ended_early" -v demo_end="$demo_updates" -v from="$from" -v to="$to" -v repeats="$repeats" '
  # The floors of the counted samples (c[1..k]) of the series v (p, r or h):
  # for each repeat of the stretch the samples fall in, in order, the smallest
  # value (into fy[1..f]), the update of its sample (fu) and that update in
  # repeats of the stretch (fx). Returns f.
  function floors(v,   a, i, j, f, last) {
    f = 0; last = -1
    for (a = 1; a <= k; a++) {
      i = c[a]; j = int((u[i] - from) / stretch)
      if (j != last) f++
      if (j != last || v[i] < fy[f]) { fy[f] = v[i]; fu[f] = u[i]; fx[f] = u[i] / stretch }
      last = j
    }
    return f
  }
  # The median of q[1..m] (m > 0), which it sorts (a Shell sort: no
  # recursion, which long runs of equal slopes would carry past the depth awk
  # allows).
  function median(m,   gap, i, j, t) {
    for (gap = int(m / 2); gap > 0; gap = int(gap / 2))
      for (i = gap + 1; i <= m; i++) {
        t = q[i]
        for (j = i; j > gap && q[j - gap] > t; j -= gap) q[j] = q[j - gap]
        q[j] = t
      }
    return m % 2 ? q[(m + 1) / 2] : (q[m / 2] + q[m / 2 + 1]) / 2
  }
  # The repeated median slope of the f floors (fx, fy): for each floor the
  # median of its slopes to every other, and the median of those; the growth a
  # repeat. 0 for fewer than two floors.
  function slope(f,   a, b, m, own, g) {
    g = 0
    for (a = 1; a <= f; a++) {
      m = 0
      for (b = 1; b <= f; b++)
        if (fx[b] != fx[a]) q[++m] = (fy[b] - fy[a]) / (fx[b] - fx[a])
      if (m) own[++g] = median(m)
    }
    if (!g) return 0
    for (a = 1; a <= g; a++) q[a] = own[a]
    return median(g)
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
        "stretch, where the growth needs 10 samples over 4 repeats: no growth measured\n",
        m[c[1]], u[c[1]], k, span
    } else {
      printf "five minutes of play at minute %d (update %d); %d samples over %.1f repeats of the stretch " \
        "(%d updates) from there\n", m[c[1]], u[c[1]], k, span, stretch
      f = floors(h); dh = slope(f)
      low = high = fy[1]
      for (a = 2; a <= f; a++) { if (fy[a] < low) low = fy[a]; if (fy[a] > high) high = fy[a] }
      f = floors(r); dr = slope(f)
      f = floors(p); dp = slope(f)
      line = sprintf("the floors of the %d repeats: handles %d to %d; private KB@update", f, low, high)
      for (a = 1; a <= f; a++) line = line sprintf(" %d@%d", fy[a], fu[a])
      print line
      printf "growth a repeat, the repeated median slope of the floors: private %+d KB, " \
        "resident %+d KB, handles %+.1f\n", dp, dr, dh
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
