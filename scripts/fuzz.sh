#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and fuzzes
# each for the given number of minutes (default 1; 0 only runs the corpus),
# starting from its seed corpus. New inputs collect in build-fuzz/corpus/;
# a finding stops the run and leaves its input in build-fuzz/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MINUTES="${1:-1}"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools cmake ninja-build clang libclang-rt-14-dev
BUILD="$ROOT/build-fuzz"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOKUJI_FUZZ=ON -DBUILD_TESTING=ON
fi
TARGETS=(fuzz_indexer fuzz_lines fuzz_lsp fuzz_project fuzz_references fuzz_settings)
cmake --build "$BUILD" --parallel 8 --target "${TARGETS[@]}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if [ "$MINUTES" -gt 0 ]; then
  LIMIT=(-max_total_time=$((MINUTES * 60)))
else
  LIMIT=(-runs=0)
fi
for target in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $MINUTES minute(s)"
  (cd "$BUILD" && "$BUILD/tests/fuzz/$target" "${LIMIT[@]}" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    "$corpus" "$ROOT/tests/fuzz/corpus/$target")
done
