#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/
# (MOKUJI_FUZZ_BUILD elsewhere) and fuzzes each for the given number of
# minutes (default 1; 0 only runs the corpus), starting from its seed corpus,
# JOBS targets at a time (default 1). Every target runs, whatever the ones
# before it found. New inputs collect in build-fuzz/corpus/<target>/, each
# run's output in build-fuzz/logs/<target>.log, and an input that broke a
# target in build-fuzz/findings/<target>/. At the end each target is reported
# with its runs and coverage; the exit status is 1 when any found something.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MINUTES="${1:-1}"
JOBS="${JOBS:-1}"
"$ROOT/scripts/ensure-packages.sh" qt6-base-dev libfontconfig-dev qt6-tools-dev qt6-l10n-tools cmake ninja-build clang libclang-rt-14-dev || exit 1
BUILD="${MOKUJI_FUZZ_BUILD:-$ROOT/build-fuzz}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOKUJI_FUZZ=ON -DBUILD_TESTING=ON || exit 1
fi
# The list CMake writes: every target it builds.
cmake "$BUILD" >/dev/null || exit 1
mapfile -t TARGETS < "$BUILD/tests/fuzz/targets.txt"
# A target that does not build is reported, the others still run.
if ! cmake --build "$BUILD" --parallel 8 --target "${TARGETS[@]}"; then
  for target in "${TARGETS[@]}"; do
    cmake --build "$BUILD" --parallel 8 --target "$target" >/dev/null 2>&1 || rm -f "$BUILD/tests/fuzz/$target"
  done
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if [ "$MINUTES" -gt 0 ]; then
  LIMIT=(-max_total_time=$((MINUTES * 60)))
else
  LIMIT=(-runs=0)
fi

# Inputs as large as a target's own input may be.
max_len() {
  case "$1" in
    fuzz_lsp) echo 1048576 ;;
    fuzz_project) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

fuzz_one() {
  local target="$1"
  local corpus="$BUILD/corpus/$target" findings="$BUILD/findings/$target"
  mkdir -p "$corpus" "$findings"
  if [ ! -x "$BUILD/tests/fuzz/$target" ]; then
    echo "not built" > "$BUILD/logs/$target.log"
    echo 1 > "$BUILD/logs/$target.status"
    return
  fi
  (cd "$BUILD" && exec "$BUILD/tests/fuzz/$target" "${LIMIT[@]}" -timeout=30 \
    -rss_limit_mb=2048 -max_len="$(max_len "$target")" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$ROOT/tests/fuzz/corpus/$target") \
    > "$BUILD/logs/$target.log" 2>&1
  echo $? > "$BUILD/logs/$target.status"
}

mkdir -p "$BUILD/logs"
echo "== ${#TARGETS[@]} targets, $MINUTES minute(s) each, $JOBS at a time"
running=0
for target in "${TARGETS[@]}"; do
  rm -f "$BUILD/logs/$target.status"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for target in "${TARGETS[@]}"; do
  log="$BUILD/logs/$target.log"
  status="$(cat "$BUILD/logs/$target.status" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  # The last status line of the run: "#N ... cov: C ft: F ...".
  line="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$line")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$line")"
  if [ "$status" = 0 ]; then
    result="nothing found"
  else
    result="FOUND SOMETHING (exit $status): $(ls "$BUILD/findings/$target" 2>/dev/null | head -3 | tr '\n' ' ')see $log"
    failed=1
  fi
  printf '%-18s runs %-10s cov %-6s ft %-7s %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit "$failed"
