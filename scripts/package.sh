#!/usr/bin/env bash
# Builds MOKUJI and its Debian package build/mokuji_<version>_<arch>.deb
# (install it with: apt install ./build/mokuji_*.deb).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# dpkg-dev and file: CPack's dependency scan runs dpkg-shlibdeps on what `file` calls ELF.
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  dpkg-dev file
"$ROOT/scripts/build.sh"
cd "$ROOT/build"
rm -f mokuji_*.deb
cpack -G DEB
ls -l "$ROOT"/build/mokuji_*.deb
# Debian's own check of the package, where it is installed (scripts/test.sh installs it).
if command -v lintian >/dev/null 2>&1; then
  lintian "$ROOT"/build/mokuji_*.deb
fi
