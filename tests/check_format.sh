#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format's layout;
# `clang-format -i` on the files it names mends them. 77 (skipped) where
# clang-format is not installed.
set -euo pipefail
ROOT="$1"
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 77; }
cd "$ROOT"
find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
