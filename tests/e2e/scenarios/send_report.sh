# shellcheck shell=bash
# What a search's destinations received (send_report_*): the balloon beside the main window that
# names the dictionaries a search did not reach, the result window of the last search (popup
# menu 送信結果...), and WaitUntilReceived, which ends each wait once the dictionary has handled
# the word. The real Quorlin.exe against stand-in dictionaries that log what they receive.

# --- helpers (prefixed srp_, since all scenario files share one shell) -------------------------

SRP_TIMING="StartDelay=200
SendInterval=300"
SRP_HANG_MESSAGE=0x8048  # WM_APP + 0x48, wParam: milliseconds
SRP_NOWHERE_REC='"Report Nowhere",QuorlinReportNowhere,10,10,Edit,0,,'

# srp_dict ID Y [fixture options]: a stand-in dictionary titled "Report Dict ID" at 720,Y. Each
# has a window class of its own, so that the class fallback of a closed one finds no other.
srp_dict() {
  local id="$1" y="$2"; shift 2
  fixture_start "$id" --title "Report Dict $id" --class "QuorlinReport$id" --x 720 --y "$y" \
    --w 260 --h 110 "$@"
}

# srp_ini EXTRA ID...: the INI file with these dictionaries in this order (an ID "-" stands for
# a destination that is never found); EXTRA holds further lines of [Quorlin], then of other
# sections after a line "[Section]".
srp_ini() {
  local extra="$1"; shift
  quorlin_prepare
  {
    printf '[Quorlin]\nX=20\nY=20\n%s\n[Dictionaries]\n' "$extra"
    local i=0 id rec
    for id in "$@"; do
      if [ "$id" = - ]; then
        rec="$SRP_NOWHERE_REC"
      else
        rec="$(fixture_record "$id" "Report Dict $id" "QuorlinReport$id")" || exit 1
      fi
      printf '%d=%s\n' "$i" "$rec"
      i=$((i + 1))
    done
  } | ini_write || fail "cannot write the INI file"
}

# Waits until Quorlin has handled everything posted to it so far, a search that runs included.
srp_idle() {
  drv idle --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 \
    --timeout-ms "${1:-30000}" >/dev/null || fail "Quorlin does not get idle"
}

# srp_search WORD: a search, and the wait until it has ended.
srp_search() {
  quorlin_search "$1"
  srp_idle
}

srp_balloon_count() { drv count-windows --class QuorlinBalloon --owner "$Q_HWND" --visible; }

# Waits for the balloon (SRP_BALLOON), prints nothing.
srp_balloon_wait() {
  SRP_BALLOON="$(drv wait-window --class QuorlinBalloon --owner "$Q_HWND" --visible --timeout-ms "${1:-15000}")" ||
    fail "no balloon beside the main window"
}

srp_balloon_text() { drv get-text --hwnd "$SRP_BALLOON"; }

# After a search has ended, no balloon stands beside the window (it would be shown before the
# window is idle again; a moment more lets a late one show).
srp_expect_no_balloon() {
  srp_idle
  sleep 0.5
  [ "$(srp_balloon_count)" = 0 ] || fail "$1: a balloon shows \"$(drv get-text --class QuorlinBalloon --visible)\""
}

# srp_wait_balloon_gone SECONDS REASON
srp_wait_balloon_gone() {
  drv wait-gone --class QuorlinBalloon --owner "$Q_HWND" --visible --timeout-ms "$(($1 * 1000))" >/dev/null ||
    fail "$2"
}

# srp_count ID REGEX: lines of fixture ID's log that match.
srp_count() { grep -cE -- "$2" "${FX_LOG[$1]}"; }
srp_expect_count() {
  local n
  n="$(srp_count "$1" "$2")"
  [ "$n" = "$3" ] || fail "fixture $1: $n lines match /$2/, expected $3 (log: $(log_events "$1" | tr '\n' '|'))"
}
srp_time() {
  local t
  t="$(first_time "$1" "$2")"
  [ -n "$t" ] || fail "fixture $1: no line matching /$2/ (log: $(log_events "$1" | tr '\n' '|'))"
  echo "$t"
}

# srp_screenshot_around NAME HWND...: the screen around these windows (their union and a margin),
# as NAME in the artifacts.
srp_screenshot_around() {
  local name="$1"; shift
  local l=100000 t=100000 r=0 b=0 wl wt wr wb h png
  for h in "$@"; do
    read -r wl wt wr wb <<<"$(drv rect --hwnd "$h")" || fail "no rectangle of $h"
    [ "$wl" -lt "$l" ] && l=$wl
    [ "$wt" -lt "$t" ] && t=$wt
    [ "$wr" -gt "$r" ] && r=$wr
    [ "$wb" -gt "$b" ] && b=$wb
  done
  l=$((l > 10 ? l - 10 : 0)) t=$((t > 10 ? t - 10 : 0)) r=$((r + 10)) b=$((b + 10))
  png="$(screenshot "$name" --root)" || exit 1
  convert "$png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$png" 2>/dev/null ||
    note "could not crop $png"
  note "screenshot $png"
}

srp_hang() {
  drv post --hwnd "${FX_MAIN[$1]}" --msg "$SRP_HANG_MESSAGE" --wparam "$2" >/dev/null ||
    fail "cannot post the hang message to $1"
  wait_log "$1" '^[0-9]+ hang ms=' 5 || fail "fixture $1 did not stop"
}

# --- 1. a healthy, a closed and a hung dictionary ----------------------------------------------

# A first search reaches all three and shows nothing. Then C is closed and H stops handling
# messages: the second search shows the balloon beside the main window, below it, naming C and
# H with their outcomes and not A; it takes neither the foreground nor the activation. The
# result window (opened from the popup menu, whose right click also hides the balloon) lists
# all three in list order with their outcomes and times; Esc closes it.
e2e_needs_quorlin send_report_unreached
e2e_timeout send_report_unreached 120
scenario_send_report_unreached() {
  srp_dict A 40
  srp_dict C 200
  srp_dict H 360
  srp_ini "$SRP_TIMING" A C H
  quorlin_start
  srp_search first
  wait_log H '^[0-9]+ text=first$' 10 || fail "the first search did not reach H"
  srp_expect_no_balloon "every dictionary got the first search"

  fixture_stop C
  srp_hang H 30000
  local fg_before
  fg_before="$(drv foreground | cut -f1)"
  quorlin_search second
  srp_balloon_wait
  local text
  text="$(srp_balloon_text)"
  note "balloon: $text"
  srp_screenshot_around send-report-balloon.png "$Q_HWND" "$SRP_BALLOON"
  case "$text" in
    *"3 件中 2 件"*) ;;
    *) fail "the balloon does not count 2 of 3: \"$text\"" ;;
  esac
  [[ "$text" == *"Report Dict C（見つかりません）"* ]] || fail "the balloon does not name C as not found: \"$text\""
  [[ "$text" == *"Report Dict H（応答がありません）"* ]] || fail "the balloon does not name H as not answering: \"$text\""
  [[ "$text" != *"Report Dict A"* ]] || fail "the balloon names A, which got the word: \"$text\""

  [ "$(drv count-windows --class '#32770' --visible)" = 0 ] || fail "a message box came with the balloon"
  # Never active, never in front of the user's work: owned, topmost, not activatable.
  local info exstyle
  info="$(drv info --hwnd "$SRP_BALLOON")"
  exstyle="$(sed -E 's/.*exstyle=0x([0-9A-F]+).*/\1/' <<<"$info")"
  (( (0x$exstyle & 0x08000000) != 0 )) || fail "the balloon is not WS_EX_NOACTIVATE ($info)"
  (( (0x$exstyle & 0x8) != 0 )) || fail "the balloon is not topmost ($info)"
  srp_idle
  local fg_after
  fg_after="$(drv foreground | cut -f1)"
  [ "$fg_after" != "$SRP_BALLOON" ] || fail "the balloon is the foreground window"
  [ "$fg_after" = "$fg_before" ] || fail "the foreground changed from $fg_before to $(drv foreground)"
  # Below the main window, its tail at the window's lower edge, within its width.
  local ml mt mr mb bl bt br bb
  read -r ml mt mr mb <<<"$(drv rect --hwnd "$Q_HWND")"
  read -r bl bt br bb <<<"$(drv rect --hwnd "$SRP_BALLOON")"
  note "main $ml $mt $mr $mb, balloon $bl $bt $br $bb"
  [ "$bt" = "$mb" ] || fail "the balloon's top $bt is not the main window's bottom $mb"
  [ "$bl" -lt "$mr" ] && [ "$br" -gt "$ml" ] || fail "the balloon does not stand below the main window"

  # The right click of the popup menu hides the balloon.
  results_open
  [ "$(srp_balloon_count)" = 0 ] || fail "the balloon stays after a click on the main window"
  drv info --hwnd "$Q_HWND" | grep -q 'enabled=1' || fail "the result window disables the main window"
  local columns rows
  columns="$(drv lv-columns --hwnd "$SR_HWND" | tr '\n' '|')"
  [ "$columns" = "辞書|結果|時間 (ms)|" ] || fail "columns: $columns"
  rows="$(results_rows)"
  note "rows: $(tr '\t\n' ':|' <<<"$rows")"
  srp_screenshot_around send-report-results.png "$SR_HWND"
  [ "$(wc -l <<<"$rows")" = 3 ] || fail "not 3 rows: $(tr '\t\n' ':|' <<<"$rows")"
  grep -qE $'^Report Dict A\t(届きました|送信しました)\t[0-9]+$' <<<"$(sed -n 1p <<<"$rows")" ||
    fail "row 1: $(sed -n 1p <<<"$rows")"
  grep -qE $'^Report Dict C\t見つかりません\t[0-9]+$' <<<"$(sed -n 2p <<<"$rows")" ||
    fail "row 2: $(sed -n 2p <<<"$rows")"
  grep -qE $'^Report Dict H\t応答がありません\t[0-9]+$' <<<"$(sed -n 3p <<<"$rows")" ||
    fail "row 3: $(sed -n 3p <<<"$rows")"
  expect_log A '^[0-9]+ text=second$'

  drv wait-foreground --hwnd "$SR_HWND" --timeout-ms 3000 >/dev/null || fail "the result window is not in front"
  drv key --vk 0x1B >/dev/null
  drv wait-gone --hwnd "$SR_HWND" --visible --timeout-ms 3000 >/dev/null || fail "Esc does not close the result window"
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
}

# --- 2. when the balloon goes ------------------------------------------------------------------

# One destination that is never found. The balloon stays about four seconds (still there after
# 2.5 s, gone within 6 s), goes at once at a click on the main window, in the word box or on the
# balloon itself (the click activates nothing), and when the next search starts: during that
# search's start delay there is none, at its end there is one again.
e2e_needs_quorlin send_report_balloon_goes
e2e_timeout send_report_balloon_goes 120
scenario_send_report_balloon_goes() {
  srp_ini "StartDelay=1500
SendInterval=100" -
  quorlin_start
  local expected="1 件中 1 件の辞書に送信できませんでした: Report Nowhere（見つかりません）"

  quorlin_search one
  srp_balloon_wait
  [ "$(srp_balloon_text)" = "$expected" ] || fail "the balloon shows \"$(srp_balloon_text)\""
  local seen=$SECONDS
  sleep 2.5
  [ "$(srp_balloon_count)" = 1 ] || fail "the balloon went before 2.5 s"
  srp_wait_balloon_gone 4 "the balloon is still there 6 s after it showed"
  note "the balloon went after about $((SECONDS - seen)) s"

  quorlin_search two
  srp_balloon_wait
  drv mouse --hwnd "$Q_HWND" --x 3 --y 15 >/dev/null || fail "click failed"
  srp_wait_balloon_gone 1 "the balloon stays after a click on the main window"

  quorlin_search three
  srp_balloon_wait
  drv mouse --hwnd "$Q_HWND" --child-class Edit --child-visible >/dev/null || fail "click failed"
  srp_wait_balloon_gone 1 "the balloon stays after a click in the word box"

  quorlin_search four
  srp_balloon_wait
  srp_idle
  local fg
  fg="$(drv foreground | cut -f1)"
  drv mouse --hwnd "$SRP_BALLOON" >/dev/null || fail "click failed"
  srp_wait_balloon_gone 1 "the balloon stays after a click on it"
  [ "$(drv foreground | cut -f1)" = "$fg" ] || fail "a click on the balloon moved the foreground to $(drv foreground)"

  quorlin_search five
  srp_balloon_wait
  srp_idle
  quorlin_search six
  # Within the next search's start delay (1.5 s) the balloon is gone ...
  srp_wait_balloon_gone 1 "the balloon stays when the next search starts"
  # ... and at its end it is back.
  srp_balloon_wait
  [ "$(srp_balloon_text)" = "$expected" ] || fail "the balloon shows \"$(srp_balloon_text)\""
  quorlin_close
}

# The balloon stands below the main window, or above it when there is no room below, inside the
# screen; it follows the window when that moves while it shows.
e2e_needs_quorlin send_report_balloon_place
e2e_timeout send_report_balloon_place 90
scenario_send_report_balloon_place() {
  srp_ini "$SRP_TIMING" -
  quorlin_start
  quorlin_search place
  srp_balloon_wait
  srp_idle
  local ml mt mr mb bl bt br bb
  read -r ml mt mr mb <<<"$(drv rect --hwnd "$Q_HWND")"
  read -r bl bt br bb <<<"$(drv rect --hwnd "$SRP_BALLOON")"
  [ "$bt" = "$mb" ] || fail "the balloon's top $bt is not the main window's bottom $mb"
  # To the lower right corner of the 1024 x 768 screen: no room below, nor on the right.
  read -r ml mt mr mb <<<"$(drv move --hwnd "$Q_HWND" --x 880 --y 660)" || fail "cannot move the main window"
  srp_idle
  [ "$(srp_balloon_count)" = 1 ] || fail "the balloon went when the window moved"
  read -r bl bt br bb <<<"$(drv rect --hwnd "$SRP_BALLOON")"
  note "main $ml $mt $mr $mb, balloon $bl $bt $br $bb"
  [ "$bb" = "$mt" ] || fail "the balloon's bottom $bb is not the main window's top $mt"
  [ "$br" -le 1024 ] && [ "$bl" -ge 0 ] || fail "the balloon leaves the screen: $bl..$br"
  srp_screenshot_around send-report-balloon-above.png "$Q_HWND" "$SRP_BALLOON"
  quorlin_close
}

# --- 3. an empty group, a switched-off balloon --------------------------------------------------

# The active group has no destination: the balloon says so; the result window shows the same
# text in place of rows.
e2e_quick send_report_empty_group
e2e_needs_quorlin send_report_empty_group
e2e_timeout send_report_empty_group 90
scenario_send_report_empty_group() {
  srp_dict A 40
  srp_ini "$SRP_TIMING
ActiveGroup=1
[DicGroups]
1=空のグループ" A
  quorlin_start
  quorlin_search nobody
  srp_balloon_wait
  [ "$(srp_balloon_text)" = "このグループには送信先の辞書がありません" ] ||
    fail "the balloon shows \"$(srp_balloon_text)\""
  srp_idle
  expect_no_log A 'WM_PASTE'
  results_open
  [ -z "$(results_rows)" ] || fail "rows: $(results_rows | tr '\t\n' ':|')"
  [ "$(drv get-text --hwnd "$SR_HWND" --child-class SysListView32)" = "このグループには送信先の辞書がありません" ] ||
    fail "the list shows \"$(drv get-text --hwnd "$SR_HWND" --child-class SysListView32)\""
  quorlin_close
}

# ReportUnreached=0: a search that reaches nobody shows no balloon; the result window still
# tells what happened.
e2e_needs_quorlin send_report_switched_off
e2e_timeout send_report_switched_off 90
scenario_send_report_switched_off() {
  srp_ini "$SRP_TIMING
ReportUnreached=0" -
  quorlin_start
  quorlin_search silent
  srp_expect_no_balloon "ReportUnreached=0"
  results_open
  grep -qE $'^Report Nowhere\t見つかりません\t[0-9]+$' <<<"$(results_rows)" ||
    fail "rows: $(results_rows | tr '\t\n' ':|')"
  quorlin_close
}

# --- 4. the result window ----------------------------------------------------------------------

# Opened before the first search it says "まだ送信していません" and has no rows; a search while
# it is open fills it, the next one replaces its rows; Esc closes it, and opened again it shows
# the last search.
e2e_needs_quorlin send_report_results_window
e2e_timeout send_report_results_window 120
scenario_send_report_results_window() {
  srp_dict A 40
  srp_dict B 200
  srp_ini "$SRP_TIMING" A B
  quorlin_start
  results_open
  [ "$(drv get-text --hwnd "$SR_HWND")" = "$SR_TITLE" ] || fail "title: $(drv get-text --hwnd "$SR_HWND")"
  [ -z "$(results_rows)" ] || fail "rows before the first search: $(results_rows | tr '\t\n' ':|')"
  [ "$(drv get-text --hwnd "$SR_HWND" --child-class SysListView32)" = "まだ送信していません" ] ||
    fail "before the first search the list shows \"$(drv get-text --hwnd "$SR_HWND" --child-class SysListView32)\""
  sleep 0.3
  srp_screenshot_around send-report-results-empty.png "$SR_HWND"

  srp_search filled
  wait_log B '^[0-9]+ text=filled$' 10 || fail "B did not get the word"
  local rows
  rows="$(results_rows)"
  [ "$(wc -l <<<"$rows")" = 2 ] || fail "after the search: $(tr '\t\n' ':|' <<<"$rows")"
  grep -qE $'^Report Dict A\t' <<<"$(sed -n 1p <<<"$rows")" && grep -qE $'^Report Dict B\t' <<<"$(sed -n 2p <<<"$rows")" ||
    fail "rows not in list order: $(tr '\t\n' ':|' <<<"$rows")"
  [ -z "$(drv get-text --hwnd "$SR_HWND" --child-class SysListView32)" ] || fail "the list still shows its empty text"

  fixture_stop B
  srp_search again
  rows="$(results_rows)"
  grep -qE $'^Report Dict B\t見つかりません\t' <<<"$(sed -n 2p <<<"$rows")" ||
    fail "the window was not refreshed by the second search: $(tr '\t\n' ':|' <<<"$rows")"

  drv set-foreground --hwnd "$SR_HWND" >/dev/null
  drv wait-foreground --hwnd "$SR_HWND" --timeout-ms 3000 >/dev/null || fail "the result window is not in front"
  drv key --vk 0x1B >/dev/null
  drv wait-gone --hwnd "$SR_HWND" --visible --timeout-ms 3000 >/dev/null || fail "Esc does not close the result window"
  results_open
  [ "$(results_rows)" = "$rows" ] || fail "opened again: $(results_rows | tr '\t\n' ':|')"
  quorlin_close
}

# --- 5. WaitUntilReceived ----------------------------------------------------------------------

# Five stand-ins at the default waits (1 s start delay, 1 s after each), the third one taking
# 300 ms to handle its Enter. Each gets exactly one select-all, paste, Enter down and up and ends
# up holding the word; they are served in list order.
srp_five() {
  local y=10 id
  for id in A B S D E; do
    if [ "$id" = S ]; then
      srp_dict "$id" "$y" --enter-ms 300
    else
      srp_dict "$id" "$y"
    fi
    y=$((y + 140))
  done
  srp_ini "$1" A B S D E
  quorlin_start
  SRP_T0="$(drv now)" || fail "no clock"
  quorlin_search "$2"
  wait_log E "^[0-9]+ text=$2\$" 20 || fail "E did not get the word (log: $(log_events E | tr '\n' '|'))"
  srp_expect_no_balloon "all five got the word"
  for id in A B S D E; do
    srp_expect_count "$id" 'EM_SETSEL ' 1
    srp_expect_count "$id" 'WM_PASTE ' 1
    srp_expect_count "$id" 'WM_KEYDOWN wParam=0xD ' 1
    srp_expect_count "$id" 'WM_KEYUP wParam=0xD ' 1
    drv wait-text --hwnd "${FX_EDIT[$id]}" --text "$2" --timeout-ms 5000 >/dev/null ||
      fail "fixture $id holds \"$(drv get-text --hwnd "${FX_EDIT[$id]}")\""
  done
  local prev="" t
  SRP_PASTES=()
  for id in A B S D E; do
    t="$(srp_time "$id" 'WM_PASTE ')"
    [ -z "$prev" ] || [ "$t" -ge "$prev" ] || fail "$id was served before the one above it"
    SRP_PASTES+=("$t")
    prev=$t
  done
}

# With WaitUntilReceived=1 each wait ends once the dictionary has handled the word: the slow
# one has finished its Enter before the next one's paste arrives, and the five take well under
# one interval plus the slow one's 300 ms; the result window tells that the waits ended early.
e2e_needs_quorlin send_report_wait_until_received
e2e_timeout send_report_wait_until_received 120
scenario_send_report_wait_until_received() {
  srp_five "WaitUntilReceived=1" fivefold
  local done_s paste_d
  done_s="$(srp_time S 'enter done$')"
  paste_d="$(srp_time D 'WM_PASTE ')"
  [ "$done_s" -le "$paste_d" ] || fail "D's paste came at $paste_d ms, before S had handled its Enter ($done_s ms)"
  local first=${SRP_PASTES[0]} last
  last="$(srp_time E 'WM_KEYUP wParam=0xD ')"
  note "click -> A's paste $((first - SRP_T0)) ms; A's paste -> E's Enter $((last - first)) ms; S done -> D's paste $((paste_d - done_s)) ms"
  [ $((last - first)) -lt 1000 ] || fail "the five took $((last - first)) ms, not well under 1300"
  results_open
  local rows
  rows="$(results_rows)"
  note "rows: $(tr '\t\n' ':|' <<<"$rows")"
  [ "$(grep -cE $'\t届きました（[0-9]+ ms で次へ）\t[0-9]+$' <<<"$rows")" = 5 ] ||
    fail "not all five received with an early end: $(tr '\t\n' ':|' <<<"$rows")"
  srp_screenshot_around send-report-results-wait.png "$SR_HWND"
  quorlin_close
}

# Without it (the default) the waits are as before: about one second between two pastes, the
# slow one's Enter included.
e2e_needs_quorlin send_report_wait_off_timing
e2e_timeout send_report_wait_off_timing 120
scenario_send_report_wait_off_timing() {
  srp_five "" fixed
  local i gap
  for i in 1 2 3 4; do
    gap=$((SRP_PASTES[i] - SRP_PASTES[i - 1]))
    note "paste $i -> $((i + 1)): $gap ms"
    [ "$gap" -ge 950 ] && [ "$gap" -le 1700 ] || fail "$gap ms between paste $i and $((i + 1)), not about 1 s"
  done
  quorlin_close
}

# --- 6. the settings through a restart ---------------------------------------------------------

# The three keys as read from the file are what a close saves; the next start reads them back
# (ReportUnreached=0 keeps the balloon away after the restart). Without them in the file the
# defaults are saved.
e2e_needs_quorlin send_report_settings_restart
e2e_timeout send_report_settings_restart 120
scenario_send_report_settings_restart() {
  srp_ini "$SRP_TIMING
WaitUntilReceived=1
ReportUnreached=0
RestoreClipboard=1" -
  quorlin_start
  quorlin_close
  local key want
  for key in WaitUntilReceived:1 ReportUnreached:0 RestoreClipboard:1; do
    want="${key#*:}" key="${key%%:*}"
    [ "$(ini_get Quorlin "$key")" = "$want" ] || fail "after a close $key=$(ini_get Quorlin "$key"), not $want"
  done
  quorlin_start
  quorlin_search restarted
  srp_expect_no_balloon "ReportUnreached=0 after a restart"
  quorlin_close
  [ "$(ini_get Quorlin ReportUnreached)" = 0 ] || fail "after the second close ReportUnreached=$(ini_get Quorlin ReportUnreached)"

  srp_ini "$SRP_TIMING" -
  quorlin_start
  quorlin_close
  for key in WaitUntilReceived:0 ReportUnreached:1 RestoreClipboard:0; do
    want="${key#*:}" key="${key%%:*}"
    [ "$(ini_get Quorlin "$key")" = "$want" ] || fail "defaults: after a close $key=$(ini_get Quorlin "$key"), not $want"
  done
}

# --- 7. at 144 dpi ------------------------------------------------------------------------------

# The balloon and the result window at 144 dpi: both scaled (the balloon's text in the larger
# font, the result window's client half as large again as the design's 420 x 150), the balloon
# still right below the main window.
e2e_needs_quorlin send_report_screens_144dpi
e2e_timeout send_report_screens_144dpi 120
scenario_send_report_screens_144dpi() {
  sds_set_dpi 144
  trap 'sds_set_dpi 96' EXIT
  srp_dict A 40
  srp_ini "$SRP_TIMING" A -
  quorlin_start
  quorlin_search 拡大
  srp_balloon_wait
  srp_screenshot_around send-report-144dpi-balloon.png "$Q_HWND" "$SRP_BALLOON"
  local ml mt mr mb bl bt br bb
  read -r ml mt mr mb <<<"$(drv rect --hwnd "$Q_HWND")"
  read -r bl bt br bb <<<"$(drv rect --hwnd "$SRP_BALLOON")"
  note "main $ml $mt $mr $mb, balloon $bl $bt $br $bb"
  [ "$bt" = "$mb" ] || fail "the balloon's top $bt is not the main window's bottom $mb"
  # At 96 dpi the balloon of this text is about 80 pixels high: here at least 1.4 times that.
  [ $((bb - bt)) -ge 112 ] || fail "the balloon is only $((bb - bt)) pixels high at 144 dpi"
  results_open
  local l t r b
  read -r l t r b <<<"$(drv rect --hwnd "$SR_HWND")"
  [ $((r - l)) -ge 630 ] && [ $((b - t)) -ge 225 ] || fail "the result window is $((r - l)) x $((b - t)) at 144 dpi"
  sleep 0.3
  srp_screenshot_around send-report-144dpi-results.png "$SR_HWND"
  quorlin_close
}
