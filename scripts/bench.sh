#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test suite), then prints the
# table of rows and writes it to build/bench-results.json. Extra arguments go
# to the benchmark program (for instance --benchmark_filter=row/).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins cmake ninja-build g++ \
  fonts-ipafont-gothic libbenchmark-dev python3 universal-ctags xvfb libxtst-dev libx11-dev libxcb1-dev
"$ROOT/scripts/build.sh" -DMOKUJI_BENCH=ON
# ctags is the anchor of the whole-process and mokuji-index rows.
export MOKUJI_CTAGS="${MOKUJI_CTAGS:-$(command -v ctags || true)}"
QT_QPA_PLATFORM=offscreen "$ROOT/build/bench/mokuji_bench" \
  --benchmark_out="$ROOT/build/bench-raw.json" --benchmark_out_format=json "$@"
"$ROOT/build/bench/mokuji_bench_index" \
  --benchmark_out="$ROOT/build/bench-index-raw.json" --benchmark_out_format=json "$@"
"$ROOT/build/bench/mokuji_bench_lsp" \
  --benchmark_out="$ROOT/build/bench-lsp-raw.json" --benchmark_out_format=json "$@"
echo
python3 "$ROOT/scripts/bench_table.py" "$ROOT/build/bench-results.json" \
  "$ROOT/build/bench-raw.json" "$ROOT/build/bench-index-raw.json" \
  "$ROOT/build/bench-lsp-raw.json"
