#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over every source file of src/
# in the build's compile commands; fails on any finding. 77 (skipped) where
# clang-tidy or the compile commands are missing.
set -euo pipefail
ROOT="$1"
BUILD="$2"
TIDY="$(command -v clang-tidy || true)"
RUNNER="$(command -v run-clang-tidy || true)"
if [ -z "$TIDY" ] || [ -z "$RUNNER" ]; then
  echo "clang-tidy not installed (Debian: clang-tidy): skipped"
  exit 77
fi
if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "no compile_commands.json in $BUILD: skipped"
  exit 77
fi
cd "$ROOT"
# The sources of src/, not the generated moc files beside them.
count="$(find src -name '*.cpp' | wc -l)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
"$RUNNER" -quiet -clang-tidy-binary "$TIDY" -p "$BUILD" -j "${TIDY_JOBS:-$(nproc)}" \
  "^$ROOT/src/.*\\.cpp\$" >"$out" 2>&1 || status=$?
# Findings are errors (WarningsAsErrors); the runner's own lines are noise.
if [ "$status" -ne 0 ] || grep -q -E '(warning|error): ' "$out"; then
  grep -E -A3 '(warning|error): ' "$out" | grep -v '^clang-tidy-' || cat "$out"
  exit 1
fi
echo "clang-tidy: $count files, no findings"
