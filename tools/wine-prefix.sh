#!/usr/bin/env bash
# Creates a private Wine prefix once (safe to call from parallel tests):
#   tools/wine-prefix.sh PREFIX          the tests' prefix: no crash dialog or
#                                        debugger, no screen saver, the game kept
#                                        windowed with 3D off, and links recorded
#                                        instead of opened (below)
#   tools/wine-prefix.sh --play PREFIX   a prefix for playing (tools/run.sh): no
#                                        crash dialog, no screen saver, the game
#                                        starts windowed and its own options change
#                                        that and 3D; Wine's Direct3D renderer is
#                                        chosen for this machine (below)
# The play prefix's renderer is chosen once, when the prefix is made, and kept in
# PREFIX/.vellamor-renderer. Without hardware OpenGL (Mesa's software rasterisers
# llvmpipe, softpipe, swrast, or no OpenGL on the display at all) Wine would draw
# every 2D frame through OpenGL in software, which costs a processor core: the
# prefix gets Wine's gdi renderer (HKCU\Software\Wine\Direct3D, renderer = gdi),
# under which the game's 3D test finds no 3D. With hardware OpenGL Wine keeps its
# default, so 3D stays available. VELLAMOR_WINE_RENDERER=gl or gdi decides instead
# of the display (auto, the default, asks glxinfo on $DISPLAY).
#
# In the tests' prefix a web or mail link that a program opens (ShellExecute
# "open" on an http, https or mailto address, which Wine hands to winebrowser)
# goes to tools/link-recorder.sh instead of the machine's browser: Wine's
# HKCU\Software\Wine\WineBrowser "Browsers" and "Mailers" name only it, and it
# appends the address to C:\links-opened.txt of the prefix. A test run so opens
# nothing on the machine, and a test reads what would have been opened. The play
# prefix keeps Wine's own list, so the player's browser opens the link.
#
# PREFIX/.vellamor-ready holds the form of the tests' prefix; a tests' prefix
# of an older form is brought up to this one the next time it is asked for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
form="tests-2"
play=0
if [ "${1:-}" = --play ]; then
  play=1
  form="play"
  shift
fi
prefix=$(realpath -m "$1")
ready() {
  [ -f "$prefix/.vellamor-ready" ] || return 1
  # The play prefix is never redone: its renderer was chosen when it was made.
  [ $play -eq 1 ] || [ "$(cat "$prefix/.vellamor-ready")" = "$form" ]
}
ready && exit 0
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
ready && exit 0

# Prints "gl" or "gdi" and why, from the OpenGL renderer of the display.
choose_renderer() {
  case ${VELLAMOR_WINE_RENDERER:-auto} in
  gl | gdi)
    echo "$VELLAMOR_WINE_RENDERER (set by VELLAMOR_WINE_RENDERER)"
    return
    ;;
  esac
  if [ -z "${DISPLAY:-}" ]; then
    echo "gdi (no display to ask for OpenGL)"
    return
  fi
  if ! command -v glxinfo >/dev/null; then
    echo "gl (glxinfo is missing, so OpenGL was not asked: Wine's default kept)"
    return
  fi
  local info name
  info=$(timeout 30 glxinfo -B 2>/dev/null || true)
  name=$(sed -n 's/^OpenGL renderer string: //p' <<<"$info")
  if [ -z "$name" ]; then
    echo "gdi (no OpenGL on display $DISPLAY)"
  elif grep -qiE 'llvmpipe|softpipe|swrast|software rasterizer' <<<"$name" || grep -q 'Accelerated: no' <<<"$info"; then
    echo "gdi (OpenGL on display $DISPLAY is Mesa's software rasteriser: $name)"
  else
    echo "gl (hardware OpenGL on display $DISPLAY: $name)"
  fi
}

renderer=""
[ $play -eq 1 ] && renderer=$(choose_renderer)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY   # nothing of the set-up needs a window
wineboot -i >/dev/null 2>&1 || true
reg() { wine reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d ''
reg 'HKCU\Control Panel\Desktop' /v ScreenSaveActive /t REG_SZ /d 0
reg 'HKLM\Software\Kestrovan\Vellamor' /v ScreenMode /t REG_DWORD /d 0
if [ $play -eq 0 ]; then
  reg 'HKLM\Software\Kestrovan\Vellamor' /v Is3D /t REG_DWORD /d 0
  reg 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_MULTI_SZ /d "$here/link-recorder.sh"
  reg 'HKCU\Software\Wine\WineBrowser' /v Mailers /t REG_MULTI_SZ /d "$here/link-recorder.sh"
else
  # No stored Is3D: the game's own 3D test decides, and its options change it.
  [ "${renderer%% *}" = gdi ] && reg 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d gdi
  echo "$renderer" >"$prefix/.vellamor-renderer"
fi
wineserver -w
echo "$form" >"$prefix/.vellamor-ready"
