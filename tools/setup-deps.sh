#!/usr/bin/env bash
# Cross-builds the third-party libraries the game links (libogg, Tremor, libpng,
# libjpeg with the 6b API, GoogleTest) from Debian's source packages into a
# cache folder. zlib comes ready-built from libz-mingw-w64-dev.
#
#   tools/setup-deps.sh [CACHE_DIR]      (default: <repo>/.deps)
#
# The result is CACHE_DIR/prefix (include/, lib/). A stamp file keyed by this
# script's contents makes a second run a no-op. Each long step says first what it
# does and about how long it takes (times of an ordinary 4-core machine).
#   VELLAMOR_JOBS   parallel compile jobs (default: all cores)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-${VELLAMOR_DEPS_DIR:-$repo/.deps}}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
stamp=$cache/stamp
# Keyed by the files' contents only (not their paths), so that every worktree sharing
# one cache agrees on the stamp and none rebuilds it under another's running build.
# Comments and the progress lines (say) are left out: rewording them rebuilds nothing.
want=$( (grep -vE '^[[:space:]]*(#|say )' "$0"; cat "$repo/cmake/mingw-w64-x86_64.cmake" "$repo/tools/tremor.cmake") |
  sha256sum | cut -c1-16)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -f "$prefix/lib/libpng16.a" ]; then
  exit 0
fi

say() { echo "== $*"; }
say "building the third-party libraries (libogg, Tremor, libpng, libjpeg, GoogleTest) from Debian's source into $cache: once, a few minutes"
jobs=${VELLAMOR_JOBS:-$(nproc)}
export VELLAMOR_DEPS_PREFIX=$prefix
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
src=$cache/src
build=$cache/build
rm -rf "$src" "$build" "$prefix"
mkdir -p "$src" "$build" "$prefix"

# --- sources -----------------------------------------------------------------
ensure_deb_src() {
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    . /etc/os-release
    say "adding Debian's source packages to apt's lists and updating them (under a minute)"
    cat > /etc/apt/sources.list.d/vellamor-deb-src.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq
  fi
}

# Fetches a source package and unpacks its upstream tarball as $src/<pkg>.
# Only the upstream .orig tarball is needed: a missing Debian patch tarball is
# not an error here.
fetch() {
  local pkg=$1
  local dl=$cache/download/$pkg
  mkdir -p "$dl"
  if ! ls "$dl"/*.orig.tar.* >/dev/null 2>&1; then
    say "downloading the source of $pkg (apt-get source; seconds)"
    (cd "$dl" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1) || true
  fi
  local orig
  orig=$(ls "$dl"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1 || true)
  if [ -z "$orig" ]; then
    echo "setup-deps: could not fetch the source of $pkg" >&2
    exit 1
  fi
  mkdir -p "$src/$pkg"
  tar -xf "$orig" -C "$src/$pkg" --strip-components=1
}

ensure_deb_src
for p in libogg libvorbisidec libpng1.6 libjpeg-turbo; do fetch "$p"; done

cmake_xbuild() {
  local name=$1 dir=$2; shift 2
  cmake -S "$dir" -B "$build/$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DBUILD_SHARED_LIBS=OFF "$@" >"$build/$name.log" 2>&1 \
    || { cat "$build/$name.log" >&2; exit 1; }
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1 || { tail -50 "$build/$name.log" >&2; exit 1; }
  cmake --install "$build/$name" >>"$build/$name.log" 2>&1 || { tail -50 "$build/$name.log" >&2; exit 1; }
}

# --- libogg --------------------------------------------------------------------
say "building libogg from Debian's source (about 20 seconds)"
cmake_xbuild libogg "$src/libogg" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF

# --- Tremor (integer Vorbis decoder) --------------------------------------------
cp "$repo/tools/tremor.cmake" "$src/libvorbisidec/CMakeLists.txt"
say "building Tremor, the integer Vorbis decoder, from Debian's source (about 10 seconds)"
cmake_xbuild tremor "$src/libvorbisidec"

# --- libpng (zlib from the mingw sysroot) ---------------------------------------
say "building libpng from Debian's source (under a minute)"
cmake_xbuild libpng "$src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON

# --- libjpeg with the 6b API -----------------------------------------------------
say "building libjpeg (libjpeg-turbo with the 6b API) from Debian's source (under a minute)"
cmake_xbuild libjpeg "$src/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF

# --- GoogleTest from Debian's googletest package -----------------------------------
gtest_src=/usr/src/googletest
[ -f "$gtest_src/CMakeLists.txt" ] || { echo "setup-deps: install the googletest package" >&2; exit 1; }
say "building GoogleTest from Debian's googletest package (under a minute)"
cmake_xbuild googletest "$gtest_src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=OFF

rm -rf "$src" "$build"
echo "$want" > "$stamp"
echo "setup-deps: libraries ready in $prefix"
