#!/usr/bin/env bash
# Builds MOKUJI (the program alone, so it shows as early as it can) and starts
# it on the bundled sample project. Without a display it runs under Xvfb,
# saves a screenshot of its window in build/ and ends the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic qt6-translations-l10n xvfb x11-utils imagemagick
TARGET=mokuji "$ROOT/scripts/build.sh"
exec "$ROOT/scripts/show-sample.sh" "$ROOT/build/src/mokuji" "$ROOT/build"
