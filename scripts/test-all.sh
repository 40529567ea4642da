#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test:
#   0. the release zip of the Windows build, made and checked (scripts/check-release.sh)
#   1. unit tests (ctest in $BUILD_DIR/native)
#   2. short fuzzing runs (scripts/fuzz-short.sh, FUZZ_SECONDS, default 30)
#   3. end-to-end scenarios under Wine (tests/e2e/run_e2e.sh; QUICK=1 for the quick set)
#   4. benchmarks (scripts/bench.sh): figures only, a failing program counts as a failure
# Works as root without a display or a terminal; starts its own Xvfb and Wine prefix and ends every
# process it started. Exit code non-zero when any step fails. Each step has a time limit.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
cd "$ROOT" || exit 1
exec </dev/null

results=()
failed=0
start_all=$SECONDS

# Whole run: at most TEST_ALL_BUDGET seconds (default 85 minutes); every step gets its own limit
# and never more than what is left.
BUDGET="${TEST_ALL_BUDGET:-5100}"

# step NAME LIMIT_SECONDS COMMAND...
step() {
  local name="$1" limit="$2"; shift 2
  local t0=$SECONDS rc left=$((BUDGET - (SECONDS - start_all)))
  [ "$limit" -gt "$left" ] && limit=$left
  echo
  echo "=================== $name"
  if [ "$limit" -lt 30 ]; then
    echo "test-all: no time left for $name"
    results+=("FAILED $name (no time left)")
    failed=$((failed + 1))
    return 1
  fi
  timeout --kill-after=30 "$limit" "$@"
  rc=$?
  [ $rc -eq 124 ] && echo "test-all: $name exceeded ${limit}s"
  if [ $rc -eq 0 ]; then
    results+=("ok     $name ($((SECONDS - t0))s)")
  else
    results+=("FAILED $name (exit code $rc, $((SECONDS - t0))s)")
    failed=$((failed + 1))
  fi
  return $rc
}

summary() {
  echo
  echo "=================== summary ($((SECONDS - start_all))s)"
  local r
  for r in "${results[@]}"; do echo "$r"; done
}

step setup 1800 bash scripts/setup.sh || { summary; exit 1; }
step build 2400 bash scripts/build.sh || { summary; exit 1; }
step release 600 bash scripts/check-release.sh --build

step unit-tests 1200 ctest --test-dir "$BUILD_DIR/native" --output-on-failure -j "$JOBS" --timeout 300

if [ -f scripts/fuzz-short.sh ]; then
  # fuzz-short.sh takes BUILD_DIR as its own (clang) build folder.
  step fuzz 1200 env BUILD_DIR="$BUILD_DIR/fuzz" bash scripts/fuzz-short.sh
else
  results+=("skip   fuzz (scripts/fuzz-short.sh not present)")
fi

e2e_args=()
[ "${QUICK:-0}" = 1 ] && e2e_args+=(--quick)
step e2e 1800 bash tests/e2e/run_e2e.sh "${e2e_args[@]}"

step bench 1800 env BENCH_QUICK="${QUICK:-0}" bash scripts/bench.sh

summary
if [ $failed -gt 0 ]; then
  echo "test-all: $failed step(s) failed"
  exit 1
fi
echo "test-all: everything passed"
