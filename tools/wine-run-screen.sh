# Sourced by tools/wine-run.sh alone (after tools/env.sh, whose start_xvfb it
# uses): a screen and a prefix of a test's own.

# start_own_screen PREFIX NAME: a screen and a prefix of a test's own, so that no
# other program's window can cover its windows, take the foreground or move the
# pointer, and no other test's registry values reach it: a private Xvfb
# (start_xvfb) and a fresh copy, PREFIX.own/NAME (own_copy), of a clean prefix
# made once at PREFIX.clean, with a Wine server and a desktop of its own once
# Wine starts there. stop_own_screen ends them and removes the copy.
start_own_screen() {
  "$repo/tools/wine-prefix.sh" "$1.clean"
  own_copy=$1.own/${2//\//_}
  if [ -d "$own_copy" ]; then # left by a run that was killed
    WINEPREFIX=$own_copy wineserver -k >/dev/null 2>&1 || true
    rm -rf "$own_copy"
  fi
  mkdir -p "$1.own"
  # Wine's programs, libraries and language tables (almost all of its 700 MB)
  # are never written: the copy links to them. Every other file (the registry,
  # the settings files, the users' folders) is a copy of its own, so that
  # nothing written in the copy reaches the clean prefix.
  cp -al "$1.clean" "$own_copy"
  (cd "$1.clean" && find . -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
    -o -name '*.ocx' -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' -o -name '*.tlb' -o -name '*.nls' \
    -o -name '*.msstyles' -o -name '*.ds' -o -name '*.com' \) -print0 |
    xargs -0 cp -p --parents --remove-destination -t "$own_copy")
  start_xvfb
}

# Ends every Wine process of the own prefix (a program the test left running,
# the desktop) and its server, then the screen; the copy and the server's
# socket folder go too. Nothing when start_own_screen did not run.
stop_own_screen() {
  [ -n "${own_copy:-}" ] || return 0
  WINEPREFIX=$own_copy wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$own_copy timeout 30 wineserver -w >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -f "${xvfb_log:-}"
  local socket
  socket=server-$(stat -c %D "$own_copy")-$(printf %x "$(stat -c %i "$own_copy")")
  rm -rf "/tmp/.wine-$(id -u)/$socket" /tmp/wine-*/"$socket" "$own_copy"
  return 0
}
