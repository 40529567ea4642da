# shellcheck shell=bash
# Helpers for end-to-end scenarios (sourced by run_e2e.sh after scripts/wine-env.sh).
#
# A scenario is a function scenario_NAME in a file tests/e2e/scenarios/*.sh. It runs in its own
# subshell with a time limit, in the folder $E2E_DIR (= $BUILD_DIR/e2e/NAME, emptied first). It
# passes when it returns 0; `fail "reason"` ends it as failed. Every process it starts with
# fixture_start / quorlin_start / e2e_spawn is ended afterwards, also on failure or time-out.
#
# Metadata, written at the top level of a scenario file:
#   e2e_quick NAME            also run it with --quick
#   e2e_timeout NAME SECONDS  its time limit (default $E2E_DEFAULT_TIMEOUT)
#   e2e_needs_quorlin NAME    it fails at once when Quorlin.exe is not built
#
# Fixture dictionaries:
#   fixture_start ID [fixture options]       start fixture_dict.exe, wait for its "ready" line
#   fixture_start_exe EXE ID [options]       the same for another fixture program (EXE in $E2E_BIN)
#   ${FX_EDIT[ID]} ${FX_MAIN[ID]} ${FX_PID[ID]} ${FX_LOG[ID]}   its box, window, pid and log
#   fixture_stop ID                          WM_CLOSE, wait until it is gone
#   fixture_offset ID                        "x y" of its box's centre from the window's top-left
#   fixture_record ID CAPTION [CLASS] [CONTROL] [GROUPBITS] [EXACT]  a [Dictionaries] value
#   wait_log ID REGEX [SECONDS]              wait until the log has a matching line
#   log_events ID                            the log without time stamps
#   first_time ID REGEX / last_time ID REGEX the time stamp of the first / last matching line
#   expect_sequence ID REGEX...              the log has lines matching these, in this order
#   expect_log ID REGEX / expect_no_log ID REGEX
# Quorlin:
#   quorlin_prepare                          copy Quorlin.exe to $E2E_DIR/app/, set $Q_EXE $Q_INI
#   ini_write < text                         write $Q_INI from UTF-8 text (stored as code page 932)
#   ini_get SECTION KEY                      a value of $Q_INI, as UTF-8 (exit 1 when missing)
#   quorlin_start [args]                     start it and wait until its window answers
#   quorlin_search WORD                      type WORD into the word box and click 送信
#   quorlin_close                            WM_CLOSE, wait for the process to end
#   quorlin_history                          the word box's list, one item per line
# Other:
#   drv ARGS...                              run the driver (stdout: its result); a call that Wine
#                                            never started is made once more
#   e2e_spawn NAME cmd...                    start a background process, output in NAME.out
#   e2e_spawn_win NAME [--cwd D] PROGRAM...  start a Windows program (Japanese locale) the same way
#   screenshot FILE.png SELECTOR...          capture a window into $E2E_ARTIFACTS
# The settings dialog (driven as a user drives it: mouse and keys; controls found by name):
#   settings_open                            right click beside the word box, 設定... ($SD_HWND)
#   settings_wait                            wait for the dialog (first start); sets $SD_HWND
#   settings_page INDEX                      click its tab (0 全般 ... 6 その他)
#   sd ARGS... --control NAME                a driver command on a control of the dialog
#   settings_register ID                     drag the star onto fixture ID's box, ↓送信先に登録
#   settings_ok / settings_cancel            press OK / キャンセル, wait until the dialog is gone
#   popup_choose N                           the main window's popup menu, N-th item from the bottom
# The result window of the last search:
#   results_open                             popup menu, 送信結果...; waits for it ($SR_HWND)
#   results_rows                             its rows, the columns joined by TABs, one per line
#   msgbox_text [--answer ok|...] [--owner H]   wait for a message box, print its text (LF lines)
#   fail REASON / check COND... -- REASON / note TEXT

E2E_DEFAULT_TIMEOUT="${E2E_DEFAULT_TIMEOUT:-90}"
E2E_BIN="${E2E_BIN:-$BUILD_DIR/win/e2e}"
E2E_ROOT="${E2E_ROOT:-$BUILD_DIR/e2e}"
E2E_ARTIFACTS="${E2E_ARTIFACTS:-$BUILD_DIR/artifacts}"
E2E_QUICK=()
E2E_NEEDS_QUORLIN=()
declare -A E2E_TIMEOUTS=()

declare -A FX_EDIT=() FX_MAIN=() FX_PID=() FX_LOG=()

e2e_quick() { E2E_QUICK+=("$1"); }
e2e_timeout() { E2E_TIMEOUTS[$1]="$2"; }
e2e_needs_quorlin() { E2E_NEEDS_QUORLIN+=("$1"); }

e2e_find_quorlin() {
  if [ -n "${QUORLIN_EXE:-}" ]; then echo "$QUORLIN_EXE"; return; fi
  local f
  for f in "$BUILD_DIR/win/Quorlin.exe" "$BUILD_DIR/win/src/gui/Quorlin.exe"; do
    [ -f "$f" ] && { echo "$f"; return; }
  done
  find "$BUILD_DIR/win" -name Quorlin.exe -type f 2>/dev/null | head -n 1
}

# --- failing ------------------------------------------------------------------------------------
fail() {
  echo "FAIL: $*" >&2
  [ -n "${E2E_DIR:-}" ] && [ ! -s "$E2E_DIR/.reason" ] && printf '%s\n' "$*" >"$E2E_DIR/.reason"
  exit 1
}
note() { echo "note: $*" >&2; }
# check CMD ARGS... -- REASON: runs the command, fails with REASON when it fails.
check() {
  local cmd=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmd+=("$1"); shift; done
  shift || true
  "${cmd[@]}" || fail "$*"
}

# --- processes ----------------------------------------------------------------------------------
# e2e_spawn NAME cmd...: an executable (not a shell function) in the background.
e2e_spawn() {
  local name="$1"; shift
  we_spawn "$E2E_DIR/$name.out" "$@"
  E2E_LAST_PID=$WE_LAST_PID
  echo "$E2E_LAST_PID" >>"$E2E_DIR/.pids"
}

# e2e_spawn_win NAME [--cwd DIR] [--c-locale] PROGRAM args...: a Windows program in the background,
# in the Japanese locale unless --c-locale. E2E_LAST_PID is the process itself (waitable).
e2e_spawn_win() {
  local name="$1"; shift
  local opts=() ja=1
  while [ $# -gt 0 ]; do
    case "$1" in
      --cwd) opts+=(--cwd "$2"); shift 2 ;;
      --c-locale) ja=0; shift ;;
      *) break ;;
    esac
  done
  [ $ja = 1 ] && opts+=(--ja)
  we_spawn_wine "$E2E_DIR/$name.out" "${opts[@]}" "$@"
  E2E_LAST_PID=$WE_LAST_PID
  echo "$E2E_LAST_PID" >>"$E2E_DIR/.pids"
}

drv() {
  local out rc attempt mark="$E2E_DIR/.drv.started"
  for attempt in 1 2; do
    rm -f "$mark"
    out="$(E2E_DRV_STARTED="Z:$mark" we_wine_ja "$E2E_BIN/e2e_driver.exe" "$@" 2>"$E2E_DIR/.drv.err")"
    rc=$?
    # Under load Wine now and then fails to start a program at all: a driver that left no mark
    # did nothing, so the call is made once more (every command may be repeated then).
    [ $rc -ne 0 ] && [ ! -e "$mark" ] && [ -z "$out" ] && [ $attempt = 1 ] || break
    echo "driver $1 did not start (rc $rc: $(cat "$E2E_DIR/.drv.err")); once more" >&2
  done
  if [ $rc -ne 0 ]; then
    echo "driver $* -> rc $rc: $(cat "$E2E_DIR/.drv.err")" >&2
  fi
  [ -n "$out" ] && printf '%s\n' "$out"
  return $rc
}

# --- fixtures -----------------------------------------------------------------------------------
fixture_start() { fixture_start_exe fixture_dict.exe "$@"; }

fixture_start_exe() {
  local exe="$1" id="$2"; shift 2
  local log="$E2E_DIR/fixture-$id.log"
  [ -f "$E2E_BIN/$exe" ] || fail "fixture $exe is not built ($E2E_BIN)"
  FX_LOG[$id]=$log
  local attempt
  for attempt in 1 2; do
    rm -f "$log"
    e2e_spawn_win "fixture-$id" "$E2E_BIN/$exe" --log "$log" --ttl "${E2E_FIXTURE_TTL:-600}" "$@"
    FX_PID[$id]=$E2E_LAST_PID
    wait_log "$id" '^[0-9]+ ready ' 20 && break
    # A start that hangs inside Wine is rare but happens under load: report it, try once more.
    local state="ended"
    kill -0 "${FX_PID[$id]}" 2>/dev/null && state="still running"
    note "fixture $id ($exe) not ready after 20 s (attempt $attempt, process $state, log: $(tr '\n' '|' <"$log" 2>/dev/null), output: $(tr '\n' '|' <"$E2E_DIR/fixture-$id.out"))"
    we_kill_pid "${FX_PID[$id]}"
    [ $attempt = 2 ] && fail "fixture $id did not get ready"
  done
  local line
  line="$(grep -m1 -E '^[0-9]+ ready ' "$log")"
  FX_EDIT[$id]="$(sed -E 's/.* hwnd=([0-9]+).*/\1/' <<<"$line")"
  FX_MAIN[$id]="$(sed -E 's/.* main=([0-9]+).*/\1/' <<<"$line")"
}

fixture_stop() {
  local id="$1"
  drv close --hwnd "${FX_MAIN[$id]}" >/dev/null 2>&1 || true
  drv wait-gone --hwnd "${FX_MAIN[$id]}" --timeout-ms 10000 >/dev/null || true
  local i
  for i in $(seq 1 50); do
    kill -0 "${FX_PID[$id]}" 2>/dev/null || return 0
    sleep 0.1
  done
  we_kill_pid "${FX_PID[$id]}"
}

fixture_offset() {
  drv offset-of --hwnd "${FX_MAIN[$1]}" --child-class "${2:-Edit}"
}

# Comma text of a list of fields: quoted when a field holds a blank, a control character, a quote
# or a comma (quotes doubled); an empty list item stays empty.
comma_text() {
  local out="" first=1 f
  for f in "$@"; do
    [ $first = 1 ] || out+=","
    first=0
    if [[ "$f" =~ [[:space:][:cntrl:]\",] ]]; then
      out+="\"${f//\"/\"\"}\""
    else
      out+="$f"
    fi
  done
  printf '%s' "$out"
}

# fixture_record ID CAPTION [FRAMECLASS] [CONTROLCLASS] [GROUPBITS] [EXACT]
fixture_record() {
  local id="$1" caption="$2" frame="${3:-QuorlinFixture}" control="${4:-Edit}"
  local off
  off="$(fixture_offset "$id" "$control")" || fail "no offset for fixture $id"
  comma_text "$caption" "$frame" "${off% *}" "${off#* }" "$control" 0 "${5:-}" "${6:-}"
}

wait_log() {
  local id="$1" re="$2" secs="${3:-15}" log="${FX_LOG[$1]:-$1}"
  local end=$((SECONDS + secs))
  while :; do
    [ -f "$log" ] && grep -qE -- "$re" "$log" && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}
log_events() { sed -E 's/^[0-9]+ //' "${FX_LOG[$1]:-$1}"; }
first_time() { grep -m1 -E -- "^[0-9]+ .*$2" "${FX_LOG[$1]:-$1}" | cut -d' ' -f1; }
last_time() { grep -E -- "^[0-9]+ .*$2" "${FX_LOG[$1]:-$1}" | tail -n 1 | cut -d' ' -f1; }
expect_log() { grep -qE -- "$2" "${FX_LOG[$1]:-$1}" || fail "fixture $1: no line matching /$2/"; }
expect_no_log() {
  ! grep -qE -- "$2" "${FX_LOG[$1]:-$1}" || fail "fixture $1: unexpected line matching /$2/"
}
# The log holds lines matching the patterns in this order (other lines may come between).
expect_sequence() {
  local id="$1"; shift
  local log="${FX_LOG[$id]:-$id}" n=0 re line
  for re in "$@"; do
    line="$(tail -n "+$((n + 1))" "$log" | grep -n -m1 -E -- "$re" | cut -d: -f1)"
    [ -n "$line" ] || fail "fixture $id: no /$re/ after line $n (log: $(log_events "$id" | tr '\n' '|'))"
    n=$((n + line))
  done
}

# --- Quorlin ------------------------------------------------------------------------------------
quorlin_prepare() {
  local src
  src="$(e2e_find_quorlin)"
  [ -n "$src" ] && [ -f "$src" ] || fail "Quorlin.exe is not built (looked under $BUILD_DIR/win)"
  mkdir -p "$E2E_DIR/app"
  cp "$src" "$E2E_DIR/app/Quorlin.exe"
  Q_EXE="$E2E_DIR/app/Quorlin.exe"
  Q_INI="$E2E_DIR/app/Quorlin.ini"
  Q_PID=""
}

ini_write() {
  # CRLF line ends and code page 932, as the profile functions write it.
  sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$Q_INI" || fail "INI text not representable in cp932"
}

ini_get() {
  local section="$1" key="$2"
  [ -f "$Q_INI" ] || return 1
  iconv -f CP932 -t UTF-8 "$Q_INI" | tr -d '\r' | awk -v s="$section" -v k="$key" '
    BEGIN { s = tolower(s); k = tolower(k); found = 0 }
    /^[ \t]*\[/ { sec = $0; gsub(/^[ \t]*\[|\][ \t]*$/, "", sec); insec = (tolower(sec) == s); next }
    insec {
      eq = index($0, "=")
      if (eq == 0) next
      name = substr($0, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
      if (tolower(name) == k) { v = substr($0, eq + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; found = 1; exit }
    }
    END { exit found ? 0 : 1 }'
}

quorlin_start() {
  [ -n "${Q_EXE:-}" ] || quorlin_prepare
  e2e_spawn_win quorlin --cwd "$E2E_DIR/app" "$Q_EXE" "$@"
  Q_PID=$E2E_LAST_PID
  Q_HWND="$(drv wait-window --class TQuorlinMain --visible --timeout-ms 20000)" ||
    fail "no visible TQuorlinMain window within 20 s"
  drv ping --hwnd "$Q_HWND" --timeout-ms 10000 >/dev/null || fail "TQuorlinMain does not answer"
}

quorlin_alive() { [ -n "${Q_PID:-}" ] && kill -0 "$Q_PID" 2>/dev/null; }

quorlin_search() {
  local word="$1"
  drv set-text --hwnd "$Q_HWND" --child-class Edit --child-visible --text "$word" >/dev/null ||
    fail "cannot set the word box's text"
  drv click --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 >/dev/null ||
    fail "no 送信 button"
}

quorlin_history() { drv combo-items --hwnd "$Q_HWND" --child-class Edit --child-visible; }

# Closes the main window and waits until the process has ended; its exit code in Q_EXIT.
quorlin_close() {
  local secs="${1:-15}"
  drv close --hwnd "$Q_HWND" >/dev/null || fail "WM_CLOSE could not be posted"
  local end=$((SECONDS + secs))
  while kill -0 "$Q_PID" 2>/dev/null; do
    [ $SECONDS -ge $end ] && fail "Quorlin.exe did not end within $secs s after WM_CLOSE"
    sleep 0.1
  done
  wait "$Q_PID" 2>/dev/null
  Q_EXIT=$?
}

# screenshot NAME.png SELECTOR... : a PNG in $E2E_ARTIFACTS/screens
screenshot() {
  local name="$1"; shift
  mkdir -p "$E2E_ARTIFACTS/screens"
  local bmp="$E2E_DIR/${name%.png}.bmp" png="$E2E_ARTIFACTS/screens/$name"
  drv screenshot "$@" --out "$bmp" >/dev/null || fail "screenshot $name failed"
  convert "$bmp" "$png" 2>/dev/null || cp "$bmp" "${png%.png}.bmp"
  echo "$png"
}

# --- settings dialog ----------------------------------------------------------------------------
SD_TITLE="クォーリンの設定"

settings_wait() {
  SD_HWND="$(drv wait-window --title "$SD_TITLE" --owner "$Q_HWND" --visible --timeout-ms "${1:-20000}")" ||
    fail "no settings dialog owned by the main window"
  drv ping --hwnd "$SD_HWND" --timeout-ms 10000 >/dev/null || fail "the settings dialog does not answer"
}

# popup_choose N: the popup menu of a free spot of the main window (left of the word box), its
# N-th item from the bottom chosen with the keys (separators are skipped): 1 終了,
# 2 バージョン情報..., 3 ヘルプ, 4 送信結果..., 5 設定..., whichever group items are shown.
popup_choose() {
  drv mouse --hwnd "$Q_HWND" --x 3 --y 15 --button right >/dev/null || fail "right click failed"
  drv wait-window --class '#32768' --visible --timeout-ms 5000 >/dev/null || fail "no popup menu"
  local i
  for i in $(seq 1 "$1"); do drv key --vk 0x26 >/dev/null; done
  drv key --vk 0x0D >/dev/null
}

settings_open() {
  popup_choose 5
  settings_wait
}

sd() { local cmd="$1"; shift; drv "$cmd" --hwnd "$SD_HWND" "$@"; }

settings_page() {
  sd tab-select --control PageControl1 --index "$1" >/dev/null || fail "cannot show page $1"
}

# settings_register ID: the star dragged onto the centre of fixture ID's search box, released
# there, then ↓送信先に登録. Sets SD_RECORD (the text the drop showed).
settings_register() {
  local id="$1"
  settings_page 1
  sd drag --control pnlDragDropArea --to-hwnd "${FX_EDIT[$id]}" >/dev/null || fail "drag failed"
  local end=$((SECONDS + 5))
  SD_RECORD=""
  until [ -n "$SD_RECORD" ] && [[ "$SD_RECORD" == *",${FX_EDIT[$id]},"* ]]; do
    [ $SECONDS -ge $end ] && fail "the drop on fixture $id shows \"$SD_RECORD\" (its box is ${FX_EDIT[$id]})"
    sleep 0.1
    SD_RECORD="$(sd get-text --control edtHandle)"
  done
  sd click --control btnAddHandle --send >/dev/null || fail "no ↓送信先に登録 button"
}

settings_close_with() {
  sd click --control "$1" >/dev/null || fail "no $1 button"
  drv wait-gone --hwnd "$SD_HWND" --timeout-ms "${2:-10000}" >/dev/null || fail "the dialog stays open after $1"
  drv ping --hwnd "$Q_HWND" --timeout-ms 10000 >/dev/null || fail "the main window does not answer"
}
settings_ok() { settings_close_with btnOK "$@"; }
settings_cancel() { settings_close_with btnCancel "$@"; }

msgbox_text() { drv msgbox "$@" | tr -d '\r'; }

# --- result window ------------------------------------------------------------------------------
SR_TITLE="クォーリン - 送信結果"

results_open() {
  popup_choose 4
  SR_HWND="$(drv wait-window --title "$SR_TITLE" --owner "$Q_HWND" --visible --timeout-ms 10000)" ||
    fail "no result window owned by the main window"
  drv ping --hwnd "$SR_HWND" --timeout-ms 10000 >/dev/null || fail "the result window does not answer"
}

results_rows() { drv lv-rows --hwnd "$SR_HWND" --child-class SysListView32; }
