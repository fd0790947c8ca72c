#!/usr/bin/env bash
# Usage: show-sample-windows.sh OUT_FOLDER
# Starts the Windows build's mokuji.exe under Wine on the bundled sample
# project, on a virtual display with Qt's windows platform plugin, saves a
# screenshot of its window to OUT_FOLDER/mokuji-windows-screenshot.png and
# ends it. The Windows directory of its Wine prefix gets the sample settings
# file, so the first-start messages cannot hide the window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-windows"
out=$(realpath -m "$1")
mkdir -p "$out"
shot="$out/mokuji-windows-screenshot.png"
export WINEPREFIX="$BUILD/shot-prefix"
export WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w || true
fi
cp "$ROOT/examples/mokuji.ini" "$WINEPREFIX/drive_c/windows/mokuji.ini"
cd "$ROOT/examples/sample"
rm -f "$shot"
MOKUJI_SHOT_TIMEOUT=${MOKUJI_SHOT_TIMEOUT:-90} \
  "$ROOT/scripts/run-headless.sh" "$shot" "$BUILD/wine-run.sh" "$BUILD/mokuji.exe" Sample.vbp >/dev/null
/usr/lib/wine/wineserver -k 2>/dev/null || true
echo "MOKUJI for Windows ran under Wine on a virtual display; screenshot of its window: $shot"
