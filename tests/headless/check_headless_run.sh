#!/usr/bin/env bash
# Usage: check_headless_run.sh PROGRAM SHOT_COLOURS
# The run script's branch without a display, on the built program: it must end
# by itself, say where the screenshot is, and the screenshot must be the
# program's window in the colours of the sample settings. Exits 77 (skipped)
# where the virtual display or its tools are missing.
set -euo pipefail
program=$1
shot_colours=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xwininfo xprop import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
# As for the window-manager test: the X keyboard library's strndup trips the
# sanitizers' strict string checks.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 \
  bash "$source/scripts/show-sample.sh" "$program" "$out" >"$out/log" 2>&1 || status=$?
cat "$out/log"
[ "$status" -eq 0 ] || { echo "FAIL: the headless run ended with status $status (124: it hung)"; exit 1; }
shot=$out/mokuji-screenshot.png
grep -qF "$shot" "$out/log" || { echo "FAIL: the run does not say where the screenshot is"; exit 1; }
# Every process the run started (the program, Xvfb) has ended: none still
# has the run's settings folder in its environment.
left=$(grep -lzxF "XDG_CONFIG_HOME=$out/run-config" /proc/[0-9]*/environ 2>/dev/null || true)
[ -z "$left" ] || { echo "FAIL: still running: $left"; exit 1; }
# The sample settings (examples/mokuji.ini): 1= window back colour white,
# 2= the form list's title row FFFFC0, 4= the form list 8080FF.
"$shot_colours" "$shot" 1024x768 FFFFFF:20000 FFFFC0:800 8080FF:5000 \
  || { echo "FAIL: $shot is not MOKUJI's window in its colours"; exit 1; }
echo "headless run: all checks passed"
