#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it under Wine, in a Wine
# prefix of its own for playing (build/play-prefix, made by tools/wine-prefix.sh
# --play; the tests' prefix is another), on this display or, when there is none,
# on a private Xvfb. Extra arguments go to the game. Wine's messages go to
# build/run.log; without a sound card the game's sound goes to a null device.
#   VELLAMOR_PLAY_PREFIX   another prefix for playing (default build/play-prefix)
set -euo pipefail
. "$(dirname "$0")/env.sh"
game_dir=$build/Vellamor  # the folder the game runs from (what the package holds)
install_packages
build_project
ensure_display
prefix=${VELLAMOR_PLAY_PREFIX:-$build/play-prefix}
"$repo/tools/wine-prefix.sh" --play "$prefix"
log=$build/run.log

# A sound card, or a sound server that ALSA reaches: without either, ALSA
# complains at every start, so the game gets a device that discards its sound.
sound="sound through ALSA's default device"
if ! compgen -G '/dev/snd/pcmC*D*p' >/dev/null && [ -z "${PULSE_SERVER:-}" ] &&
  ! [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] && ! [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; then
  null_audio
  sound="no sound card: the sound goes to a null device"
fi

if [ -n "${xvfb_pid:-}" ]; then
  echo "== the game shows on a private Xvfb, DISPLAY=$DISPLAY (no DISPLAY was set): watch it with" \
    "'x11vnc -display $DISPLAY' and a VNC viewer, or take a picture with 'xwd -root -display $DISPLAY'"
else
  echo "== the game shows on DISPLAY=$DISPLAY"
fi
echo "== prefix $prefix; Wine's Direct3D renderer: $(cat "$prefix/.vellamor-renderer" 2>/dev/null || echo 'gl (Wine default)');" \
  "$sound; Wine's messages in $log"
cd "$game_dir"
WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} wine ./Vellamor.exe "$@" >>"$log" 2>&1
