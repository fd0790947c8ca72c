#!/usr/bin/env bash
# Builds the Windows programs and their tests into build-windows/ with
# mingw-w64, against the Qt that scripts/windows-qt.sh builds once. Extra
# arguments go to the configure step; TARGET builds that target alone, JOBS
# limits the parallel jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-windows"
"$ROOT/scripts/ensure-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64 wine64 \
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools cmake ninja-build dpkg-dev file \
  fonts-ipafont-gothic
QT="$("$ROOT/scripts/windows-qt.sh" | tail -n1)"
# Qt's own Japanese texts, where the Windows Qt looks for its translations.
"$ROOT/scripts/ensure-packages.sh" qt6-translations-l10n
mkdir -p "$QT/translations"
cp -u /usr/share/qt6/translations/qtbase_ja.qm "$QT/translations/"
if [ ! -f "$BUILD/CMakeCache.txt" ] || ! grep -q "^MOKUJI_WINDOWS_QT:PATH=$QT\$" "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$QT/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DMOKUJI_WINDOWS_QT:PATH="$QT" "$@"
elif [ $# -gt 0 ]; then
  cmake "$BUILD" "$@"
fi
# TARGET may name several targets, separated by blanks.
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel ${JOBS:-} ${TARGET:+--target $TARGET}
