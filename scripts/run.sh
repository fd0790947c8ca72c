#!/usr/bin/env bash
# Builds MOKUJI and starts it on the bundled sample project. Without a
# display it runs under Xvfb, saves a screenshot and ends the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic qt6-translations-l10n xvfb xauth imagemagick
"$ROOT/scripts/build.sh"
BIN="$ROOT/build/src/mokuji"
SAMPLE="$ROOT/examples/sample"
# Started from the project's folder with the bare file name, so no "." in
# the folders above it can hide the extension.
cd "$SAMPLE"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN" Sample.vbp
fi
SHOT="$ROOT/build/mokuji-screenshot.png"
# A settings folder of its own with the first start's file copied in, so the
# first-start messages cannot hide the window.
export XDG_CONFIG_HOME="$ROOT/build/run-config"
mkdir -p "$XDG_CONFIG_HOME/mokuji"
if [ ! -f "$XDG_CONFIG_HOME/mokuji/mokuji.ini" ]; then
  cp "$ROOT/examples/mokuji.ini" "$XDG_CONFIG_HOME/mokuji/mokuji.ini"
fi
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" Sample.vbp & pid=$!
  sleep 3
  import -window SAMPLE.VBP "$2" 2>/dev/null || import -window root "$2"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$BIN" "$SHOT"
echo "No display: MOKUJI ran under Xvfb; screenshot of its window saved to $SHOT"
