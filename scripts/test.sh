#!/usr/bin/env bash
# Builds MOKUJI and its tests and runs the whole suite offscreen. JOBS limits
# the parallel jobs; MOKUJI_WERROR=1 (CI) makes every warning an error.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic qt6-translations-l10n desktop-file-utils appstream shared-mime-info \
  xdg-utils xvfb xauth twm x11-utils imagemagick xdotool dpkg-dev file lintian vim \
  universal-ctags neovim clang-format clang-tidy emacs-nox elpa-eglot vim-ale locales
# The tests run under LC_ALL=ja_JP.UTF-8.
"$ROOT/scripts/ensure-ja-locale.sh"
"$ROOT/scripts/build.sh" ${MOKUJI_WERROR:+-DMOKUJI_WERROR=ON}
cd "$ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "${JOBS:-$(nproc)}"
# The VS Code extension's tests, without VS Code: its grammar, its client
# code, the mokuji-lsp just built through its protocol stack, its package.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  "$ROOT/scripts/ensure-packages.sh" nodejs npm
fi
cd "$ROOT/editors/vscode"
npm ci --ignore-scripts --no-audit --no-fund
MOKUJI_LSP="$ROOT/build/src/mokuji-lsp" npm test
