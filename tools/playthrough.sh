#!/usr/bin/env bash
# Plays Story levels 1, 10, 20, 30 and 43 and the first Survive garden through
# the real game under Wine with the scripted player, and prints a line of
# figures per level (wall time, updates, money, goals). The test command
# plays Story levels 1 and 10 and the Survive garden; this runs all six
# (about four minutes).
# Pictures of the levels in play land in build/tests/playthrough_tests/.
set -euo pipefail
export VELLAMOR_PLAYTHROUGH_ALL=1
exec "$(dirname "$0")/test.sh" -R '^playthrough_tests' -V "$@"
