# shellcheck shell=bash
# Quorlin.exe against two stand-in dictionaries: start, search, restarts, the single instance,
# saving at close, Japanese text, and screenshots of the main window.

# Two fixture dictionaries right of the main window (which stays at 20,20, always on top). Their
# window classes differ, so that the class fallback of one can never find the other.
two_fixtures() {
  fixture_start A --title "Fixture Dict A" --class QuorlinFixtureA --x 300 --y 60 "$@"
  fixture_start B --title "Fixture Dict B" --class QuorlinFixtureB --x 300 --y 360 "$@"
  REC_A="$(fixture_record A "Fixture Dict A" QuorlinFixtureA)"
  REC_B="$(fixture_record B "Fixture Dict B" QuorlinFixtureB)"
}

# write_two_fixture_ini [extra [Quorlin] lines...]
write_two_fixture_ini() {
  {
    printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=100\n'
    local l
    for l in "$@"; do printf '%s\n' "$l"; done
    printf '[Dictionaries]\n0=%s\n1=%s\n' "$REC_A" "$REC_B"
  } | ini_write
}

# A destination that is never found: with one registered, the first start opens no settings dialog.
NOWHERE_REC='"Nowhere Dictionary",QuorlinNowhere,10,10,Edit,0,,'

# expect_search ID WORD: the fixture got select-all, paste, Enter down and up, in this order, with
# the key messages' documented lParam values, and its box ends up holding WORD.
expect_search() {
  local id="$1" word="$2"
  wait_log "$id" 'WM_KEYUP wParam=0xD' 20 || fail "fixture $id got no Enter (log: $(log_events "$id" | tr '\n' '|'))"
  expect_sequence "$id" 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0 lParam=0x00000000' \
    'WM_KEYDOWN wParam=0xD lParam=0x001C0000' 'WM_KEYUP wParam=0xD lParam=0xC01C0000'
  # Under Wine a paste completes only when Quorlin pumps messages again: check the final text.
  drv wait-text --hwnd "${FX_EDIT[$id]}" --text "$word" --timeout-ms 10000 >/dev/null ||
    fail "fixture $id's box holds \"$(drv get-text --hwnd "${FX_EDIT[$id]}")\", not \"$word\""
}

expect_history_top() {
  local word="$1" top
  top="$(quorlin_history | head -n 1)"
  [ "$top" = "$word" ] || fail "history starts with \"$top\", not \"$word\""
}

e2e_quick smoke
e2e_needs_quorlin smoke
e2e_timeout smoke 60
scenario_smoke() {
  quorlin_prepare
  printf '[Quorlin]\nX=20\nY=20\n[Dictionaries]\n0=%s\n' "$NOWHERE_REC" | ini_write
  local t0=$SECONDS
  quorlin_start
  note "main window $Q_HWND answered after $((SECONDS - t0)) s"
  [ "$(drv count-windows --class TQuorlinMain)" = 1 ] || fail "not exactly one TQuorlinMain window"
  quorlin_close 15
  drv wait-gone --class TQuorlinMain --timeout-ms 2000 >/dev/null || fail "TQuorlinMain still there"
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
}

e2e_quick two_fixtures_search
e2e_needs_quorlin two_fixtures_search
scenario_two_fixtures_search() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini
  quorlin_start
  quorlin_search "dictionary"
  expect_search A dictionary
  expect_search B dictionary
  # A is served before B: its paste arrives first (arrival, not completion, see above).
  local ta tb
  ta="$(first_time A 'WM_PASTE')" tb="$(first_time B 'WM_PASTE')"
  [ "$ta" -lt "$tb" ] || fail "A's paste at $ta ms, B's at $tb ms: not in list order"
  note "paste A->B: $((tb - ta)) ms (SendInterval=100)"
  expect_history_top dictionary
  quorlin_close
}

e2e_needs_quorlin restarted_fixture
scenario_restarted_fixture() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini
  quorlin_start
  quorlin_search "first"
  expect_search A first
  expect_search B first
  local old_edit="${FX_EDIT[A]}"
  fixture_stop A
  # Restarted at the same place: a new window, found again by its title and the stored offset.
  fixture_start A --title "Fixture Dict A" --class QuorlinFixtureA --x 300 --y 60
  [ "${FX_EDIT[A]}" != "$old_edit" ] || note "the restarted box got the same handle $old_edit"
  quorlin_search "second"
  expect_search A second
  drv wait-text --hwnd "${FX_EDIT[B]}" --text "second" --timeout-ms 10000 >/dev/null ||
    fail "fixture B did not get the second word"
  quorlin_close
}

e2e_needs_quorlin closed_destination_skipped
scenario_closed_destination_skipped() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini
  quorlin_start
  fixture_stop A
  quorlin_search "survivor"
  expect_search B survivor
  expect_no_log A 'WM_PASTE'
  quorlin_close
}

e2e_needs_quorlin second_instance
scenario_second_instance() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini
  quorlin_start
  local first="$Q_HWND" t0=$SECONDS rc
  e2e_spawn_win second --cwd "$E2E_DIR/app" "$Q_EXE" -g grp word
  local pid=$E2E_LAST_PID end=$((SECONDS + 15))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $end ] && fail "the second instance did not end within 15 s"
    sleep 0.1
  done
  wait "$pid"
  rc=$?
  note "second instance ended after $((SECONDS - t0)) s with exit code $rc"
  [ "$rc" = 0 ] || fail "second instance exit code $rc"
  [ "$(drv count-windows --class TQuorlinMain)" = 1 ] || fail "not exactly one TQuorlinMain window"
  [ "$(drv wait-window --class TQuorlinMain)" = "$first" ] || fail "the main window changed"
  drv ping --hwnd "$first" >/dev/null || fail "the first instance no longer answers"
  # The first instance searches the forwarded word (not required here).
  if wait_log A 'WM_KEYUP wParam=0xD' 5; then note "first instance searched the forwarded word"; fi
  quorlin_close
}

e2e_needs_quorlin close_saves_place_and_history
scenario_close_saves_place_and_history() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini "Width=225"
  quorlin_start
  quorlin_search "alpha"
  expect_search B alpha
  quorlin_search "beta gamma"
  expect_search B "beta gamma"
  local l t r b
  read -r l t r b <<<"$(drv move --hwnd "$Q_HWND" --x 41 --y 52 --w 280)" || fail "cannot move the window"
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  local x y w h
  x="$(ini_get Quorlin X)" y="$(ini_get Quorlin Y)" w="$(ini_get Quorlin Width)" h="$(ini_get Quorlin History)"
  [ "$x" = "$l" ] || fail "X=$x, the window's left was $l"
  [ "$y" = "$t" ] || fail "Y=$y, the window's top was $t"
  [ "$w" = "$((r - l))" ] || fail "Width=$w, the window was $((r - l)) wide"
  [ "$h" = '"beta gamma",alpha' ] || fail "History=$h"
  # Destinations are kept.
  ini_get Dictionaries 0 | grep -q 'Fixture Dict A' || fail "destination 0 lost: $(ini_get Dictionaries 0)"
  ini_get Dictionaries 1 | grep -q 'Fixture Dict B' || fail "destination 1 lost: $(ini_get Dictionaries 1)"
}

# The word box's drop-down follows every search: the newest word first, at most 30, the oldest
# dropped at the bound, a word searched again listed again.
e2e_needs_quorlin history_drop_down_follows_searches
scenario_history_drop_down_follows_searches() {
  quorlin_prepare
  local old=() i
  for i in $(seq 29 -1 1); do old+=("h$i"); done
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=0\nReportUnreached=0\nHistory=%s\n[Dictionaries]\n0=%s\n' \
    "$(IFS=,; echo "${old[*]}")" "$NOWHERE_REC" | ini_write
  quorlin_start
  [ "$(quorlin_history | wc -l)" = 29 ] || fail "the drop-down starts with $(quorlin_history | wc -l) items"
  local word expected=("${old[@]}") got
  for word in grows full full; do
    quorlin_search "$word"
    expected=("$word" "${expected[@]}")
    [ ${#expected[@]} -gt 30 ] && expected=("${expected[@]:0:30}")
    local end=$((SECONDS + 10))
    while :; do
      got="$(quorlin_history | tr '\n' ,)"
      [ "$got" = "$(IFS=,; echo "${expected[*]}")," ] && break
      [ $SECONDS -ge $end ] && fail "after \"$word\" the drop-down holds $got"
      sleep 0.2
    done
  done
  quorlin_close
  [ "$(ini_get Quorlin History)" = "$(IFS=,; echo "${expected[*]}")" ] ||
    fail "History=$(ini_get Quorlin History)"
}

e2e_needs_quorlin japanese_word
scenario_japanese_word() {
  quorlin_prepare
  two_fixtures
  write_two_fixture_ini
  quorlin_start
  quorlin_search "日本語"
  expect_search A 日本語
  expect_search B 日本語
  expect_history_top 日本語
  quorlin_close
  # The INI file is code page 932: 日本語 is 93 FA 96 7B 8C EA.
  grep -q "$(printf 'History=\x93\xfa\x96\x7b\x8c\xea')" "$Q_INI" || fail "History is not 日本語 in cp932"
}

e2e_needs_quorlin screenshots
e2e_timeout screenshots 120
scenario_screenshots() {
  quorlin_prepare
  local variant heights=()
  for variant in group-combo no-group-combo font14; do
    case $variant in
      group-combo) extra='ShowGroupCombo=1' ;;
      no-group-combo) extra='ShowGroupCombo=0' ;;
      font14) extra=$'ShowGroupCombo=1\nFontSize=14' ;;
    esac
    printf '[Quorlin]\nX=20\nY=20\n%s\n[Dictionaries]\n0=%s\n' "$extra" "$NOWHERE_REC" | ini_write
    quorlin_start
    drv set-text --hwnd "$Q_HWND" --child-class Edit --child-visible --text "dictionary" >/dev/null
    sleep 0.5
    local png l t r b
    png="$(screenshot "main-$variant.png" --hwnd "$Q_HWND")"
    read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")"
    heights+=($((b - t)))
    note "$variant: $((r - l))x$((b - t)) -> $png"
    quorlin_close
  done
  # The window is taller with the group combo box, and taller still with the larger font.
  [ "${heights[1]}" -lt "${heights[0]}" ] || fail "no shorter without the group combo box (${heights[*]})"
  [ "${heights[2]}" -gt "${heights[0]}" ] || fail "not taller with FontSize=14 (${heights[*]})"
}
