#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once, from the source of the Debian Qt that the
# Linux build uses, into a cache folder outside the checkout, and prints its
# prefix on the last line. Kept while the source version, this script and the
# toolchain file are unchanged. MOKUJI_WINDOWS_CACHE names the cache folder
# (default ~/.cache/mokuji-windows); JOBS limits the parallel jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${MOKUJI_WINDOWS_CACHE:-${HOME:-/tmp}/.cache/mokuji-windows}"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/ensure-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64 \
  qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# The version of the host's Qt: the Windows Qt must match its tools.
VERSION="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
KEY="$(cat "$0" "$ROOT/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-16)"
PREFIX="$CACHE/qt-$VERSION-$KEY"
if [ -f "$PREFIX/.complete" ]; then
  echo "Qt for Windows: $PREFIX (cached)" >&2
  echo "$PREFIX"
  exit 0
fi

mkdir -p "$CACHE/src"
SRC_DIR="$(find "$CACHE/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
if [ -z "$SRC_DIR" ] || [ ! -f "$CACHE/src/.version-$VERSION" ]; then
  rm -rf "$CACHE/src" && mkdir -p "$CACHE/src"
  # apt needs a deb-src entry beside each deb one, with the same suites.
  if ! (cd "$CACHE/src" && apt-get source --download-only "qt6-base=$VERSION" >/dev/null 2>&1); then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      case "$f" in *mokuji-deb-src.sources) continue ;; esac
      if grep -q '^Types:.*\bdeb\b' "$f" && ! grep -q '^Types:.*deb-src' "$f"; then
        sed 's/^Types:.*/Types: deb-src/' "$f"
        echo
      fi
    done | $SUDO tee /etc/apt/sources.list.d/mokuji-deb-src.sources >/dev/null
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
        $SUDO tee /etc/apt/sources.list.d/mokuji-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
    (cd "$CACHE/src" && apt-get source --download-only "qt6-base=$VERSION")
  fi
  (cd "$CACHE/src" && dpkg-source -x ./*.dsc >/dev/null)
  touch "$CACHE/src/.version-$VERSION"
  SRC_DIR="$(find "$CACHE/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
fi

BUILD="$CACHE/build-$KEY"
rm -rf "$BUILD" "$PREFIX"
mkdir -p "$PREFIX"
# Qt's toolchain file names the one it was built with: keep that copy here.
cp "$ROOT/cmake/mingw-w64-x86_64.cmake" "$PREFIX/mingw-w64-x86_64.cmake"
MULTIARCH="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
START=$(date +%s)
cmake -S "$SRC_DIR" -B "$BUILD" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$PREFIX/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$MULTIARCH/cmake" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_opengl_dynamic=ON \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF \
  >"$CACHE/configure-$KEY.log"
cmake --build "$BUILD" --parallel "$JOBS"
cmake --install "$BUILD" >/dev/null
touch "$PREFIX/.complete"
rm -rf "$BUILD"
echo "Qt for Windows built in $(( $(date +%s) - START )) s with $JOBS jobs: $PREFIX" >&2
echo "$PREFIX"
