#!/usr/bin/env bash
# Makes the VS Code extension, build/mokuji-vscode-<version>.vsix: one
# package for Linux and Windows (x64), holding both platforms' mokuji-lsp
# and mokuji-index; the extension picks its platform's at start. Builds the
# Linux programs (build/) and the Windows ones (build-windows/) first, then
# checks the package. MOKUJI_LINUX_BUILD / MOKUJI_WINDOWS_BUILD name other
# build folders whose programs are already built.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
EXT="$ROOT/editors/vscode"
LINUX_BUILD="${MOKUJI_LINUX_BUILD:-$ROOT/build}"
WINDOWS_BUILD="${MOKUJI_WINDOWS_BUILD:-$ROOT/build-windows}"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  "$ROOT/scripts/ensure-packages.sh" nodejs npm
fi
"$ROOT/scripts/ensure-packages.sh" binutils binutils-mingw-w64-x86-64

if [ -z "${MOKUJI_LINUX_BUILD:-}" ]; then
  TARGET=mokuji-lsp "$ROOT/scripts/build.sh"
  TARGET=mokuji-index "$ROOT/scripts/build.sh"
fi
if [ -z "${MOKUJI_WINDOWS_BUILD:-}" ]; then
  TARGET="mokuji-lsp mokuji-index" "$ROOT/scripts/build-windows.sh"
fi
QT="$("$ROOT/scripts/windows-qt.sh" 2>/dev/null | tail -n1)"
VERSION="$(sed -n 's/^project(mokuji VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
OUT="$ROOT/build/mokuji-vscode-$VERSION.vsix"

STAGE="$(mktemp -d)"
trap 'rm -rf "$STAGE"' EXIT
mkdir -p "$STAGE/linux-x64" "$STAGE/win32-x64"
for program in mokuji-lsp mokuji-index; do
  cp "$LINUX_BUILD/src/$program" "$STAGE/linux-x64/"
  strip --strip-debug "$STAGE/linux-x64/$program"
  cp "$WINDOWS_BUILD/$program.exe" "$STAGE/win32-x64/"
done

# The DLLs a Windows program imports, and what they import in turn; the
# system's own DLLs are in none of these folders.
CXX=x86_64-w64-mingw32-g++-posix
RUNTIME_DIRS=("$QT/bin" "$(dirname "$($CXX -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$($CXX -print-file-name=libwinpthread-1.dll)")")
copy_imports() {
  local name dll dir
  for name in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$STAGE/win32-x64/$name" ] && continue
    for dir in "${RUNTIME_DIRS[@]}"; do
      dll="$(find "$dir" -maxdepth 1 -iname "$name" | head -n1)"
      if [ -n "$dll" ]; then
        cp "$dll" "$STAGE/win32-x64/$name"
        copy_imports "$dll"
        break
      fi
    done
  done
}
for program in mokuji-lsp mokuji-index; do
  copy_imports "$STAGE/win32-x64/$program.exe"
done
find "$STAGE/win32-x64" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +

cd "$EXT"
npm ci --ignore-scripts --no-audit --no-fund
npm run build
mkdir -p "$(dirname "$OUT")"
node scripts/stage.mjs "$OUT" --linux "$STAGE/linux-x64" --win32 "$STAGE/win32-x64"
# The package read back: the manifest, the grammar, the bundle, both servers.
MOKUJI_VSIX="$OUT" MOKUJI_LSP="$LINUX_BUILD/src/mokuji-lsp" node --test out/test/package.test.js
echo "Wrote $OUT"
