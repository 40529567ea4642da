#!/usr/bin/env bash
# Windows benchmarks under Wine, in an own Xvfb display and Wine prefix (scripts/wine-env.sh):
#   start-up  Quorlin.exe against a program that only shows one window: time from the process
#             start until the main window answers a message, and its memory after settling
#   send      the send overhead over 16 stand-in dictionaries against a minimal sender, with 16
#             and then 64 other programs' windows on the desktop (BENCH_FILLERS); with
#             QUORLIN_BEFORE_EXE also that Quorlin.exe (an earlier build) in the same runs,
#             without it the minimal sender with the checks Quorlin must make (--checks)
#   profile   bench_profile.exe (INI file against the profile functions), when it is built
#   dialog    the settings dialog's opening (menu command until it answers) against a program
#             that opens a dialog of as many plain controls; and the cost of its font list
#   clipboard keeping and putting back the clipboard (RestoreClipboard) against the word's copy
#             alone, with text or text and an image on the clipboard, 16 and 64 windows open
#   wait      a search over five stand-ins at the default waits, one of them 300 ms busy with its
#             Enter, with [Quorlin] WaitUntilReceived=0 against =1 in one run, beside the minimal
#             sender with the same wait, and whether every stand-in got each paste and Enter once
#             and in order
# Figures only: nothing here passes or fails on a speed target; the exit code is non-zero only
# when a benchmark could not be carried out.
#
# usage: scripts/bench-wine.sh [--quick] [--breakdown] [--wait-full]
#                              [--only startup,send,profile,dialog,clipboard,wait]
#   --quick       fewer repetitions (a smoke run)
#   --breakdown   also the minimal sender with the join step Quorlin's ForceBringToTop took before
#                 it asked for the foreground first, and with the steps it takes now (the
#                 responsiveness check, the request with the input joined), against the plain one
#   --wait-full   the wait benchmark with 200 searches with the setting on (and 10 with it off)
# Environment: BUILD_DIR (default <repo>/build; the work folder bench-run and the Wine prefix
# wineprefix-bench go there, BENCH_WINEPREFIX overrides the latter),
# WIN_BUILD_DIR (the mingw build, default $BUILD_DIR/win: bench/, e2e/ and Quorlin.exe),
# QUORLIN_EXE (default: found under WIN_BUILD_DIR), BENCH_RUNS (start-up runs, default 15),
# BENCH_ROUNDS / BENCH_CLICKS (send: starts of each sender / searches per start, default 10 / 3:
# the first search of a start is the one that varies most),
# BENCH_FILLERS (send: the numbers of other windows, one run each, default "16 64"),
# QUORLIN_BEFORE_EXE (send: an earlier Quorlin.exe measured beside the current one).
# Without Quorlin.exe every comparison runs the reference program against itself, so the
# benchmarks themselves can be checked.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
only="startup,send,profile,dialog,clipboard,wait"
quick=0
breakdown=0
wait_full=0
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --breakdown) breakdown=1 ;;
    --wait-full) wait_full=1 ;;
    --only) only="$2"; shift ;;
    --only=*) only="${1#--only=}" ;;
    -h|--help) sed -n '2,31p' "$0"; exit 0 ;;
    *) echo "bench-wine: unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
wanted() { [[ ",$only," == *",$1,"* ]]; }

# shellcheck source-path=SCRIPTDIR source=wine-env.sh
source "$ROOT/scripts/wine-env.sh"
# An own prefix, so a run of the end-to-end tests in the same build folder is left alone.
export WINEPREFIX="${BENCH_WINEPREFIX:-$BUILD_DIR/wineprefix-bench}"
WIN_BUILD_DIR="${WIN_BUILD_DIR:-$BUILD_DIR/win}"
[ -d "$WIN_BUILD_DIR" ] || { echo "bench-wine: no mingw build in $WIN_BUILD_DIR (scripts/build.sh --win-only)" >&2; exit 1; }
WIN_BUILD_DIR="$(cd "$WIN_BUILD_DIR" && pwd)"

if [ $quick = 1 ]; then
  RUNS="${BENCH_RUNS:-5}" ROUNDS="${BENCH_ROUNDS:-2}" CLICKS="${BENCH_CLICKS:-3}"
else
  RUNS="${BENCH_RUNS:-15}" ROUNDS="${BENCH_ROUNDS:-10}" CLICKS="${BENCH_CLICKS:-3}"
fi

find_exe() {
  local name="$1" f
  for f in "$WIN_BUILD_DIR/bench/$name" "$WIN_BUILD_DIR/e2e/$name" "$WIN_BUILD_DIR/$name"; do
    [ -f "$f" ] && { echo "$f"; return 0; }
  done
  find "$WIN_BUILD_DIR" -name "$name" -type f 2>/dev/null | head -n 1
}

BENCH_STARTUP="$(find_exe bench_startup.exe)"
BENCH_SEND="$(find_exe bench_send.exe)"
MINIMAL_WINDOW="$(find_exe minimal_window.exe)"
MINIMAL_SENDER="$(find_exe minimal_sender.exe)"
FIXTURE="$(find_exe fixture_dict.exe)"
PROFILE="$(find_exe bench_profile.exe)"
BENCH_DIALOG="$(find_exe bench_dialog.exe)"
BENCH_CLIPBOARD="$(find_exe bench_clipboard.exe)"
MINIMAL_DIALOG="$(find_exe minimal_dialog.exe)"
FILLER="$(find_exe filler_windows.exe)"
STANDIN="$(find_exe standin_dict.exe)"
BENCH_WAIT="$(find_exe bench_wait.exe)"
QUORLIN_BEFORE="${QUORLIN_BEFORE_EXE:-}"
FILLERS="${BENCH_FILLERS:-16 64}"
QUORLIN="${QUORLIN_EXE:-$(find_exe Quorlin.exe)}"
for v in BENCH_STARTUP BENCH_SEND MINIMAL_WINDOW MINIMAL_SENDER; do
  [ -n "${!v}" ] || { echo "bench-wine: ${v,,}.exe is not built under $WIN_BUILD_DIR" >&2; exit 1; }
done

WORK="$BUILD_DIR/bench-run"
rm -rf "$WORK"
mkdir -p "$WORK"

we_start
status=0

# Runs a Windows program in the Japanese locale (ANSI code page 932, as the tool's users have it),
# with a time limit; its output goes to the terminal and to a log in the work folder.
run_win() {
  local name="$1" limit="$2" cwd="."; shift 2
  if [ "$1" = --cwd ]; then cwd="$2"; shift 2; fi
  local log="$WORK/$name.log" pid tail_pid rc
  # Output into a file, followed from there: Wine's service processes, started by the first
  # program after a server start, inherit its standard output and would hold a pipe open.
  : >"$log"
  (cd "$cwd" && exec timeout --kill-after=10 "$limit" \
    env LOCPATH="$LOCPATH_JA" LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 "$WE_WINE" "$@") </dev/null >"$log" 2>&1 &
  pid=$!
  we_track "$pid"
  # Both in the background: `wait` lets a Ctrl-C or TERM reach the cleanup at once.
  tail -n +1 -f --pid="$pid" "$log" &
  tail_pid=$!
  we_track "$tail_pid"
  wait "$pid"
  rc=$?
  wait "$tail_pid" 2>/dev/null
  if [ "$rc" -ne 0 ]; then
    echo "bench-wine: $name ended with exit code $rc" >&2
    status=1
  fi
  # Whatever a benchmark left behind (a sender or dictionary after a time-out) ends here.
  we_restart_server
}

if [ -n "$QUORLIN" ] && [ -f "$QUORLIN" ]; then
  have_quorlin=1
  echo "Quorlin.exe: $QUORLIN"
else
  have_quorlin=0
  echo "note: Quorlin.exe is not built; each figure compares the reference program with itself"
fi
echo "Under Wine every figure includes Wine's own work (process start, wineserver round trips);"
echo "the memory figures are what Wine reports for its processes, not those of Windows."
echo

# --- start-up and memory -------------------------------------------------------------------------
if wanted startup; then
  echo "== start-up and memory"
  mkdir -p "$WORK/startup/a" "$WORK/startup/b"
  cp "$MINIMAL_WINDOW" "$WORK/startup/b/minimal_window.exe"
  if [ $have_quorlin = 1 ]; then
    cp "$QUORLIN" "$WORK/startup/a/Quorlin.exe"
    # One destination that does not exist: the first activation then neither opens the settings
    # dialog (which it does with no destinations) nor finds anything to search. All else default.
    printf '[Dictionaries]\r\n0="Quorlin Bench Absent",QuorlinBenchAbsent,10,10,Edit,0,,\r\n' \
      >"$WORK/startup/quorlin.ini"
    a_args=(--a-name Quorlin --a-exe "$(we_winpath "$WORK/startup/a/Quorlin.exe")" --a-class TQuorlinMain
            --a-ini-template "$(we_winpath "$WORK/startup/quorlin.ini")"
            --a-ini "$(we_winpath "$WORK/startup/a/Quorlin.ini")")
  else
    cp "$MINIMAL_WINDOW" "$WORK/startup/a/minimal_window.exe"
    a_args=(--a-name minimal-A --a-exe "$(we_winpath "$WORK/startup/a/minimal_window.exe")"
            --a-class QuorlinBenchMinimal)
  fi
  run_win startup 240 "$BENCH_STARTUP" "${a_args[@]}" \
    --b-name minimal --b-exe "$(we_winpath "$WORK/startup/b/minimal_window.exe")" \
    --b-class QuorlinBenchMinimal --runs "$RUNS" --settle-ms 500
  echo
fi

# --- send overhead -------------------------------------------------------------------------------
if wanted send; then
  echo "== send overhead"
  if [ -z "$FIXTURE" ]; then
    echo "bench-wine: fixture_dict.exe is not built under $WIN_BUILD_DIR; send skipped" >&2
    status=1
  else
    mkdir -p "$WORK/send/a" "$WORK/send/b" "$WORK/send/c"
    cp "$MINIMAL_SENDER" "$WORK/send/b/minimal_sender.exe"
    if [ $have_quorlin = 1 ]; then
      cp "$QUORLIN" "$WORK/send/a/Quorlin.exe"
      a_args=(--a-name Quorlin --a-kind quorlin --a-exe "$(we_winpath "$WORK/send/a/Quorlin.exe")"
              --a-class TQuorlinMain)
    else
      cp "$MINIMAL_SENDER" "$WORK/send/a/minimal_sender.exe"
      a_args=(--a-name minimal-A --a-kind minimal
              --a-exe "$(we_winpath "$WORK/send/a/minimal_sender.exe")" --a-class QuorlinBenchSender)
    fi
    c_args=()
    if [ -n "$QUORLIN_BEFORE" ] && [ -f "$QUORLIN_BEFORE" ]; then
      cp "$QUORLIN_BEFORE" "$WORK/send/c/Quorlin.exe"
      c_args=(--c-name before --c-kind quorlin --c-exe "$(we_winpath "$WORK/send/c/Quorlin.exe")"
              --c-class TQuorlinMain)
      echo "earlier Quorlin.exe (\"before\"): $QUORLIN_BEFORE"
    elif [ $have_quorlin = 1 ]; then
      # Without an earlier build: the minimal sender that also makes the checks Quorlin must
      # make before serving a dictionary, to show what Quorlin costs beyond them.
      c_args=(--c-name checked --c-kind minimal --c-exe "$(we_winpath "$WORK/send/b/minimal_sender.exe")"
              --c-class QuorlinBenchSender --c-args --checks --a-against-c)
    fi
    for fillers in $FILLERS; do
      filler_args=()
      if [ "$fillers" -gt 0 ]; then
        if [ -z "$FILLER" ]; then
          echo "bench-wine: filler_windows.exe is not built under $WIN_BUILD_DIR" >&2
          status=1
          break
        fi
        filler_args=(--filler "$fillers" --filler-exe "$(we_winpath "$FILLER")")
      fi
      echo "-- 16 dictionaries and $fillers other windows on the desktop"
      run_win "send-$fillers" 400 "$BENCH_SEND" --fixture "$(we_winpath "$FIXTURE")" --count 16 \
        --workdir "$(we_winpath "$WORK/send")" --rounds "$ROUNDS" --clicks "$CLICKS" "${a_args[@]}" \
        --b-name minimal --b-kind minimal --b-exe "$(we_winpath "$WORK/send/b/minimal_sender.exe")" \
        --b-class QuorlinBenchSender "${c_args[@]}" "${filler_args[@]}"
      if [ $breakdown = 1 ]; then
        echo
        echo "-- the old join step and the new steps alone (minimal sender with and without them), $fillers other windows"
        run_win "send-breakdown-$fillers" 400 "$BENCH_SEND" --fixture "$(we_winpath "$FIXTURE")" \
          --count 16 --workdir "$(we_winpath "$WORK/send")" --rounds "$ROUNDS" --clicks "$CLICKS" \
          --a-name with-join --a-kind minimal --a-exe "$(we_winpath "$WORK/send/b/minimal_sender.exe")" \
          --a-class QuorlinBenchSender --a-args --force-bring-to-top \
          --b-name minimal --b-kind minimal --b-exe "$(we_winpath "$WORK/send/b/minimal_sender.exe")" \
          --b-class QuorlinBenchSender \
          --c-name new-steps --c-kind minimal --c-exe "$(we_winpath "$WORK/send/b/minimal_sender.exe")" \
          --c-class QuorlinBenchSender --c-args "--check --ask-joined" "${filler_args[@]}"
      fi
      echo
    done
  fi
  echo
fi

# --- INI file against the profile functions ------------------------------------------------------
if wanted profile; then
  echo "== INI file against the profile functions"
  if [ -n "$PROFILE" ]; then
    mkdir -p "$WORK/profile"
    cp "$PROFILE" "$WORK/profile/"
    run_win profile 240 --cwd "$WORK/profile" "$WORK/profile/$(basename "$PROFILE")"
  else
    echo "bench_profile.exe is not built; skipped"
  fi
  echo
fi

# --- the clipboard kept and put back ------------------------------------------------------------
if wanted clipboard; then
  echo "== clipboard kept and put back"
  if [ -n "$BENCH_CLIPBOARD" ]; then
    run_win clipboard 240 "$BENCH_CLIPBOARD"
  else
    echo "bench_clipboard.exe is not built; skipped"
  fi
  echo
fi

# --- settings dialog -----------------------------------------------------------------------------
if wanted dialog; then
  echo "== settings dialog"
  if [ -z "$BENCH_DIALOG" ] || [ -z "$MINIMAL_DIALOG" ]; then
    echo "bench_dialog.exe or minimal_dialog.exe is not built; skipped"
  else
    mkdir -p "$WORK/dialog/a" "$WORK/dialog/b"
    cp "$MINIMAL_DIALOG" "$WORK/dialog/b/minimal_dialog.exe"
    if [ $have_quorlin = 1 ]; then
      cp "$QUORLIN" "$WORK/dialog/a/Quorlin.exe"
      # One destination that does not exist: the first activation opens nothing by itself.
      printf '[Dictionaries]\r\n0="Quorlin Bench Absent",QuorlinBenchAbsent,10,10,Edit,0,,\r\n' \
        >"$WORK/dialog/a/Quorlin.ini"
      a_args=(--a-name Quorlin --a-exe "$(we_winpath "$WORK/dialog/a/Quorlin.exe")" --a-class TQuorlinMain)
    else
      cp "$MINIMAL_DIALOG" "$WORK/dialog/a/minimal_dialog.exe"
      a_args=(--a-name minimal-A --a-exe "$(we_winpath "$WORK/dialog/a/minimal_dialog.exe")"
              --a-class QuorlinBenchDialogHost)
    fi
    if [ $quick = 1 ]; then d_runs=2; else d_runs=4; fi
    run_win dialog 240 "$BENCH_DIALOG" "${a_args[@]}" \
      --b-name minimal --b-exe "$(we_winpath "$WORK/dialog/b/minimal_dialog.exe")" \
      --b-class QuorlinBenchDialogHost --runs "$d_runs" --opens 5
  fi
  echo
fi

# --- WaitUntilReceived off against on ------------------------------------------------------------
if wanted wait; then
  echo "== search time with WaitUntilReceived off and on"
  if [ $have_quorlin = 0 ] || [ -z "$BENCH_WAIT" ] || [ -z "$STANDIN" ]; then
    echo "Quorlin.exe, bench_wait.exe or standin_dict.exe is not built; skipped"
  else
    mkdir -p "$WORK/wait/q"
    cp "$QUORLIN" "$WORK/wait/q/Quorlin.exe"
    # Every search takes about 6 s with the setting off (1 s + 5 x 1 s).
    if [ $wait_full = 1 ]; then
      w_args=(--rounds 10 --clicks-off 1 --clicks-on 20); w_limit=3600
    elif [ $quick = 1 ]; then
      w_args=(--rounds 1 --clicks-off 1 --clicks-on 2); w_limit=240
    else
      w_args=(--rounds 2 --clicks-off 1 --clicks-on 5); w_limit=400
    fi
    filler_args=()
    [ -n "$FILLER" ] && filler_args=(--filler 16 --filler-exe "$(we_winpath "$FILLER")")
    # The minimal sender with the same wait, as the floor of this desktop.
    minimal_args=()
    [ -n "$MINIMAL_SENDER" ] && minimal_args=(--minimal "$(we_winpath "$MINIMAL_SENDER")")
    run_win wait "$w_limit" "$BENCH_WAIT" --standin "$(we_winpath "$STANDIN")" \
      --exe "$(we_winpath "$WORK/wait/q/Quorlin.exe")" --workdir "$(we_winpath "$WORK/wait")" \
      --count 5 --slow 3 --enter-ms 300 "${w_args[@]}" "${filler_args[@]}" "${minimal_args[@]}"
  fi
  echo
fi

echo "logs: $WORK"
exit $status
