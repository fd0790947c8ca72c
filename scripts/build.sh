#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/. Extra arguments go
# to the configure step; TARGET builds that target alone, JOBS limits the
# parallel jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake "$BUILD" "$@"
fi
cmake --build "$BUILD" --parallel ${JOBS:-} ${TARGET:+--target "$TARGET"}
