#!/usr/bin/env bash
# Builds MOKUJI and starts it on the bundled sample project. Without a
# display it runs under Xvfb, saves a screenshot and ends the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev qt6-qpa-plugins cmake ninja-build g++ \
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
# A settings folder of its own, so the first-start messages cannot hide the window.
export XDG_CONFIG_HOME="$ROOT/build/run-config"
mkdir -p "$XDG_CONFIG_HOME/mokuji"
if [ ! -f "$XDG_CONFIG_HOME/mokuji/mokuji.ini" ]; then
  printf '%s\r\n' '' '[vb]' 'vb_path=' 'vb_option=' '' '[editor]' 'editor=' 'option=' '' \
    '[Color]' '1=16777215' '2=12648447' '3=0' '4=16744576' '5=16777215' '6=16777152' '7=0' \
    '8=0' '9=65535' '10=16761087' '11=-2147483630' '12=16777215' '13=0' '' \
    > "$XDG_CONFIG_HOME/mokuji/mokuji.ini"
fi
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" Sample.vbp & pid=$!
  sleep 3
  import -window SAMPLE.VBP "$2" 2>/dev/null || import -window root "$2"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$BIN" "$SHOT"
echo "No display: MOKUJI ran under Xvfb; screenshot of its window saved to $SHOT"
