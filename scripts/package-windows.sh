#!/usr/bin/env bash
# Makes the Windows packages in build-windows/: a portable zip of the three
# programs with the DLLs and plugins they load, and a per-user NSIS
# installer. Builds the programs first (scripts/build-windows.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-windows"
"$ROOT/scripts/ensure-packages.sh" nsis zip binutils-mingw-w64-x86-64
TARGET="mokuji mokuji-index mokuji-lsp" "$ROOT/scripts/build-windows.sh"
QT="$("$ROOT/scripts/windows-qt.sh" 2>/dev/null | tail -n1)"
CACHE="$(dirname "$QT")"
VERSION="$(sed -n 's/^project(mokuji VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
NAME="mokuji-$VERSION-win64"
STAGE="$BUILD/package/$NAME"
CXX=x86_64-w64-mingw32-g++-posix
RUNTIME_DIRS=("$QT/bin" "$(dirname "$($CXX -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$($CXX -print-file-name=libwinpthread-1.dll)")")

rm -rf "$BUILD/package"
mkdir -p "$STAGE/plugins/platforms" "$STAGE/translations"

# Copies a DLL that a program or DLL imports, and what it imports in turn;
# the system's own DLLs are not among the folders looked in.
copy_imports() {
  local name dll dir
  for name in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$STAGE/$name" ] && continue
    for dir in "${RUNTIME_DIRS[@]}"; do
      dll="$(find "$dir" -maxdepth 1 -iname "$name" | head -n1)"
      if [ -n "$dll" ]; then
        cp "$dll" "$STAGE/$name"
        copy_imports "$dll"
        break
      fi
    done
  done
}

for program in mokuji mokuji-index mokuji-lsp; do
  cp "$BUILD/$program.exe" "$STAGE/"
  x86_64-w64-mingw32-strip --strip-debug "$STAGE/$program.exe"
  copy_imports "$STAGE/$program.exe"
done
cp "$QT/plugins/platforms/qwindows.dll" "$STAGE/plugins/platforms/"
copy_imports "$STAGE/plugins/platforms/qwindows.dll"
cp "$QT/translations/qtbase_ja.qm" "$STAGE/translations/"
find "$STAGE" -iname '*.dll' -exec x86_64-w64-mingw32-strip --strip-debug {} +
# Qt looks for its plugins and translations beside the programs.
printf '[Paths]\r\nPrefix = .\r\n' >"$STAGE/qt.conf"
cp "$ROOT/data/mokuji.hlp" "$STAGE/"
cp "$ROOT/data/windows/mokuji.ico" "$STAGE/"
to_crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
to_crlf "$ROOT/LICENSE" "$STAGE/LICENSE.txt"
to_crlf "$ROOT/data/windows/THIRD-PARTY-NOTICES.txt" "$STAGE/THIRD-PARTY-NOTICES.txt"
QT_LICENSES="$(find "$CACHE/src" -maxdepth 2 -type d -name LICENSES | head -n1)"
to_crlf "$QT_LICENSES/LGPL-3.0-only.txt" "$STAGE/LGPL-3.0.txt"
to_crlf "$QT_LICENSES/GPL-3.0-only.txt" "$STAGE/GPL-3.0.txt"

(cd "$BUILD/package" && rm -f "../$NAME.zip" && zip -qr "../$NAME.zip" "$NAME")

# The uninstaller's list: every file put in, then the folders, deepest first.
FILES="$BUILD/package/files.nsh"
(
  cd "$STAGE"
  find . -type f | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|'
) >"$FILES"
makensis -V2 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DFILES="$FILES" \
  -DOUTFILE="$BUILD/mokuji-$VERSION-setup.exe" "$ROOT/data/windows/mokuji.nsi"
echo "Wrote $BUILD/$NAME.zip and $BUILD/mokuji-$VERSION-setup.exe"
