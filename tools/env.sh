# Shared by the scripts in tools/: installing what is missing, building the
# third-party libraries once, configuring and building the project (each long
# step says first, "== ...", what it does and about how long it takes); starting
# Wine (start_wine); a private screen (start_xvfb, ensure_display) and a sound
# device that discards everything (null_audio). What tools/wine-run.sh alone
# needs stands beside it: wine-run-screen.sh and wine-run-limit.sh.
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
    what="the game, its tests and the native fuzz programs" time="about 5 minutes on two cores"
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
