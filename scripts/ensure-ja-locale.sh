#!/usr/bin/env bash
# Makes the Japanese UTF-8 locale the tests run under (LC_ALL=ja_JP.UTF-8)
# where the machine does not have it yet. Under Wine it is what makes the
# ANSI code page 932 and lets a Japanese file name be made at all.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  "$ROOT/scripts/ensure-packages.sh" locales
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i ja_JP -c -f UTF-8 -A /usr/share/locale/locale.alias ja_JP.UTF-8
fi
