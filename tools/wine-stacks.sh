#!/usr/bin/env bash
# Every thread's stack of Windows programs running in WINEPREFIX, into the file
# OUT, from winedbg attached for the moment (it detaches at the end, and each
# program goes on):
#   tools/wine-stacks.sh OUT [--within SECONDS] [--symbols DIR]... [PID | NAME.exe[=SYMBOLS]]...
# The one place that takes and names stacks: tools/stall-evidence.sh runs it
# for a test program at its limit and for the hour-long run's game standing
# still, the evidence of a failed window test for each program the test
# started (tests/support/ProgramStacks.h).
#
# A PID (decimal, as Windows numbers processes) is that one process; a NAME is
# every process of that name (one program started by several tests has each of
# its processes in OUT, each under its own number); with neither, every program
# running there but Wine's own. A program asked for but not running is said so
# in OUT.
#
# Each frame in one of our modules is followed by its function and source line,
# then those it was inlined in ("        = WinMain at game/shell/WinMain.cpp:31"),
# read with addr2line. A module is ours when a DIR holds its file (NAME.exe,
# NAME.dll) or its kept-apart debug information (NAME.debug, as build/debug
# holds it): its own file when that carries debug information, else the .debug
# file; for the program NAME itself, SYMBOLS when given. Source files under this
# repository are named from its folder.
#
# Every wait is bounded (winedbg is slow on a loaded machine), and all of them
# together by --within: a step that would outlast it is cut short, and what
# was not taken is said in OUT. The status is 0 whatever was found, so that a
# caller collecting evidence goes on.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$1
shift
dirs=()
within=
while :; do
  case ${1:-} in
  --symbols) dirs+=("$2") ;;
  --within) within=$2 ;;
  *) break ;;
  esac
  shift 2
done
export WINEDEBUG=${WINEDEBUG:--all}
: >"$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { winepath -w "$1" 2>/dev/null || echo "Z:${1//\//\\}"; }
started=$(date +%s)

# bounded SECONDS: how long the next step may take, SECONDS or what is left of
# --within, whichever is less (0 or less: nothing is left).
bounded() {
  local left
  [ -z "$within" ] && echo "$1" && return
  left=$((started + within - $(date +%s)))
  [ "$left" -lt "$1" ] && echo "$left" || echo "$1"
}

# The file addr2line reads for a module (winedbg's name for it: the file's name
# in lower case, without its extension), or nothing when it is not ours.
symbols_for() {
  local module=$1 dir file debug=
  for dir in "${dirs[@]}"; do
    while IFS= read -r file; do
      case ${file,,} in
      *.debug) [ -z "$debug" ] && debug=$file ;;
      *)
        if x86_64-w64-mingw32-objdump -h "$file" 2>/dev/null | grep -q ' \.debug_info '; then
          echo "$file"
          return
        fi
        ;;
      esac
    done < <(find "$dir" -maxdepth 1 -type f \( -iname "$module.exe" -o -iname "$module.dll" \
      -o -iname "$module.debug" \) 2>/dev/null | sort)
  done
  echo "$debug"
}

# "0000010c Vellamor.exe" for each process, then its threads, each on a line of
# its own after a tab. (The numbers are compared as text: awk takes "000000e4"
# for the number 0e4.)
list=
seconds=$(bounded 120)
if [ "$seconds" -gt 0 ]; then
  list=$(timeout "$seconds" wine winedbg --command "info thread" 2>/dev/null | tr -d '\r') || true
fi
[ -n "$list" ] || echo "== the debugger listed no processes (within $seconds s)" >>"$out"

# stacks_of NAME WINEPID [SYMBOLS]: one process's threads and their stacks,
# onto OUT, with the frames of our modules named.
stacks_of() {
  local name=$1 wpid=$2 own_symbols=${3:-} threads own module symbols addresses seconds
  threads=$(awk -v p="$wpid" '/^[0-9a-f]/ {inside = ($1 "" == p ""); next} inside {print $1}' <<<"$list")
  echo "== $name (process 0x$wpid)" >>"$out"
  seconds=$(bounded 300)
  if [ "$seconds" -le 0 ]; then
    echo "no time was left for its stacks" >>"$out"
    return
  fi
  sed 's/^/bt 0x/' <<<"$threads" >"$work/commands.txt"
  echo detach >>"$work/commands.txt"
  # The debugger cannot walk out of a system call on the Unix side: a thread
  # caught there shows one frame in a .so library and nothing of ours. The
  # first thread is the program's main one, the one a stall is read from: when
  # it was caught there the stacks are taken again a moment later (twice at
  # most); a thread that stays there keeps its one frame.
  local try
  for try in 1 2 3; do
    timeout "$seconds" wine winedbg --file "$(win "$work/commands.txt")" "$((16#$wpid))" 2>&1 | tr -d '\r' \
      >"$work/raw.txt" || true
    awk '/^Backtrace:/ {k++} k == 1 && /^(=>| ) *[0-9]+ / {n++; if (n == 1 && $0 ~ / in [^ ]+\.so[.0-9]* /) unix = 1}
      END {exit !(unix && n == 1)}' "$work/raw.txt" || break
    seconds=$(bounded 300)
    [ "$try" -lt 3 ] && [ "$seconds" -gt 1 ] || break
    sleep 1
  done
  # Frames in a module without names of its own: " 0x0000014000160d in vellamor (+0x160d)".
  tr 'A-Z' 'a-z' <"$work/raw.txt" | sed -n 's/.* 0x\([0-9a-f]*\) in \([^ ]*\) (+0x[0-9a-f]*).*/\2 0x\1/p' |
    sort -u >"$work/frames.txt"
  own=$(tr 'A-Z' 'a-z' <<<"${name%.*}")
  : >"$work/names.txt"
  command -v x86_64-w64-mingw32-addr2line >/dev/null || return 0
  for module in $(cut -d' ' -f1 "$work/frames.txt" | sort -u); do
    symbols=
    [ "$module" = "$own" ] && symbols=$own_symbols
    [ -n "$symbols" ] || symbols=$(symbols_for "$module")
    [ -n "$symbols" ] && [ -f "$symbols" ] || continue
    seconds=$(bounded 60)
    [ "$seconds" -gt 0 ] || break
    addresses=$(awk -v m="$module" '$1 "" == m "" {print $2}' "$work/frames.txt")
    # A frame's address is where its call returns to: the call itself is the
    # byte before. After each address its function and source line, then those
    # it was inlined in; the names are keyed by the module and the frame's own
    # address.
    # shellcheck disable=SC2046
    timeout "$seconds" x86_64-w64-mingw32-addr2line -a -f -C -i -e "$symbols" \
      $(for a in $addresses; do printf '0x%x ' $((a - 1)); done) 2>/dev/null |
      awk -v frames="$(echo $addresses)" -v module="$module" -v repo="$repo/" '
      BEGIN {split(frames, frame, " ")}
      function flush() {if (a != "" && s != "") print module ":" a "\t" s}
      /^0x/ {flush(); a = frame[++k]; sub(/^0x0*/, "", a); s = ""; i = 0; next}
      {if (i++ % 2 == 0) {f = $0; next}
       if (index($0, repo) == 1) $0 = substr($0, length(repo) + 1)
       if (f !~ /^\?\?/) s = s (s == "" ? "" : ", inlined in ") f " at " $0}
      END {flush()}' >>"$work/names.txt"
  done
  # Each "Backtrace:" gets its thread's id; each frame of our modules its name
  # (the names file may be empty, so it is told apart by its name).
  awk -F'\t' -v threads="$(echo $threads)" 'FILENAME == ARGV[1] {name[$1] = $2; next}
    !started {n = split(threads, tid, " "); started = 1}
    /^Backtrace:/ && k < n {print "\nThread 0x" tid[++k] ":"; next}
    {print; line = tolower($0)
     if (match(line, / 0x[0-9a-f]+ in [^ ]+ \(\+0x/)) {
       split(substr(line, RSTART + 1, RLENGTH - 1), part, " ")
       a = part[1]; sub(/^0x0*/, "", a)
       if ((part[3] ":" a) in name) print "        = " name[part[3] ":" a]}}' \
    "$work/names.txt" "$work/raw.txt" >>"$out"
}

wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then
  # Wine's own programs (the desktop, services, the debugger itself) are left out.
  mapfile -t wanted < <(awk '/^[0-9a-f]/ && tolower($2) !~ /^(services|winedevice|plugplay|explorer|rpcss|svchost|conhost|winedbg|start|cmd|rundll32|wineboot|tabtip|mscorsvw)\.exe$/ {print $2}' <<<"$list" | sort -u)
fi
for item in "${wanted[@]}"; do
  if [[ $item =~ ^[0-9]+$ ]]; then
    wpid=$(printf '%08x' "$item")
    name=$(awk -v p="$wpid" '/^[0-9a-f]/ && $1 "" == p "" {print $2}' <<<"$list")
    if [ -z "$name" ]; then
      echo "== process $item: not running" >>"$out"
    else
      stacks_of "$name" "$wpid"
    fi
    continue
  fi
  name=${item%%=*}
  symbols=
  [ "$name" != "$item" ] && symbols=${item#*=}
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
