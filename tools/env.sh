# Shared by the scripts in tools/: installing what is missing, building the
# third-party libraries once, configuring and building the project (each long
# step says first, "== ...", what it does and about how long it takes); starting
# Wine (start_wine); a private screen (start_xvfb), and a test's own screen and
# prefix (start_own_screen); a test's limit (share_clock) and what a program
# still running at it shows (keep_limit_evidence).
#   VELLAMOR_BUILD   build folder (default <repo>/build)
#   VELLAMOR_JOBS    parallel jobs (default: all cores)
#   VELLAMOR_TARGETS build only these CMake targets (default: all)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELLAMOR_BUILD:-$repo/build}
jobs=${VELLAMOR_JOBS:-$(nproc)}

install_packages() {
  local missing=()
  local p
  for p in $(grep -v '^#' "$repo/tools/packages.txt"); do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== missing Debian packages: ${missing[*]}"
    echo "== updating apt's package lists (under a minute)"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    echo "== installing ${#missing[@]} packages with apt-get (a few minutes on a fresh machine," \
      "most of it downloading; apt prints nothing meanwhile)"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# build_project [WHAT TIME]: builds VELLAMOR_TARGETS (default: everything), saying
# first what it builds (WHAT, else the targets) and about how long the first build
# of it takes (TIME).
build_project() {
  local what=${1:-} time=${2:-}
  if [ -z "$what" ] && [ -n "${VELLAMOR_TARGETS:-}" ]; then
    what="the targets $VELLAMOR_TARGETS"
  elif [ -z "$what" ]; then
    what="the game, its tests and the native fuzz programs" time="about 15 minutes with 4 jobs"
  fi
  "$repo/tools/setup-deps.sh"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "== configuring the build in $build with CMake (under a minute, once)"
    cmake -S "$repo" -B "$build" -G "Unix Makefiles" \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
      -DVELLAMOR_DEPS_PREFIX="${VELLAMOR_DEPS_DIR:-$repo/.deps}/prefix" >/dev/null
  fi
  local t targets=()
  for t in ${VELLAMOR_TARGETS:-}; do targets+=(--target "$t"); done
  if [ -n "$time" ]; then
    echo "== building $what with $jobs jobs (the first time $time; later only what changed)"
  else
    echo "== building $what with $jobs jobs (what changed since their last build)"
  fi
  cmake --build "$build" -j "$jobs" "${targets[@]}" -- --no-print-directory
}

# Starts a private Xvfb (1024 x 768 x 24) on the first free display number:
# sets DISPLAY, xvfb_pid and xvfb_log (the caller stops it and removes the
# log). Its output goes to that file, not to the caller's output, so that it
# holds no test runner's pipe; a screen that ends early says why there.
start_xvfb() {
  local fifo num
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  xvfb_log=$(mktemp /tmp/xvfb-XXXXXX.log)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" </dev/null >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  read -r num <"$fifo" || num=
  rm -f "$fifo"
  if [ -z "$num" ]; then
    echo "Xvfb did not start: $(tail -n 5 "$xvfb_log")" >&2
    return 1
  fi
  export DISPLAY=":$num"
}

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

# Starts Xvfb when there is no display; stopped on exit.
ensure_display() {
  if [ -z "${DISPLAY:-}" ]; then
    start_xvfb
    trap 'kill $xvfb_pid 2>/dev/null; rm -f "$xvfb_log"' EXIT
  fi
}

# An ALSA set-up whose default device discards everything, for this run only,
# so that DirectSound under Wine has a device on machines without sound.
null_audio() {
  mkdir -p "$build"
  cat >"$build/alsa-null.conf" <<'CONF'
pcm.!default { type null }
ctl.!default { type null }
CONF
  export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$build/alsa-null.conf"
}

# start_wine [--play] PREFIX: Wine as every script that runs our programs starts
# it. PREFIX is made once (tools/wine-prefix.sh: a tests' prefix, or with --play
# one for playing) and exported as WINEPREFIX, with WINEDEBUG (default -all,
# Wine's messages off: a caller that keeps some sets it first, as
# tools/wine-run.sh does for the tests' diagnoses) and WINEDLLOVERRIDES (no
# installer for Mono or Gecko, no menu entries written on the machine). A
# tests' prefix then gets its Wine server and system processes, started with
# their output detached (a test runner waits for every holder of its output
# pipe to exit) and kept 30 s after the last program, so that the programs
# started one after the other share them. A prefix for playing gets them from
# the game itself: they end a few seconds after it (wineserver -w waits for that).
start_wine() {
  local play=()
  if [ "$1" = --play ]; then
    play=(--play)
    shift
  fi
  "$repo/tools/wine-prefix.sh" "${play[@]}" "$1"
  WINEPREFIX=$(realpath -m "$1")
  export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
  if [ ${#play[@]} -eq 0 ]; then
    wineserver -p 30 </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
}

# The machine's load, the one-minute average in hundredths (VELLAMOR_LOADAVG
# names another file to read it from than /proc/loadavg: the self-test's
# made-up load). In a container it is the whole host's.
machine_load() {
  local load
  read -r load _ <"${VELLAMOR_LOADAVG:-/proc/loadavg}"
  load=${load/./}
  echo $((10#$load))
}

# share_clock SECONDS [LATEST]: ends once the machine could have given a
# program that many seconds, or at LATEST (seconds since 1970) whatever the
# load says. A limit is there to find a program that stopped, not to time one
# that runs: on a machine with more work than cores (other test runs, a build
# beside this one) every program gets cores/load of a core, and a second then
# counts as that much. On a machine with cores to spare it is a plain wait. The
# load is the whole machine's (machine_load): with fewer cores than that to
# this run, the limit only comes later, and on a busy host it would come after
# anything else gave up; LATEST keeps it before that.
share_clock() {
  local wanted=$(($1 * 1000)) latest=${2:-} used=0 cores load share
  cores=$(nproc)
  while [ $used -lt $wanted ]; do
    [ -n "$latest" ] && [ "$(date +%s)" -ge "$latest" ] && return 0
    sleep 2
    load=$(machine_load)
    share=1000
    [ $load -gt $((cores * 100)) ] && share=$((cores * 100 * 1000 / load))
    used=$((used + 2 * share))
  done
}

# How long keep_limit_evidence takes at most, in seconds: a caller with a limit
# of its own stops the program that long before it.
limit_evidence_seconds=300

# seconds_before DEADLINE SECONDS: SECONDS, or when less what is left before
# DEADLINE (seconds since 1970; empty: none), at least 1.
seconds_before() {
  local rest
  [ -z "$1" ] && echo "$2" && return
  rest=$(($1 - $(date +%s)))
  [ $rest -lt "$2" ] && echo $((rest > 1 ? rest : 1)) || echo "$2"
}

# keep_limit_evidence FOLDER DEADLINE WHY OUTPUT DEBUG PROGRAM [SHARED]: what a
# program of WINEPREFIX that still runs at its limit shows now, into the new
# folder FOLDER:
#   output.txt   OUTPUT, what it printed so far
#   load.txt     WHY, the machine's load and its busiest processes
#   threads.txt  every thread of the prefix's Wine processes and its server as
#                Linux sees them (tools/unix-threads.sh), taken first: it also
#                tells what waits when the debugger cannot attach
#   screen.png   the whole screen (DISPLAY), or screen.txt saying why not
#   stacks.txt   every thread's stack of each program running in the prefix
#                (tools/wine-stacks.sh), our frames named from the program's
#                folder and DEBUG; with SHARED=1 (a prefix that also holds
#                other tests' programs, which a debugger attached for the
#                moment would stall) only those of PROGRAM's name
# Every step is bounded, all of them within limit_evidence_seconds, and ends by
# DEADLINE (seconds since 1970; empty: none).
keep_limit_evidence() {
  local folder=$1 deadline=$2 why=$3 output=$4 debug=$5 program=$6 shared=${7:-0} named=()
  mkdir -p "$folder"
  cp "$output" "$folder/output.txt"
  {
    echo "$why"
    echo "load: $(cat "${VELLAMOR_LOADAVG:-/proc/loadavg}")"
    echo
    ps -eo pid,pcpu,cputimes,etimes,rss,args --sort=-pcpu 2>/dev/null | head -n 40
  } >"$folder/load.txt"
  timeout "$(seconds_before "$deadline" 30)" "$repo/tools/unix-threads.sh" "$WINEPREFIX" "$folder/threads.txt"
  if [ -n "${DISPLAY:-}" ]; then
    timeout "$(seconds_before "$deadline" 30)" /usr/bin/python3 -c \
      "from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('$folder/screen.png')" \
      >/dev/null 2>&1 || echo "no picture of the screen $DISPLAY" >"$folder/screen.txt"
  fi
  [ "$shared" = 1 ] && named=("$(basename "$program")")
  "$repo/tools/wine-stacks.sh" "$folder/stacks.txt" --within "$(seconds_before "$deadline" 230)" \
    --symbols "$(dirname "$(realpath -m "$program")")" --symbols "$debug" "${named[@]}" >/dev/null 2>&1
}
