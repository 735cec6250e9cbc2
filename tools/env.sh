# Shared by tools/test.sh and tools/run.sh: installs what is missing, builds the
# third-party libraries once, configures and builds the project. Each long step
# says first ("== ...") what it does and about how long it takes.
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
