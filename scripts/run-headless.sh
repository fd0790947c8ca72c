#!/usr/bin/env bash
# Usage: run-headless.sh SHOT PROGRAM [ARGUMENT...]
# Starts PROGRAM on a virtual X display of its own, waits for its window,
# saves a screenshot of that window to SHOT (PNG) and ends the program.
# The window is the mapped top-level window whose _NET_WM_PID is the
# program's process: no window manager runs, and the caption may be anything.
# Gives up after MOKUJI_SHOT_TIMEOUT seconds (default 30); exits 1 then.
# With MOKUJI_SHOT_KEYS (xdotool key names, e.g. "alt+h c") the keys are typed
# into that window once it shows, and the screenshot is of the window of the
# same process whose caption is MOKUJI_SHOT_TITLE.
set -euo pipefail
shot=$1
shift
timeout=${MOKUJI_SHOT_TIMEOUT:-30}
tools="Xvfb xwininfo xprop import"
[ -z "${MOKUJI_SHOT_KEYS:-}" ] || tools="$tools xdotool"
for tool in $tools; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run-headless: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
finish() {
  local status=$?
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
fail() { echo "run-headless: $*" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number when it is ready,
# so runs side by side never race for a display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
end=$((SECONDS + timeout))
until [ -s "$work/display" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  [ "$SECONDS" -lt "$end" ] || fail "Xvfb did not start within ${timeout}s"
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=xcb

"$@" &
program_pid=$!

# The largest mapped top-level window of the program's process, as
# "id widthxheight"; with an argument, only a window of that caption.
program_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $program_pid" || continue
    if [ $# -gt 0 ]; then
      xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qxF "_NET_WM_NAME(UTF8_STRING) = \"$1\"" || continue
    fi
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
      /Map State:/ { viewable = ($3 == "IsViewable") }
      /Width:/ { w = $2 } /Height:/ { h = $2 }
      END { if (viewable && w > 1 && h > 1) print id, w "x" h }'
  done | sort -t' ' -k2 -rn | head -n1
}

# Waits for program_window "$@" and sets `window`.
wait_for_window() {
  window=
  while [ -z "$window" ]; do
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid" || true; program_pid=; fail "the program ended before showing its window"; }
    [ "$SECONDS" -lt "$end" ] || fail "no window${1:+ \"$1\"} of process $program_pid within ${timeout}s"
    sleep 0.2
    window=$(program_window "$@")
  done
  # The first paint follows the mapping.
  sleep 1
}

wait_for_window
if [ -n "${MOKUJI_SHOT_KEYS:-}" ]; then
  # No window manager gives the window the keyboard: it is given it here.
  xdotool windowfocus --sync "${window%% *}"
  # shellcheck disable=SC2086 # one key name per word
  xdotool key --delay 100 $MOKUJI_SHOT_KEYS
  wait_for_window "${MOKUJI_SHOT_TITLE:?MOKUJI_SHOT_TITLE names the window the keys open}"
fi
id=${window%% *}
import -window "$id" "$shot" || fail "import could not save window $id"
echo "The window ($id, ${window#* }) saved to $shot"
