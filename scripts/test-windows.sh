#!/usr/bin/env bash
# Builds the Windows programs and tests (scripts/build-windows.sh), runs the
# whole suite under Wine offscreen with the ANSI code page 932, then makes
# the Windows packages and checks them under Wine, and takes a screenshot of
# the window under Wine. JOBS limits the parallel jobs; MOKUJI_WERROR=1 (CI)
# makes every warning an error.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" wine64 xvfb xauth x11-utils imagemagick fonts-ipafont-gothic \
  nsis zip unzip qt6-translations-l10n clang-format
# Wine names the Linux side's files in the locale's character set: without
# a Japanese UTF-8 locale a Japanese file name cannot be made under Wine.
"$ROOT/scripts/ensure-ja-locale.sh"
START=$SECONDS
"$ROOT/scripts/build-windows.sh" ${MOKUJI_WERROR:+-DMOKUJI_WERROR=ON}
echo "Windows build: $((SECONDS - START)) s"

BUILD="$ROOT/build-windows"
# The tests' Wine prefix is made once before they start side by side.
WINEPREFIX="$(sed -n 's/^WINEPREFIX="${WINEPREFIX:-\(.*\)}"$/\1/p' "$BUILD/wine-run.sh")"
export WINEDEBUG=-all
if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wineserver -w || true
fi
START=$SECONDS
(cd "$BUILD" && LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --timeout 600 -j "${JOBS:-$(nproc)}")
echo "Windows tests under Wine: $((SECONDS - START)) s"

"$ROOT/scripts/package-windows.sh"
bash "$ROOT/tests/windows/check_packages.sh"
"$ROOT/scripts/show-sample-windows.sh" "$BUILD"
