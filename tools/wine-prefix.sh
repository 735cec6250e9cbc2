#!/usr/bin/env bash
# Creates the private Wine prefix PREFIX once (safe to call from parallel tests):
# no crash dialog or debugger, no screen saver, the game kept windowed with 3D off.
set -euo pipefail
prefix=$(realpath -m "$1")
[ -f "$prefix/.vellamor-ready" ] && exit 0
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vellamor-ready" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY   # nothing of the set-up needs a window
wineboot -i >/dev/null 2>&1 || true
reg() { wine reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d ''
reg 'HKCU\Control Panel\Desktop' /v ScreenSaveActive /t REG_SZ /d 0
reg 'HKLM\Software\Kestrovan\Vellamor' /v ScreenMode /t REG_DWORD /d 0
reg 'HKLM\Software\Kestrovan\Vellamor' /v Is3D /t REG_DWORD /d 0
wineserver -w
touch "$prefix/.vellamor-ready"
