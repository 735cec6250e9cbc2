#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it under Wine, in a Wine
# prefix of its own for playing (build/play-prefix, made by tools/wine-prefix.sh
# --play; the tests' prefix is another), on this display or, when there is none,
# on a private Xvfb. Its first line says where the game will show, and it says so
# again when the game starts. Extra arguments go to the game. Wine's messages go to
# build/run.log, which ends with a line saying that the game ended and with which exit
# code; without a sound card the game's sound goes to a null device. It builds the
# game's own targets only (VELLAMOR_TARGETS names others).
#   VELLAMOR_PLAY_PREFIX   another prefix for playing (default build/play-prefix)
set -euo pipefail
. "$(dirname "$0")/env.sh"
game_dir=$build/Vellamor  # the folder the game runs from (what the package holds)
# Where the game will show, said before the install and the build print anything:
# without a display the private Xvfb starts now when it is installed (its number is
# known from the start), else after the install.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  ensure_display
  echo "== no DISPLAY is set: the game will show on a private Xvfb, DISPLAY=$DISPLAY, once it is built"
elif [ -z "${DISPLAY:-}" ]; then
  echo "== no DISPLAY is set: the game will show on a private Xvfb; its number is printed when the game starts"
else
  echo "== the game will show on DISPLAY=$DISPLAY once it is built"
fi
install_packages
if [ -n "${VELLAMOR_TARGETS:-}" ]; then
  build_project
else
  VELLAMOR_TARGETS=Vellamor build_project "the game" "a few minutes with 4 jobs"
fi
ensure_display
prefix=${VELLAMOR_PLAY_PREFIX:-$build/play-prefix}
[ -f "$prefix/.vellamor-ready" ] || echo "== making the Wine prefix the game plays in, $prefix (about a minute, once)"
start_wine --play "$prefix"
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
  echo "== the game shows on a private Xvfb, DISPLAY=$DISPLAY (no DISPLAY was set); take a picture of it with" \
    "/usr/bin/python3 -c \"from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('shot.png')\""
else
  echo "== the game shows on DISPLAY=$DISPLAY"
fi
echo "== prefix $prefix; Wine's Direct3D renderer: $(cat "$prefix/.vellamor-renderer" 2>/dev/null || echo 'gl (Wine default)');" \
  "$sound; Wine's messages in $log"
cd "$game_dir"
echo "== $(date '+%F %T') the game starts: Vellamor.exe $*" >>"$log"
status=0
wine ./Vellamor.exe "$@" >>"$log" 2>&1 || status=$?
# Wine's own processes (its desktop, services and device host) end a few seconds after
# the game; the display they draw on must outlive them, or they write "X connection ...
# broken" into the log on their way out. So the private Xvfb (stopped on exit) waits
# for Wine's server to end.
wineserver -w >>"$log" 2>&1 || true
echo "== $(date '+%F %T') the game ended, exit code $status" | tee -a "$log"
exit $status
