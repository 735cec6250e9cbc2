#!/usr/bin/env bash
# Records the replay tests' sessions again: for each session (default: all of
# tests/replay/sessions/), a clean game folder (with the session's prepared
# player files) and the game's registry key as the test prefix starts it; the
# game runs with -record while session_driver plays the session's script on it
# with window input. The recording, its state digest and the player files it
# wrote replace the session's fixtures; then the replay tests run, rewriting
# the reference pictures from the replays. Look at every new picture in
# tests/replay/reference/<session>/ before committing them.
#
#   tools/replay/record-sessions.sh [SESSION...]
#
# Needed whenever the game's input legitimately changes (a screen, a button's
# place, a level's timing): the recordings are input, and old input no longer
# meets the same screens.
set -euo pipefail
. "$(dirname "$0")/../env.sh"
install_packages
VELLAMOR_TARGETS="Vellamor session_driver replay_tests" build_project
ensure_display
null_audio
start_wine "$build/wineprefix"

sessions=("$@")
if [ ${#sessions[@]} -eq 0 ]; then
  for s in "$repo"/tests/replay/sessions/*/script.txt; do sessions+=("$(basename "$(dirname "$s")")"); done
fi
key='HKLM\Software\Kestrovan\Vellamor'
win() { winepath -w "$1"; }

for name in "${sessions[@]}"; do
  fixture="$repo/tests/replay/sessions/$name"
  run="$build/record/$name"
  echo "== recording $name"
  rm -rf "$run"
  mkdir -p "$run/pics"
  for item in Vellamor.exe bass.dll fmod.dll images sound levels; do cp -r "$build/Vellamor/$item" "$run/"; done
  [ -d "$fixture/prepared" ] && cp -r "$fixture/prepared/." "$run/"
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  wine reg add "$key" /v ScreenMode /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add "$key" /v Is3D /t REG_DWORD /d 0 /f >/dev/null 2>&1
  (cd "$run" && VELLAMOR_MSGBOX_LOG="$(win "$run/boxes.log")" VELLAMOR_DIGEST="$(win "$run/digest.txt")" \
    VELLAMOR_PICTURES="$(win "$run/pics")" exec wine Vellamor.exe -record -demofile=session.dmo >game.out 2>&1) &
  game=$!
  if ! wine "$build/tests/replay/session_driver.exe" "$(win "$fixture/script.txt")" "$(win "$run/digest.txt")"; then
    echo "the session's script did not run through: see $run/digest.txt and $run/pics/" >&2
    wine "$build/tests/replay/session_driver.exe" "$(win "$repo/tests/replay/driver/close.txt")" "$(win "$run/digest.txt")" || true
    wait "$game" || true
    exit 1
  fi
  wait "$game"
  if [ -s "$run/boxes.log" ]; then
    echo "the game showed messages:" >&2
    cat "$run/boxes.log" >&2
    exit 1
  fi
  # The registry holds the last value the game wrote under each name.
  wine reg query "$key" | tr -d '\r' >"$run/registry.txt"
  /usr/bin/python3 - "$run/digest.txt" "$run/registry.txt" <<'PY'
import sys
last = {}
for line in open(sys.argv[1]):
    f = line.split()
    if f and f[0] == "registry" and f[3] != "erased":
        last[f[2]] = (f[3], f[4] if len(f) > 4 else "")
held = {}
for line in open(sys.argv[2]):
    f = line.split()
    if len(f) >= 3 and f[1].startswith("REG_"):
        held[f[0]] = (f[1], f[2])
bad = 0
for name, (kind, data) in sorted(last.items()):
    if kind == "type=4":
        want = "0x%x" % int.from_bytes(bytes.fromhex(data), "little")
        got = held.get(name, ("", ""))[1]
    else:
        want, got = data, held.get(name, ("", ""))[1].lower()
    if want != got:
        print("registry %s: the game wrote %s, the registry holds %s" % (name, want, got))
        bad = 1
print("registry: %d values as written" % len(last))
sys.exit(bad)
PY
  cp "$run/session.dmo" "$run/digest.txt" "$fixture/"
  if [ -f "$fixture/stretch.txt" ]; then
    # The stretch the hour-long run repeats: from the menu after the first
    # round's options to the menu after the second's (a second into each).
    /usr/bin/python3 - "$run/digest.txt" >"$fixture/stretch.txt" <<'PY'
import sys
marks, last = [], ""
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] != "digest":
        continue
    scene = [x for x in f if x.startswith("scene=")][0][6:]
    if scene == "BoardMenu" and last == "BoardMenu+OptionsDialog":
        marks.append(int(f[1]) + 100)
    last = scene
if len(marks) < 2:
    sys.exit("the session has fewer than two rounds")
print(marks[0], marks[1])
PY
  fi
  rm -rf "$fixture/data"
  cp -r "$run/data" "$fixture/data"
done

echo "== replaying, rewriting the reference pictures"
filter=$(printf '%sSession|' "${sessions[@]^}")
VELLAMOR_UPDATE_REFERENCES=1 "$repo/tools/test.sh" -R "replay_tests\\.(${filter%|})"
for name in "${sessions[@]}"; do
  # The recorded run's pictures and the replay's must agree.
  ref="$repo/tests/replay/reference/$name"
  [ -d "$ref" ] || continue
  for p in "$build/record/$name"/pics/*.png; do
    cmp -s "$p" "$ref/$(basename "$p")" || echo "note: $name/$(basename "$p") differs between the recording and its replay"
  done
done
echo "look at the pictures in tests/replay/reference/ before committing them"
