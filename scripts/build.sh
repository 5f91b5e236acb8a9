#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [main|asan] [ninja targets...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
kind="${1:-main}"
shift || true
case "$kind" in
  main) dir="$ROOT/build"; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # Line tables are all a sanitizer report needs: smaller objects, faster links.
  # Clang compiles this tree in half the CPU time GCC takes, and the same core objects serve the
  # fuzz targets, so the loaders are compiled once for tests and fuzzing.
  asan) dir="$ROOT/build-asan"; opts=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DOLVY_SANITIZE=ON)
        if command -v clang++ >/dev/null 2>&1; then opts+=(-DCMAKE_CXX_COMPILER=clang++ -DOLVY_FUZZ=ON); fi ;;
  *) echo "usage: $0 [main|asan] [targets...]" >&2; exit 2 ;;
esac
cmake -S "$ROOT" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$JOBS" ${1:+--target "$@"}
