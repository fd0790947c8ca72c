#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test suite).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic libbenchmark-dev
"$ROOT/scripts/build.sh" -DMOKUJI_BENCH=ON
QT_QPA_PLATFORM=offscreen "$ROOT/build/bench/mokuji_bench" "$@"
