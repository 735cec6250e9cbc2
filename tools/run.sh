#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it under Wine on this
# display (Xvfb if there is none). Extra arguments go to the game.
set -euo pipefail
. "$(dirname "$0")/env.sh"
install_packages
build_project
ensure_display
prefix=${VELLAMOR_WINEPREFIX:-$build/wineprefix}
"$repo/tools/wine-prefix.sh" "$prefix"
cd "$build/Vellamor"
WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} wine ./Vellamor.exe "$@"
