#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a short while on a copy of its seed
# corpus. Exits non-zero when any target finds a crash, a sanitizer report or a time-out.
#   FUZZ_SECONDS  seconds per target (default 30)
#   BUILD_DIR     build folder (default build/fuzz)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_PER_TARGET=${FUZZ_SECONDS:-30}
BUILD=${BUILD_DIR:-$ROOT/build/fuzz}
TARGETS="commatext inifile inidata hotkey websearch"

CXX=${CXX:-clang++} cmake -S "$ROOT" -B "$BUILD" -DQUORLIN_FUZZ=ON -DQUORLIN_TESTS=OFF \
    -DQUORLIN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
cmake --build "$BUILD" -j"$(nproc 2>/dev/null || echo 4)" || exit 2

status=0
for t in $TARGETS; do
    exe="$BUILD/fuzz/fuzz_$t"
    work="$BUILD/fuzz-work/$t"
    artifacts="$BUILD/fuzz-artifacts/$t/"
    log="$BUILD/fuzz-work/$t.log"
    mkdir -p "$work" "$artifacts"
    echo "== fuzz_$t: $SECONDS_PER_TARGET s"
    "$exe" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$ROOT/fuzz/corpus/$t" \
        >"$log" 2>&1
    rc=$?
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" | tail -3
    if [ $rc -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: " "$log"; then
        echo "!! fuzz_$t failed (exit $rc); log: $log; artifacts: $artifacts"
        grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -10
        status=1
    fi
done
exit $status
