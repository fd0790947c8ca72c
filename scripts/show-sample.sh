#!/usr/bin/env bash
# Usage: show-sample.sh PROGRAM OUT_FOLDER
# Starts the built PROGRAM on the bundled sample project. With a display it
# simply runs; without one it runs on a virtual display, saves a screenshot
# of its window to OUT_FOLDER/mokuji-screenshot.png, says where, and ends it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
program=$(realpath "$1")
out=$(realpath -m "$2")
# Started from the project's folder with the bare file name, so no "." in
# the folders above it can hide the extension.
cd "$ROOT/examples/sample"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" Sample.vbp
fi
shot="$out/mokuji-screenshot.png"
# A settings folder of its own with the first start's file copied in, so the
# first-start messages cannot hide the window.
export XDG_CONFIG_HOME="$out/run-config"
mkdir -p "$XDG_CONFIG_HOME/mokuji"
if [ ! -f "$XDG_CONFIG_HOME/mokuji/mokuji.ini" ]; then
  cp "$ROOT/examples/mokuji.ini" "$XDG_CONFIG_HOME/mokuji/mokuji.ini"
fi
rm -f "$shot"
"$ROOT/scripts/run-headless.sh" "$shot" "$program" Sample.vbp >/dev/null
echo "No display: MOKUJI ran on a virtual display (Xvfb); screenshot of its window: $shot"
