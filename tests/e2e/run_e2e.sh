#!/usr/bin/env bash
# End-to-end scenarios under Wine: Quorlin.exe against stand-in dictionary programs.
#
# usage: tests/e2e/run_e2e.sh [--quick] [--only NAME[,NAME...]] [--list] [--verbose]
#   --quick    only the scenarios marked quick (for fast CI runs); default: all
#   --only     only these scenarios (names without the scenario_ prefix)
#   --list     print the scenario names and end
#   --verbose  print each scenario's output, not only that of failed ones
# Environment: BUILD_DIR (default <repo>/build), E2E_BIN (the fixtures and the driver, default
# $BUILD_DIR/win/e2e), QUORLIN_EXE (default: found under $BUILD_DIR/win), E2E_DEFAULT_TIMEOUT,
# E2E_EXTRA_SCENARIOS (a folder with more scenario files).
#
# Each scenario runs in a fresh folder $BUILD_DIR/e2e/NAME with its own processes and a time limit;
# it prints "PASS NAME" or "FAIL NAME: reason". The last line is "N passed, M failed"; the exit
# code is non-zero when any scenario failed.
set -uo pipefail

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$E2E_HERE/../.." && pwd)"

quick=0 list=0 verbose=0 only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --list) list=1 ;;
    --verbose) verbose=1 ;;
    --only) only="$2"; shift ;;
    --only=*) only="${1#--only=}" ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "run_e2e: unknown option $1" >&2; exit 64 ;;
  esac
  shift
done

# shellcheck source=../../scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
# shellcheck source=lib/e2e-lib.sh
source "$E2E_HERE/lib/e2e-lib.sh"

# Scenarios, in file order and, within a file, in the order they are defined.
ALL=()
for f in "$E2E_HERE"/scenarios/*.sh ${E2E_EXTRA_SCENARIOS:+"$E2E_EXTRA_SCENARIOS"/*.sh}; do
  [ -f "$f" ] || continue
  # shellcheck disable=SC1090
  source "$f"
  while read -r name; do ALL+=("$name"); done < <(grep -oE '^scenario_[A-Za-z0-9_]+[[:space:]]*\(\)' "$f" |
                                                    sed -E 's/^scenario_//; s/[[:space:]]*\(\)$//')
done

in_list() {
  local x="$1"; shift
  local y
  for y in "$@"; do [ "$x" = "$y" ] && return 0; done
  return 1
}

SELECTED=()
for name in "${ALL[@]}"; do
  if [ -n "$only" ]; then
    IFS=',' read -r -a wanted <<<"$only"
    in_list "$name" "${wanted[@]}" || continue
  elif [ $quick = 1 ]; then
    in_list "$name" "${E2E_QUICK[@]}" || continue
  fi
  SELECTED+=("$name")
done

if [ $list = 1 ]; then
  for name in "${ALL[@]}"; do
    tags=""
    in_list "$name" "${E2E_QUICK[@]}" && tags+=" quick"
    in_list "$name" "${E2E_NEEDS_QUORLIN[@]}" && tags+=" needs-Quorlin.exe"
    echo "$name${tags:+ ($tags )}"
  done
  exit 0
fi

if [ ${#SELECTED[@]} -eq 0 ]; then
  echo "run_e2e: no scenario selected" >&2
  echo "0 passed, 0 failed"
  exit 1
fi

[ -f "$E2E_BIN/e2e_driver.exe" ] || { echo "run_e2e: $E2E_BIN/e2e_driver.exe is not built (scripts/build.sh)" >&2; exit 1; }

mkdir -p "$E2E_ROOT" "$E2E_ARTIFACTS"
we_start

# Ends what a scenario left behind: its recorded processes, then every other process that carries
# its folder in E2E_DIR (everything it started inherits that), except Wine's own programs
# (C:\windows\...), which a scenario may have started on the way and which the run shares.
end_scenario_processes() {
  local dir="$1" pid f
  if [ -f "$dir/.pids" ]; then
    while read -r pid; do [ -n "$pid" ] && we_kill_pid "$pid"; done < <(tac "$dir/.pids")
  fi
  while read -r f; do
    pid="${f#/proc/}"; pid="${pid%/environ}"
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' <"$f" 2>/dev/null | grep -qaFx -- "E2E_DIR=$dir" || continue
    grep -qaiE '^c:\\windows\\' "/proc/$pid/cmdline" 2>/dev/null && continue
    we_kill_pid "$pid"
  done < <(grep -laF -- "E2E_DIR=$dir" /proc/[0-9]*/environ 2>/dev/null)
}

# Windows that must not outlive a scenario; if some do, the Wine server is restarted.
check_leftovers() {
  local n cls total=0
  for cls in TQuorlinMain QuorlinFixture; do
    n="$(we_wine "$E2E_BIN/e2e_driver.exe" count-windows --class "$cls" 2>/dev/null || echo 0)"
    total=$((total + ${n:-0}))
  done
  if [ "$total" -gt 0 ]; then
    echo "run_e2e: $total window(s) left over; restarting the Wine server" >&2
    we_restart_server
  fi
}

passed=0 failed=0
RESULTS="$E2E_ROOT/results.txt"
: >"$RESULTS"
# A scenario that fails is run once more (E2E_RETRIES, default 1): Wine on a busy machine now
# and then drops a step (a driver that ends without a word, a click that does not register).
# A scenario that passes only on its second run still counts as passed, but is named in the
# results and in the closing lines, so that a fault that comes and goes stays visible.
RETRIES="${E2E_RETRIES:-1}"
retried=()

# run_scenario NAME: runs it in a fresh folder; sets line (PASS/FAIL NAME[: reason]) and secs.
run_scenario() {
  local name="$1" dir rc spid end timed_out reason
  dir="$E2E_ROOT/$name"
  # A scenario may lock a folder (chattr +i) and be killed before it unlocks it.
  if [ -d "$dir" ]; then
    command -v chattr >/dev/null && chattr -R -i "$dir" 2>/dev/null
    chmod -R u+w "$dir" 2>/dev/null
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  limit="${E2E_TIMEOUTS[$name]:-$E2E_DEFAULT_TIMEOUT}"
  started=$SECONDS
  if in_list "$name" "${E2E_NEEDS_QUORLIN[@]}" && [ -z "$(e2e_find_quorlin)" ]; then
    line="FAIL $name: Quorlin.exe is not built (looked under $BUILD_DIR/win)"
    secs=0
    return
  fi
  # Own process group, so that a time-out ends the scenario together with whatever it waits for.
  set -m
  (
    trap - EXIT INT TERM HUP
    export E2E_NAME="$name" E2E_DIR="$dir"
    cd "$dir" || exit 1
    echo "== scenario $name (limit ${limit}s)"
    "scenario_$name"
  ) >"$dir/output.log" 2>&1 </dev/null &
  spid=$!
  set +m
  timed_out=0
  end=$((SECONDS + limit))
  while kill -0 "$spid" 2>/dev/null; do
    if [ $SECONDS -ge $end ]; then
      timed_out=1
      kill -TERM -- "-$spid" 2>/dev/null
      sleep 1
      kill -KILL -- "-$spid" 2>/dev/null
      break
    fi
    sleep 0.2
  done
  wait "$spid" 2>/dev/null
  rc=$?
  end_scenario_processes "$dir"
  check_leftovers
  secs=$((SECONDS - started))
  if [ $timed_out = 0 ] && [ $rc -eq 0 ]; then
    line="PASS $name"
  else
    if [ $timed_out = 1 ]; then
      reason="timed out after ${limit}s"
    elif [ -s "$dir/.reason" ]; then
      reason="$(head -n 1 "$dir/.reason")"
    else
      reason="exit code $rc"
    fi
    line="FAIL $name: $reason"
  fi
}

for name in "${SELECTED[@]}"; do
  run_scenario "$name"
  tries=0
  while [ "${line#FAIL}" != "$line" ] && [ $tries -lt "$RETRIES" ]; do
    tries=$((tries + 1))
    echo "$line (${secs}s; run again)" >>"$RESULTS"
    echo "$line: run again"
    sed 's/^/    | /' "$E2E_ROOT/$name/output.log" | tail -n 40 >&2
    first="$line"
    run_scenario "$name"
    if [ "${line#FAIL}" = "$line" ]; then
      line="PASS $name (on run $((tries + 1)); first: ${first#FAIL $name: })"
      retried+=("$name")
    fi
  done
  if [ "${line#FAIL}" = "$line" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  dir="$E2E_ROOT/$name"
  echo "$line"
  echo "$line (${secs}s)" >>"$RESULTS"
  if [ $verbose = 1 ] || [ "${line#FAIL}" != "$line" ]; then
    sed 's/^/    | /' "$dir/output.log" | tail -n 40 >&2
  fi
done

[ ${#retried[@]} -gt 0 ] && echo "passed only when run again: ${retried[*]}"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
