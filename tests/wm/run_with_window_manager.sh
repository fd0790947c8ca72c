#!/usr/bin/env bash
# Runs a test program on a virtual X display with a small window manager, so
# the window is framed as on a desktop. Exits 77 (skipped) where either is
# missing.
set -u
program="$1"
for tool in xvfb-run twm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
# The X keyboard library hands strndup a name that is not NUL-terminated,
# which the sanitizers' strict string checks take for an overflow.
# The D-Bus library the X platform plugin opens keeps a buffer to the end.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  twm >/dev/null 2>&1 &
  sleep 1
  QT_QPA_PLATFORM=xcb "$1"
' _ "$program"
