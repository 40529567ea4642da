# shellcheck shell=bash
# A dictionary that stops handling messages (hang_*), and the main window while a search runs
# (alive_*): the real Quorlin.exe against stand-in dictionaries, one of which can be told to
# stop handling messages (fixture_dict.exe --hang-after-ms, or its hang message).

# --- helpers (prefixed hng_, since all scenario files share one shell) -------------------------

HNG_START_DELAY=200
HNG_INTERVAL=300
HNG_HANG_MESSAGE=0x8048  # WM_APP + 0x48, wParam: milliseconds

# hng_dict ID X Y [fixture options]: a stand-in dictionary titled "Hang Dict ID", 240 x 130.
hng_dict() {
  local id="$1" x="$2" y="$3"; shift 3
  fixture_start "$id" --title "Hang Dict $id" --x "$x" --y "$y" --w 240 --h 130 "$@"
}

# hng_quorlin EXTRA ID...: Quorlin at 20,20 with these dictionaries, in this order; EXTRA holds
# further [Quorlin] lines.
hng_quorlin() {
  local extra="$1"; shift
  quorlin_prepare
  {
    printf '[Quorlin]\nX=20\nY=20\n%s\n[Dictionaries]\n' "$extra"
    local i=0 id rec
    for id in "$@"; do
      rec="$(fixture_record "$id" "Hang Dict $id")" || exit 1
      printf '%d=%s\n' "$i" "$rec"
      i=$((i + 1))
    done
  } | ini_write || fail "cannot write the INI file"
  quorlin_start
}

# hng_hang ID MS: the dictionary's thread stops handling messages for MS milliseconds.
hng_hang() {
  drv post --hwnd "${FX_MAIN[$1]}" --msg "$HNG_HANG_MESSAGE" --wparam "$2" >/dev/null ||
    fail "cannot post the hang message to $1"
  wait_log "$1" '^[0-9]+ hang ms=' 5 || fail "fixture $1 did not stop"
}

hng_count() { grep -cE -- "$2" "${FX_LOG[$1]}"; }
hng_expect_count() {
  local n
  n="$(hng_count "$1" "$2")"
  [ "$n" = "$3" ] || fail "fixture $1: $n lines match /$2/, expected $3 (log: $(log_events "$1" | tr '\n' '|'))"
}

# The time stamp of the last line of fixture ID matching REGEX; fails when there is none.
hng_time() {
  local t
  t="$(last_time "$1" "$2")"
  [ -n "$t" ] || fail "fixture $1: no line matching /$2/ (log: $(log_events "$1" | tr '\n' '|'))"
  echo "$t"
}

# The lines of fixture ID's log from the first one matching REGEX on.
hng_log_from() { sed -n -E "/$2/,\$p" "${FX_LOG[$1]}"; }

# --- 1. a dictionary that stops answering ------------------------------------------------------

# A, H and B; H stops handling messages LEAD seconds before a search, for LEAD + 6 seconds, either
# before any search (its box is then found anew) or after a first search served it (its stored
# handle still matches). Quorlin serves A and B in order, answers WM_NULL during and after the
# search, and the search takes no longer than its waits and one time-out of the check, with a
# margin for Wine's process starts; Quorlin then closes normally while H is still hung.
hng_scenario_hang() {
  local lead="$1" served="$2"
  hng_dict A 300 40
  hng_dict H 300 220
  hng_dict B 300 400
  hng_quorlin "StartDelay=$HNG_START_DELAY
SendInterval=$HNG_INTERVAL" A H B
  if [ "$served" = 1 ]; then
    quorlin_search first
    wait_log B '^[0-9]+ text=first$' 20 || fail "the first search did not reach B"
    expect_log H '^[0-9]+ text=first$'
    sleep 1
  fi
  hng_hang H $(((lead + 6) * 1000))
  sleep "$lead"

  local t0
  t0="$(drv now)" || fail "no clock"
  quorlin_search second
  drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer during the search"
  wait_log A '^[0-9]+ text=second$' 10 || fail "A was not served (log: $(log_events A | tr '\n' '|'))"
  wait_log B '^[0-9]+ text=second$' 10 || fail "B was not served (log: $(log_events B | tr '\n' '|'))"
  drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer after the search"

  local a_up b_set b_up
  a_up="$(hng_time A 'WM_KEYUP wParam=0xD ')"
  b_set="$(hng_time B 'EM_SETSEL ')"
  b_up="$(hng_time B 'WM_KEYUP wParam=0xD ')"
  [ "$a_up" -le "$b_set" ] || fail "B was served before A"
  # Between A and B: A's wait and at most one time-out of the check (300 ms), little else.
  local gap=$((b_set - a_up)) gap_limit=$((HNG_INTERVAL + 300 + 250))
  note "lead ${lead}s served=$served: A's Enter -> B's select ${gap} ms (limit $gap_limit), click -> B's Enter $((b_up - t0)) ms"
  [ "$gap" -le "$gap_limit" ] || fail "A -> B took $gap ms, more than $gap_limit"
  # The whole search: the start delay, A's wait, the check; the margin covers the two driver
  # starts of the click (about 0.1 to 0.3 s each under Wine).
  local total=$((b_up - t0)) total_limit=$((HNG_START_DELAY + HNG_INTERVAL + 300 + 1000))
  [ "$total" -le "$total_limit" ] || fail "the search took $total ms, more than $total_limit"

  # H is still hung: Quorlin closes normally and has saved the search.
  expect_no_log H '^[0-9]+ awake'
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
  ini_get Quorlin History | grep -q '^second' || fail "history not saved: $(ini_get Quorlin History)"

  # Once H handles messages again, it turns out that nothing of the search was meant for it.
  wait_log H '^[0-9]+ awake' $((lead + 12)) || fail "H did not wake up"
  if hng_log_from H ' hang ms=' | grep -qE 'EM_SETSEL|WM_PASTE|WM_KEYDOWN|WM_SETFOCUS'; then
    fail "H got input meant for the search: $(hng_log_from H ' hang ms=' | tr '\n' '|')"
  fi
}

e2e_needs_quorlin hang_1s_before_first_search
e2e_timeout hang_1s_before_first_search 90
scenario_hang_1s_before_first_search() { hng_scenario_hang 1 0; }

e2e_needs_quorlin hang_7s_before_first_search
e2e_timeout hang_7s_before_first_search 90
scenario_hang_7s_before_first_search() { hng_scenario_hang 7 0; }

e2e_quick hang_1s_after_it_was_served
e2e_needs_quorlin hang_1s_after_it_was_served
e2e_timeout hang_1s_after_it_was_served 90
scenario_hang_1s_after_it_was_served() { hng_scenario_hang 1 1; }

e2e_needs_quorlin hang_7s_after_it_was_served
e2e_timeout hang_7s_after_it_was_served 90
scenario_hang_7s_after_it_was_served() { hng_scenario_hang 7 1; }

# The next-dictionary hotkey steps over a dictionary that does not answer.
e2e_needs_quorlin hang_next_dictionary_steps_over
e2e_timeout hang_next_dictionary_steps_over 90
scenario_hang_next_dictionary_steps_over() {
  hng_dict A 300 40
  hng_dict H 300 220
  hng_dict B 300 400
  hng_quorlin "" A H B
  trg_front "${FX_MAIN[A]}"
  hng_hang H 10000
  sleep 1
  trg_key 0x4E ctrl,shift  # Ctrl+Shift+N, the next dictionary
  drv wait-foreground --hwnd "${FX_MAIN[B]}" --timeout-ms 3000 >/dev/null ||
    fail "B did not come forward: $(drv foreground)"
  drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer"
  trg_key 0x50 ctrl,shift  # Ctrl+Shift+P, the previous one: over H back to A
  drv wait-foreground --hwnd "${FX_MAIN[A]}" --timeout-ms 3000 >/dev/null ||
    fail "A did not come forward: $(drv foreground)"
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
}

# A program that has nothing to do with the search stops handling messages while the DDE
# dictionary is in the list: opening a DDE conversation asks every top-level window, so it
# would wait for that window. The DDE dictionary is left out of that search (it gets no poke,
# also not when the window answers again), the next one is served at once, Quorlin answers
# meanwhile; once the window answers, the DDE dictionary is served again; a close while the
# conversation still waits ends the program normally.
e2e_needs_quorlin hang_window_during_dde_connect
e2e_timeout hang_window_during_dde_connect 150
scenario_hang_window_during_dde_connect() {
  quorlin_prepare
  hng_dict H 300 400
  DR_RECS=()
  dr_ldoce L 680 20; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After Longman" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  hng_hang H 15000

  local t0
  t0="$(drv now)" || fail "no clock"
  quorlin_search hung
  drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer during the search"
  wait_log A '^[0-9]+ text=hung$' 10 || fail "A was not served (log: $(log_events A | tr '\n' '|'))"
  local ta=$(($(first_time A 'WM_PASTE') - t0))
  note "click -> A's paste $ta ms with a hung window on the desktop"
  # The conversation's bound (1 s) and the driver's click (up to about 1 s under Wine).
  [ "$ta" -le 2500 ] || fail "A was served only after $ta ms"
  wait_log H '^[0-9]+ awake' 25 || fail "H did not wake up"
  sleep 2
  expect_no_log L 'XTYP_POKE .*item=hung '

  quorlin_search after
  wait_log L 'XTYP_POKE .*item=after ' 10 || fail "L got no poke once every window answered (log: $(log_events L | tr '\n' '|'))"
  wait_log A '^[0-9]+ text=after$' 10 || fail "A was not served the second time"

  # Hung again: the conversation still waiting keeps later searches from starting another one.
  hng_hang H 15000
  local word
  for word in third fourth; do
    quorlin_search "$word"
    wait_log A "^[0-9]+ text=$word\$" 10 || fail "A was not served \"$word\""
  done
  expect_no_log L 'XTYP_POKE .*item=(third|fourth) '
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
  [ "$(hng_count H '^[0-9]+ awake')" = 1 ] || fail "H woke up before Quorlin closed: the test needs it hung"
}

# A clipboard viewer that joined the chain before Quorlin (so it comes after Quorlin and gets
# each notification from it) stops handling messages: a word copied meanwhile is still searched,
# Quorlin answers, and once the viewer wakes up the chain still reaches it.
e2e_needs_quorlin hang_next_clipboard_viewer
e2e_timeout hang_next_clipboard_viewer 120
scenario_hang_next_clipboard_viewer() {
  hng_dict A 300 40 --no-activate
  hng_dict B 300 220 --no-activate
  fixture_start_exe fixture_clip.exe VIEW --text seed --watch
  wait_log VIEW 'WM_DRAWCLIPBOARD' 5 || fail "the viewer did not join the chain"
  hng_quorlin "StartDelay=$HNG_START_DELAY
SendInterval=$HNG_INTERVAL
DetectClipboardChange=1" A B
  trg_idle
  local hang_ms=12000
  drv post --hwnd "${FX_MAIN[VIEW]}" --msg "$HNG_HANG_MESSAGE" --wparam "$hang_ms" >/dev/null ||
    fail "cannot post the hang message to the viewer"
  wait_log VIEW '^[0-9]+ hang ms=' 5 || fail "the viewer did not stop"

  # Within the first seconds (not yet counted hung by the system) and later.
  local word
  for word in copied again; do
    fixture_start_exe fixture_clip.exe "CLIP_$word" --text "$word"
    expect_log "CLIP_$word" '^[0-9]+ set ok '
    # The copy's search: its start delay, one bounded wait on the viewer, A's turn.
    wait_log A "^[0-9]+ text=$word\$" 4 || fail "A did not search \"$word\" (log: $(log_events A | tr '\n' '|'))"
    wait_log B "^[0-9]+ text=$word\$" 10 || fail "B did not search \"$word\""
    drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer after \"$word\""
    expect_no_log VIEW '^[0-9]+ awake'
    sleep 3
  done

  # Awake again, the viewer gets the notification of the next change.
  wait_log VIEW '^[0-9]+ awake' 20 || fail "the viewer did not wake up"
  local before
  before="$(hng_count VIEW '^[0-9]+ WM_DRAWCLIPBOARD')"
  fixture_start_exe fixture_clip.exe CLIP_last --text last
  wait_log B '^[0-9]+ text=last$' 10 || fail "B did not search \"last\""
  local end=$((SECONDS + 5))
  until [ "$(hng_count VIEW '^[0-9]+ WM_DRAWCLIPBOARD')" -gt "$before" ]; do
    [ $SECONDS -ge $end ] && fail "the viewer is no longer reached by the chain (log: $(log_events VIEW | tr '\n' '|'))"
    sleep 0.2
  done
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
}

# --- 2. the window stays alive while a search runs ----------------------------------------------

# Ten dictionaries at the default waits (1 s before the first, 1 s after each): the window is
# never hung for the system and answers WM_NULL within 100 ms throughout; it repaints after
# being covered; the send hotkey pressed meanwhile searches the clipboard's text (the same word)
# after the run, once.
e2e_needs_quorlin alive_ten_destinations
e2e_timeout alive_ten_destinations 150
scenario_alive_ten_destinations() {
  local ids=() i x y
  for i in 0 1 2 3 4 5 6 7 8 9; do
    x=$((260 + (i % 3) * 250)) y=$((20 + (i / 3) * 150))
    hng_dict "D$i" "$x" "$y" --no-activate
    ids+=("D$i")
  done
  hng_quorlin "" "${ids[@]}"
  trg_front "${FX_MAIN[D9]}"

  # The watch runs through the whole first search (1 s + 10 x 1 s).
  e2e_spawn_win watch "$E2E_BIN/e2e_driver.exe" watch --hwnd "$Q_HWND" --duration-ms 11500 \
    --interval-ms 50 --timeout-ms 2000
  local watch_pid=$E2E_LAST_PID
  quorlin_search first
  wait_log D1 '^[0-9]+ text=first$' 10 || fail "D1 was not served"

  # Covered by another window and uncovered again during the run.
  local l t r b
  read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")"
  screenshot alive-before-cover.png --hwnd "$Q_HWND" >/dev/null
  fixture_start COVER --title "Cover" --class HangCover --topmost --no-activate \
    --x "$l" --y "$t" --w $((r - l)) --h $((b - t))
  sleep 0.5
  screenshot alive-covered.png --hwnd "$Q_HWND" >/dev/null
  fixture_stop COVER
  sleep 0.5
  screenshot alive-uncovered.png --hwnd "$Q_HWND" >/dev/null

  # The send hotkey, which searches the clipboard's text: the word the run put there.
  local t_key
  t_key="$(drv now)"
  trg_key 0x46 ctrl,shift  # Ctrl+Shift+F
  grep -qE '^[0-9]+ text=first$' "${FX_LOG[D9]}" && fail "the hotkey came after the run; the test needs it during"

  wait "$watch_pid" 2>/dev/null
  local watch
  watch="$(tr -d '\r' <"$E2E_DIR/watch.out" | grep -E '^samples=' | tail -n 1)"
  note "main window during the search: $watch"
  [[ "$watch" =~ samples=([0-9]+)\ hung=([0-9]+)\ unanswered=([0-9]+)\ max_ms=([0-9]+)\. ]] ||
    fail "no figures from the watch: $(cat "$E2E_DIR/watch.out")"
  local samples="${BASH_REMATCH[1]}" hung="${BASH_REMATCH[2]}" unanswered="${BASH_REMATCH[3]}"
  local max_ms="${BASH_REMATCH[4]}"
  [ "$hung" = 0 ] || fail "the main window was hung for the system: $watch"
  [ "$unanswered" = 0 ] || fail "WM_NULL went unanswered: $watch"
  [ "$max_ms" -lt 100 ] || fail "WM_NULL took 100 ms or more: $watch"
  # One sample every 50 ms plus its answer: a window that answers late gives far fewer.
  [ "$samples" -ge 100 ] || fail "too few samples: $watch"

  # The repaint: after the cover is gone, the window looks as it did before it came.
  local diff
  diff="$(compare -metric AE "$E2E_ARTIFACTS/screens/alive-before-cover.png" \
    "$E2E_ARTIFACTS/screens/alive-uncovered.png" null: 2>&1 >/dev/null | cut -d' ' -f1)"
  local covered
  covered="$(compare -metric AE "$E2E_ARTIFACTS/screens/alive-before-cover.png" \
    "$E2E_ARTIFACTS/screens/alive-covered.png" null: 2>&1 >/dev/null | cut -d' ' -f1)"
  note "pixels that differ from before the cover: covered $covered, uncovered $diff"
  [ "${covered%%.*}" -gt 1000 ] || fail "the cover did not cover the window ($covered pixels differ)"
  [ "${diff%%.*}" -lt 50 ] || fail "the window was not repainted after the cover went ($diff pixels differ)"

  # Every dictionary: the word twice, the second time after the whole first run.
  for id in "${ids[@]}"; do
    wait_log "$id" '^[0-9]+ text=first$' 30 || fail "$id was not served"
  done
  local end=$((SECONDS + 30))
  until [ "$(hng_count D9 '^[0-9]+ text=first$')" -ge 2 ]; do
    [ $SECONDS -ge $end ] && fail "D9 did not get the hotkey's search (log: $(log_events D9 | tr '\n' '|'))"
    sleep 0.2
  done
  sleep 1.5
  for id in "${ids[@]}"; do
    hng_expect_count "$id" '^[0-9]+ text=first$' 2
  done
  local end_first start_second
  end_first="$(grep -E '^[0-9]+ WM_KEYUP wParam=0xD ' "${FX_LOG[D9]}" | head -n 1 | cut -d' ' -f1)"
  start_second="$(grep -E '^[0-9]+ EM_SETSEL ' "${FX_LOG[D0]}" | sed -n 2p | cut -d' ' -f1)"
  note "hotkey at $t_key, first search's last Enter at $end_first, second search starts at $start_second"
  # After the run: its last wait (1 s) and the second run's start delay (1 s) lie between.
  [ "$start_second" -ge $((end_first + 1800)) ] || fail "the hotkey's search began inside the first one"
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "Quorlin ended with exit code $Q_EXIT"
}

# With the clipboard watch on, a word copied in another program while a search runs is searched
# after that search, once, and not inside it.
e2e_needs_quorlin alive_clipboard_watch_during_search
e2e_timeout alive_clipboard_watch_during_search 90
scenario_alive_clipboard_watch_during_search() {
  hng_dict A 300 40 --no-activate
  hng_dict B 300 220 --no-activate
  hng_dict C 300 400 --no-activate
  hng_quorlin "StartDelay=200
SendInterval=800
DetectClipboardChange=1" A B C
  quorlin_search first
  wait_log A '^[0-9]+ text=first$' 10 || fail "A was not served"
  fixture_start_exe fixture_clip.exe CLIP --text second
  expect_log CLIP '^[0-9]+ set ok '
  # The dictionaries after the copy already paste the new word in the running search (the paste
  # takes what the clipboard holds); the search for it comes after: two searches in each.
  local end=$((SECONDS + 20))
  until [ "$(hng_count C '^[0-9]+ text=')" -ge 2 ]; do
    [ $SECONDS -ge $end ] && fail "C did not search the copied word (log: $(log_events C | tr '\n' '|'))"
    sleep 0.2
  done
  # The idle probe is posted after the queued search: when it shows, both searches are done.
  trg_idle
  for id in A B C; do
    hng_expect_count "$id" '^[0-9]+ text=' 2
    expect_log "$id" '^[0-9]+ text=second$'
  done
  hng_expect_count A '^[0-9]+ text=first$' 1
  local c_first a_second
  c_first="$(grep -E '^[0-9]+ WM_KEYUP wParam=0xD ' "${FX_LOG[C]}" | head -n 1 | cut -d' ' -f1)"
  a_second="$(grep -E '^[0-9]+ EM_SETSEL ' "${FX_LOG[A]}" | sed -n 2p | cut -d' ' -f1)"
  [ "$a_second" -gt "$c_first" ] || fail "the copied word was searched inside the first search"
  # The click's run and the watch's run each put "first" in; the copied word came once.
  [ "$(quorlin_history | head -n 3 | tr '\n' ' ')" = "second first first " ] ||
    fail "history: $(quorlin_history | tr '\n' '|')"
  quorlin_close
}
