#!/usr/bin/env bash
# The Windows packages as a Windows user meets them, under Wine in a fresh
# prefix: the installer runs silently, the installed programs start and index
# the sample, and the silent uninstall leaves no file, shortcut or registry
# key behind. The zip holds what the programs load.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build-windows"
VERSION="$(sed -n 's/^project(mokuji VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
SETUP="$BUILD/mokuji-$VERSION-setup.exe"
ZIP="$BUILD/mokuji-$VERSION-win64.zip"
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE="$(command -v wine64)"
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER="$(command -v wineserver)"
export WINEPREFIX="$BUILD/package/wine-prefix"
export WINEDEBUG=-all
rm -rf "$WINEPREFIX"
work="$(mktemp -d)"
xvfb_pid=
finish() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
# The installed window runs with Qt's windows platform plugin, on a display
# of its own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# The zip: the three programs, Qt and the mingw runtime, the platform
# plugin, the translation, the help file and the licences; no test library.
listing="$(unzip -Z1 "$ZIP")"
for f in mokuji.exe mokuji-index.exe mokuji-lsp.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll plugins/platforms/qwindows.dll \
  translations/qtbase_ja.qm qt.conf mokuji.hlp LICENSE.txt THIRD-PARTY-NOTICES.txt LGPL-3.0.txt; do
  grep -qx "mokuji-$VERSION-win64/$f" <<<"$listing" || fail "zip lacks $f"
done
grep -qi 'Qt6Test' <<<"$listing" && fail "zip holds the test library"
pass "zip contents"

"$WINE" wineboot -i >/dev/null 2>&1 || true
"$WINE" "$SETUP" /S
"$WINESERVER" -w
LOCAL="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local"
INSTDIR="$LOCAL/Programs/MOKUJI"
[ -f "$INSTDIR/mokuji.exe" ] && pass "installed" || fail "no mokuji.exe in $INSTDIR"
find "$WINEPREFIX/drive_c/users" -iname 'MOKUJI.lnk' | grep -q . && pass "Start menu entry" ||
  fail "no Start menu entry"

reg_has() { "$WINE" reg query "$1" >/dev/null 2>&1; }
for key in 'HKCU\Software\Classes\MOKUJI.vbp\shell\open\command' \
  'HKCU\Software\Classes\.vbp\OpenWithProgids' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MOKUJI'; do
  reg_has "$key" || fail "no registry key $key"
done
pass "registry keys written"

# The installed mokuji-index indexes the sample as the build does.
tags="$(cd "$ROOT/examples/sample" && LANG=ja_JP.UTF-8 "$WINE" "$INSTDIR/mokuji-index.exe" -o - Sample.vbp)"
count="$(grep -vc '^!_TAG_' <<<"$tags" || true)"
if [ "$count" -eq 30 ] && grep -q $'^LoadAddress\tmodCommon.bas\t9;"' <<<"$tags"; then
  pass "installed mokuji-index.exe indexes the sample"
else
  fail "installed mokuji-index.exe wrote $count definitions"
fi

# The installed window starts from the installed files alone and shows its
# first start's message; then it is ended.
LANG=ja_JP.UTF-8 "$WINE" "$INSTDIR/mokuji.exe" 'Z:'"$ROOT/examples/sample/Sample.vbp" \
  >/dev/null 2>&1 &
started=$!
shown=
for _ in $(seq 60); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"mokuji.ini 作成"'; then shown=1; break; fi
  kill -0 "$started" 2>/dev/null || break
  sleep 0.5
done
if [ -n "$shown" ]; then pass "installed mokuji.exe starts"; else
  fail "installed mokuji.exe showed no window"
fi
"$WINESERVER" -k 2>/dev/null || true
wait "$started" 2>/dev/null || true

"$WINE" "$INSTDIR/uninstall.exe" /S
# It runs on from a copy of itself in the temporary folder.
sleep 1
"$WINESERVER" -w
if [ -e "$INSTDIR" ]; then fail "left behind: $(find "$INSTDIR" | head -5)"; else pass "no file left"; fi
find "$WINEPREFIX/drive_c/users" -iname 'MOKUJI.lnk' | grep -q . && fail "Start menu entry left"
for key in 'HKCU\Software\Classes\MOKUJI.vbp' 'HKCU\Software\Classes\Applications\mokuji.exe' \
  'HKCU\Software\Classes\.vbp' 'HKCU\Software\MOKUJI' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MOKUJI'; do
  reg_has "$key" && fail "registry key left: $key"
done
pass "uninstalled"
echo "$failures failed"
[ "$failures" -eq 0 ]
