#!/usr/bin/env bash
# Runs every benchmark that was built and prints its figures:
#   $BUILD_DIR/native/bench/...   Linux programs (Google Benchmark)
#   Windows benchmarks under Wine: scripts/bench-wine.sh when it is there (it knows the programs'
#   arguments; BENCH_QUICK=1 passes --quick, BENCH_WAIT_FULL=1 --wait-full: the WaitUntilReceived
#   benchmark with 200 searches, which may take half an hour), otherwise each $BUILD_DIR/win/bench/**/bench_*.exe
#   without arguments, in an own Xvfb and Wine prefix.
# Missing programs are skipped. Figures are also written to $BUILD_DIR/artifacts/bench.txt.
# BENCH_ARGS are passed to every native program. Exit code non-zero when a program fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BENCH_TIMEOUT="${BENCH_TIMEOUT:-600}"
read -r -a ARGS <<<"${BENCH_ARGS:-}"
# Google Benchmark reads its flags from the environment too: plain text in the log.
export BENCHMARK_COLOR="${BENCHMARK_COLOR:-false}"
OUT="$BUILD_DIR/artifacts/bench.txt"
mkdir -p "$BUILD_DIR/artifacts"
: >"$OUT"
failed=0 ran=0

record() {  # record NAME RC
  ran=$((ran + 1))
  if [ "$2" -ne 0 ]; then
    echo "bench: $1 failed (exit code $2)" | tee -a "$OUT"
    failed=$((failed + 1))
  fi
}

native=()
if [ -d "$BUILD_DIR/native/bench" ]; then
  while IFS= read -r f; do native+=("$f"); done < <(
    find "$BUILD_DIR/native/bench" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print | sort)
fi
for f in "${native[@]}"; do
  echo "== bench ${f#"$BUILD_DIR"/}" | tee -a "$OUT"
  timeout --kill-after=10 "$BENCH_TIMEOUT" "$f" "${ARGS[@]}" </dev/null 2>&1 | tee -a "$OUT"
  record "${f##*/}" "${PIPESTATUS[0]}"
done
[ ${#native[@]} -gt 0 ] || echo "bench: no native benchmark programs under $BUILD_DIR/native/bench" | tee -a "$OUT"

if [ -f "$ROOT/scripts/bench-wine.sh" ] && [ -d "$BUILD_DIR/win" ]; then
  echo "== bench Windows (scripts/bench-wine.sh)" | tee -a "$OUT"
  wargs=()
  [ "${BENCH_QUICK:-0}" = 1 ] && wargs+=(--quick)
  wine_limit=$((BENCH_TIMEOUT * 2))
  if [ "${BENCH_WAIT_FULL:-0}" = 1 ]; then
    wargs+=(--wait-full)
    wine_limit=$((wine_limit + 3600))
  fi
  timeout --kill-after=30 "$wine_limit" bash "$ROOT/scripts/bench-wine.sh" "${wargs[@]}" </dev/null 2>&1 |
    tee -a "$OUT"
  record bench-wine.sh "${PIPESTATUS[0]}"
else
  win=()
  if [ -d "$BUILD_DIR/win/bench" ]; then
    while IFS= read -r f; do win+=("$f"); done < <(
      find "$BUILD_DIR/win/bench" -path '*/CMakeFiles' -prune -o -type f -name 'bench_*.exe' -print | sort)
  fi
  if [ ${#win[@]} -gt 0 ]; then
    # shellcheck source=wine-env.sh
    source "$ROOT/scripts/wine-env.sh"
    WE_QUIET=1
    export WE_QUIET
    we_start
    for f in "${win[@]}"; do
      echo "== bench ${f#"$BUILD_DIR"/} (Wine)" | tee -a "$OUT"
      (cd "$(dirname "$f")" && LOCPATH="$LOCPATH_JA" LC_ALL=ja_JP.UTF-8 \
        timeout --kill-after=10 "$BENCH_TIMEOUT" "$WE_WINE" "$f") </dev/null 2>&1 | tee -a "$OUT"
      record "${f##*/}" "${PIPESTATUS[0]}"
    done
  else
    echo "bench: no Windows benchmark programs under $BUILD_DIR/win/bench" | tee -a "$OUT"
  fi
fi

echo "bench: $ran program(s) run, $failed failed; figures in $OUT"
[ $failed -eq 0 ]
