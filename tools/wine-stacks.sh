#!/usr/bin/env bash
# Every thread's stack of the named Windows programs running in WINEPREFIX,
# into the file OUT, from winedbg attached for the moment (it detaches at the
# end, and each program goes on):
#   tools/wine-stacks.sh OUT [--symbols DIR]... [NAME.exe[=SYMBOLS]]...
# With no NAME, every program running there but Wine's own. A NAME that runs
# more than once (one program started by several tests) has each of its
# processes in OUT, each under its own process number. Each frame in a
# program's own code is followed by its function and source line, read with
# addr2line from SYMBOLS (the program's own file, or its kept-apart debug
# information, build/debug/<name>.debug); for a program given without them, from
# the first DIR that holds <name>.debug or the program's file. A program named
# but not running is said so in OUT. Waits are bounded (winedbg is slow on a loaded
# machine); the status is 0 whatever was found, so that a caller collecting
# evidence goes on.
set -uo pipefail
out=$1
shift
dirs=()
while [ "${1:-}" = --symbols ]; do
  dirs+=("$2")
  shift 2
done
export WINEDEBUG=${WINEDEBUG:--all}
: >"$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { winepath -w "$1" 2>/dev/null || echo "Z:${1//\//\\}"; }

# "0000010c Vellamor.exe" for each process, then its threads, each on a line of
# its own after a tab.
list=$(timeout 120 wine winedbg --command "info thread" 2>/dev/null | tr -d '\r') || true
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  # Wine's own programs (the desktop, services, the debugger itself) are left out.
  mapfile -t programs < <(awk '/^[0-9a-f]/ && tolower($2) !~ /^(services|winedevice|plugplay|explorer|rpcss|svchost|conhost|winedbg|start|cmd|rundll32|wineboot|tabtip|mscorsvw)\.exe$/ {print $2}' <<<"$list" | sort -u)
fi

# stacks_of NAME WINEPID SYMBOLS: one process's threads and their stacks, onto OUT.
stacks_of() {
  local name=$1 wpid=$2 symbols=$3 threads module addresses
  threads=$(awk -v p="$wpid" '/^[0-9a-f]/ {inside = ($1 == p); next} inside {print $1}' <<<"$list")
  echo "== $name (process 0x$wpid)" >>"$out"
  sed 's/^/bt 0x/' <<<"$threads" >"$work/commands.txt"
  echo detach >>"$work/commands.txt"
  timeout 300 wine winedbg --file "$(win "$work/commands.txt")" "$((16#$wpid))" 2>&1 | tr -d '\r' >"$work/raw.txt" || true
  # winedbg names a frame's module by the program's name, lower case, without ".exe".
  module=$(tr 'A-Z' 'a-z' <<<"${name%.*}")
  addresses=$(tr 'A-Z' 'a-z' <"$work/raw.txt" | sed -n "s/.* 0x\([0-9a-f]*\) in $module (+0x[0-9a-f]*).*/0x\1/p" | sort -u)
  : >"$work/names.txt"
  if [ -n "$addresses" ] && [ -n "$symbols" ] && [ -f "$symbols" ] && command -v x86_64-w64-mingw32-addr2line >/dev/null; then
    # A frame's address is where its call returns to: the call itself is the
    # byte before. After each address its function and source line, then those
    # it was inlined in; the names file is keyed by the frame's own address.
    # shellcheck disable=SC2046
    x86_64-w64-mingw32-addr2line -a -f -C -i -e "$symbols" $(for a in $addresses; do printf '0x%x ' $((a - 1)); done) |
      awk -v frames="$(echo $addresses)" '
      BEGIN {split(frames, frame, " ")}
      /^0x/ {if (a != "") print a "\t" s; a = frame[++k]; sub(/^0x0*/, "", a); s = ""; i = 0; next}
      {if (i++ % 2 == 0) f = $0; else s = s (s == "" ? "" : ", inlined in ") f " at " $0}
      END {if (a != "") print a "\t" s}' >"$work/names.txt"
  fi
  # Each "Backtrace:" gets its thread's id; each frame of the program its name
  # (the names file may be empty, so it is told apart by its name).
  awk -F'\t' -v threads="$(echo $threads)" -v module="$module" 'FILENAME == ARGV[1] {name[$1] = $2; next}
    !started {n = split(threads, tid, " "); started = 1}
    /^Backtrace:/ && k < n {print "\nThread 0x" tid[++k] ":"; next}
    {print; line = tolower($0)
     if (match(line, " 0x[0-9a-f]+ in " module " ")) {
       a = substr(line, RSTART + 3, RLENGTH - 3); sub(/ .*/, "", a); sub(/^0*/, "", a)
       if (a in name) print "        = " name[a]}}' "$work/names.txt" "$work/raw.txt" >>"$out"
}

for wanted in "${programs[@]}"; do
  name=${wanted%%=*}
  symbols=
  if [ "$name" != "$wanted" ]; then
    symbols=${wanted#*=}
  else
    for dir in "${dirs[@]}"; do
      for file in "$dir/${name%.*}.debug" "$dir/$name"; do
        [ -z "$symbols" ] && [ -f "$file" ] && symbols=$file
      done
    done
  fi
  wpids=$(awk -v n="$name" '/^[0-9a-f]/ && tolower($2) == tolower(n) {print $1}' <<<"$list")
  if [ -z "$wpids" ]; then
    echo "== $name: not running" >>"$out"
    continue
  fi
  for wpid in $wpids; do
    stacks_of "$name" "$wpid" "$symbols"
  done
done
exit 0
