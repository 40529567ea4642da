#!/bin/sh
# Long fuzzing, not part of CI: builds the libFuzzer targets with clang and runs every target
# until it has executed at least FUZZ_RUNS inputs (in FUZZ_JOBS processes that share the target's
# corpus), then prints each target's count. Exits non-zero when a target finds a crash, a
# sanitizer report or a time-out.
#   FUZZ_RUNS         executions per target (default 10000000)
#   FUZZ_JOBS         processes per target, at most 2 on a shared machine (default 2)
#   FUZZ_MAX_SECONDS  stop a target after this many seconds even below FUZZ_RUNS (default: none)
#   FUZZ_TARGETS      the targets (default: commatext inifile inidata hotkey websearch)
#   BUILD_DIR         build folder (default build/fuzz)
# The settings-record target (inidata) reads and writes a file per run and is the slowest: about
# 1,000 runs a second with two jobs, so 10 million take hours; the others take minutes.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${FUZZ_RUNS:-10000000}
JOBS=${FUZZ_JOBS:-2}
MAX_SECONDS=${FUZZ_MAX_SECONDS:-0}
BUILD=${BUILD_DIR:-$ROOT/build/fuzz}
TARGETS=${FUZZ_TARGETS:-"commatext inifile inidata hotkey websearch"}

CXX=${CXX:-clang++} cmake -S "$ROOT" -B "$BUILD" -DQUORLIN_FUZZ=ON -DQUORLIN_TESTS=OFF \
    -DQUORLIN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
cmake --build "$BUILD" -j"${FUZZ_BUILD_JOBS:-8}" || exit 2

# The settings-record target writes its INI file at every run: a memory file system is faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=/dev/shm
    export TMPDIR
fi

status=0
summary=""
for t in $TARGETS; do
    exe="$BUILD/fuzz/fuzz_$t"
    work="$BUILD/fuzz-work/$t"
    logs="$BUILD/fuzz-long-logs/$t"
    artifacts="$BUILD/fuzz-artifacts/$t/"
    mkdir -p "$work" "$logs" "$artifacts"
    rm -f "$logs"/*.log
    # The seeds are copied into the work corpus, so that nothing new lands in the repository.
    cp -n "$ROOT/fuzz/corpus/$t"/* "$work"/ 2>/dev/null
    per_job=$(( (RUNS + JOBS - 1) / JOBS ))
    limit=""; [ "$MAX_SECONDS" != 0 ] && limit=" (at most $MAX_SECONDS s)"
    echo "== fuzz_$t: $JOBS x $per_job runs$limit"
    start=$(date +%s)
    # Each job writes fuzz-N.log in the current folder.
    (cd "$logs" && "$exe" -jobs="$JOBS" -workers="$JOBS" -runs="$per_job" \
        -max_total_time="$MAX_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$work" \
        >"$logs/main.log" 2>&1)
    rc=$?
    seconds=$(( $(date +%s) - start ))
    count=$(cat "$logs"/fuzz-*.log 2>/dev/null |
            sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
    line="fuzz_$t: $count executions in $seconds s"
    if [ $rc -ne 0 ] || cat "$logs"/*.log | grep -qE "ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: "; then
        line="$line: FAILED (exit $rc; logs: $logs; artifacts: $artifacts)"
        cat "$logs"/*.log | grep -E "ERROR|runtime error|SUMMARY|Test unit written" | head -10
        status=1
    elif [ "$count" -lt "$RUNS" ]; then
        line="$line (below $RUNS: time limit)"
    fi
    echo "$line"
    summary="$summary$line
"
done
echo "== summary"
printf '%s' "$summary"
exit $status
