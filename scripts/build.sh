#!/usr/bin/env bash
# Builds both trees:
#   $BUILD_DIR/native  Linux: the portable core, unit tests (ctest) and benchmarks
#   $BUILD_DIR/win     mingw-w64: Quorlin.exe, the end-to-end fixtures and driver, Windows benchmarks
# Usage: scripts/build.sh [--native-only|--win-only]   (BUILD_DIR defaults to <repo>/build,
# BUILD_TYPE to Release, JOBS to the number of processors)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

native=1 win=1
case "${1:-}" in
  --native-only) win=0 ;;
  --win-only) native=0 ;;
  "") ;;
  *) echo "usage: $0 [--native-only|--win-only]" >&2; exit 64 ;;
esac

if [ $native = 1 ]; then
  echo "== native build ($BUILD_DIR/native)"
  cmake -S "$ROOT" -B "$BUILD_DIR/native" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DQUORLIN_TESTS=ON -DQUORLIN_BENCH=ON -DQUORLIN_FUZZ=OFF
  cmake --build "$BUILD_DIR/native" -j "$JOBS"
fi
if [ $win = 1 ]; then
  echo "== Windows build ($BUILD_DIR/win)"
  cmake -S "$ROOT" -B "$BUILD_DIR/win" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DQUORLIN_BENCH=ON \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
  cmake --build "$BUILD_DIR/win" -j "$JOBS"
fi
echo "== build done"
