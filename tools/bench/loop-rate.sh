#!/usr/bin/env bash
# Measures the main loop of the real program (the framework test program, idle):
# updates per second and the share of one processor core it takes, under Wine on
# this display (Xvfb when there is none). Run by hand; the figures depend on the
# machine and its load.
#   tools/bench/loop-rate.sh [SECONDS]     (default 10)
set -euo pipefail
. "$(dirname "$0")/../env.sh"
install_packages
VELLAMOR_TARGETS="framework_app loop_rate_bench" build_project
ensure_display
null_audio
work=$build/bench/loop_rate
mkdir -p "$work"
cd "$work"
"$repo/tools/wine-run.sh" "$build/wineprefix" "$build/tests/app/loop_rate_bench.exe" "$@"
