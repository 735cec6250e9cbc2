#!/usr/bin/env bash
# The verdict of the hour-long run (tools/replay/long-run.sh) from its samples:
#   tools/replay/long-run-verdict.sh SAMPLES DEMO_UPDATES ENDED_EARLY
# SAMPLES has one line a minute, "minute private_kb rss_kb commit_kb working_kb
# handles updates scene" (lines starting with # are skipped; updates is the
# update count of the digest's last state line, 0 before the first);
# DEMO_UPDATES is the demo's length in updates; ENDED_EARLY is 1 when the game
# ended before the time was up. Prints a summary: first and last sample, the
# growth from minute 5 to the end, and every minute the game stood still.
# Fails when the game ended early; when the update count stood still from one
# sample to the next while a whole digest step (100 updates) of the demo was
# still to come (the game stopped playing, though its demo had not ended); or
# when private memory grew by more than 8 MB or the handle count by more than
# 50 after minute 5.
set -euo pipefail
samples=$1
demo_updates=$2
ended_early=$3
awk -v early="$ended_early" -v demo_end="$demo_updates" '
  /^#/ {next}
  {n++; m[n]=$1; p[n]=$2; r[n]=$3; h[n]=$6; u[n]=$7; s[n]=$8}
  END {
    if (n < 2) {print "too few samples"; exit 1}
    base = 1; for (i = 1; i <= n; i++) if (m[i] <= 5) base = i
    printf "first: minute %d private %d KB handles %d updates %d\n", m[1], p[1], h[1], u[1]
    printf "minute %d: private %d KB handles %d\n", m[base], p[base], h[base]
    printf "last: minute %d private %d KB handles %d updates %d\n", m[n], p[n], h[n], u[n]
    dp = p[n] - p[base]; dh = h[n] - h[base]; dr = r[n] - r[base]
    printf "growth after minute %d: private %+d KB, resident %+d KB, handles %+d\n", m[base], dp, dr, dh
    stood = 0
    for (i = 2; i <= n; i++)
      if (u[i] == u[i - 1] && u[i] + 100 <= demo_end) {
        printf "the game stood still at update %d (of %d) from minute %d to minute %d, on %s\n", u[i], demo_end,
          m[i - 1], m[i], s[i] == "" ? "no scene" : s[i]
        stood = 1
      }
    bad = early || stood || dp > 8192 || dh > 50
    if (early) print "the game ended before the time was up"
    print bad ? (stood ? "STOOD STILL" : "NOT FLAT") : "flat"
    exit bad
  }' "$samples"
