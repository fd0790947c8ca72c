#!/usr/bin/env bash
# Builds MOKUJI and its tests with the address and undefined-behaviour
# sanitizers in build-asan/ and runs the whole suite there offscreen; any
# sanitizer report fails the run. JOBS limits the parallel jobs;
# MOKUJI_WERROR=1 (CI) makes every warning an error.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic qt6-translations-l10n vim universal-ctags neovim
BUILD="$ROOT/build-asan"
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
OPTIONS=(${MOKUJI_WERROR:+-DMOKUJI_WERROR=ON})
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$FLAGS" "${OPTIONS[@]}"
elif [ ${#OPTIONS[@]} -gt 0 ]; then
  cmake "$BUILD" "${OPTIONS[@]}"
fi
cmake --build "$BUILD" --parallel "${JOBS:-$(nproc)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}"
