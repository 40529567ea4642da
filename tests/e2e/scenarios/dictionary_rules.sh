# shellcheck shell=bash
# The rules for single dictionaries, end to end: the DDE poke to the Longman dictionary (and a
# server that never answers), the doubled word for COBUILD E-Dict, no Enter for PDIC, and the
# focus move and not-found box of the Random House dictionary; then all of them in one search.
#
# Stand-ins: fixture_ldoce.exe (DDE server in an "OM_MDIFrameWindow"), fixture_srd.exe (frame with
# "AfxFrameOrView40"/"RICHEDIT" and the not-found box), fixture_dict.exe with the other titles.
# Screen layout (1024x768; Quorlin's main window stays at 20,20, always on top): fixtures right
# of x=300, each with its own window class, so that no class fallback can find another one.

DR_INTERVAL=300
DR_LDOCE_TITLE="Longman Dictionary of Contemporary English 4th Edition"
DR_COBUILD_TITLE="Collins COBUILD E-Dict AND CompLex 3"
DR_PDIC_TITLE="Personal Dictionary for Win32"
DR_SRD_TITLE="ランダムハウス英語辞典 第2版"

# dr_ini [extra [Quorlin] lines...]: the INI with the records in DR_RECS, in list order.
dr_ini() {
  {
    printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=%s\n' "$DR_INTERVAL"
    local l i
    for l in "$@"; do printf '%s\n' "$l"; done
    printf '[Dictionaries]\n'
    for i in "${!DR_RECS[@]}"; do printf '%s=%s\n' "$i" "${DR_RECS[$i]}"; done
  } | ini_write
}

# Fixtures: dr_dict ID TITLE CLASS X Y [options]; dr_ldoce ID X Y [options]; dr_srd ID X Y [options]
dr_dict() {
  local id="$1" title="$2" cls="$3" x="$4" y="$5"; shift 5
  fixture_start "$id" --title "$title" --class "$cls" --x "$x" --y "$y" --w 340 --h 150 "$@"
  DR_REC="$(fixture_record "$id" "$title" "$cls")"
}
dr_ldoce() {
  local id="$1" x="$2" y="$3"; shift 3
  fixture_start_exe fixture_ldoce.exe "$id" --title "$DR_LDOCE_TITLE" --x "$x" --y "$y" --w 340 --h 150 "$@"
  DR_REC="$(fixture_record "$id" "$DR_LDOCE_TITLE" OM_MDIFrameWindow)"
}
dr_srd() {
  local id="$1" x="$2" y="$3"; shift 3
  fixture_start_exe fixture_srd.exe "$id" --title "$DR_SRD_TITLE" --class QuorlinFixtureSrd \
    --x "$x" --y "$y" "$@"
  DR_REC="$(fixture_record "$id" "$DR_SRD_TITLE" QuorlinFixtureSrd)"
}

dr_cp932_hex() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n'; }

# dr_time_after ID REGEX MS: time stamp of the first matching line at or after MS (empty if none).
dr_time_after() {
  awk -v re="$2" -v t="$3" '$1 >= t && $0 ~ re { print $1; exit }' "${FX_LOG[$1]}"
}
dr_count_log() { grep -cE -- "$2" "${FX_LOG[$1]}"; }
# A search has ended some time after the last destination's Enter: the interval plus a margin.
dr_settle() { sleep "$(awk -v ms="$DR_INTERVAL" 'BEGIN { printf "%.1f", ms / 1000 + 1.5 }')"; }

dr_expect_text() {
  local id="$1" want="$2"
  drv wait-text --hwnd "${FX_EDIT[$id]}" --text "$want" --timeout-ms 10000 >/dev/null ||
    fail "fixture $id's box holds \"$(drv get-text --hwnd "${FX_EDIT[$id]}")\", not \"$want\""
}

dr_expect_plain_search() {
  local id="$1" word="$2"
  wait_log "$id" 'WM_KEYUP wParam=0xD' 20 || fail "fixture $id got no Enter (log: $(log_events "$id" | tr '\n' '|'))"
  expect_sequence "$id" 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0 lParam=0x00000000' \
    'WM_KEYDOWN wParam=0xD lParam=0x001C0000' 'WM_KEYUP wParam=0xD lParam=0xC01C0000'
  dr_expect_text "$id" "$word"
}

# No select-all, paste, key or character message reached the DDE dictionary's window or its box.
dr_expect_untouched() {
  expect_no_log "$1" '^[0-9]+ (main:)?(EM_SETSEL|WM_PASTE|WM_KEYDOWN|WM_KEYUP|WM_CHAR) '
}

dr_poke_re() {
  printf 'XTYP_POKE topic=SEARCH fmt=1 item-hex=%s item=%s item-w=%s data-hex=00 size=1$' \
    "$(dr_cp932_hex "$1")" "$1" "$1"
}

# --- the Longman dictionary: a DDE poke instead of the paste --------------------------------------

e2e_quick ldoce_poke
e2e_needs_quorlin ldoce_poke
e2e_timeout ldoce_poke 90
scenario_ldoce_poke() {
  quorlin_prepare
  DR_RECS=()
  dr_ldoce L 680 20; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After Longman" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start

  local w
  for w in dictionary 日本語; do
    quorlin_search "$w"
    wait_log L "XTYP_POKE .*item=$w " 20 || fail "no poke for \"$w\" (log: $(log_events L | tr '\n' '|'))"
    expect_log L "$(dr_poke_re "$w")"
    wait_log A "^[0-9]+ text=$w\$" 20 || fail "fixture A did not search \"$w\" after the poke"
  done
  expect_sequence L 'XTYP_CONNECT service=LDOCE topic=SEARCH accepted=1' "XTYP_POKE .*item=dictionary " \
    'poke-answer DDE_FACK' 'XTYP_DISCONNECT' 'XTYP_CONNECT service=LDOCE topic=SEARCH accepted=1' \
    "XTYP_POKE .*item=日本語 " 'poke-answer DDE_FACK' 'XTYP_DISCONNECT'
  [ "$(dr_count_log L 'XTYP_POKE')" = 2 ] || fail "not exactly one poke per search"
  # Brought forward with the caption click (Wine reports an NT 6 system).
  expect_log L 'main:WM_NCMBUTTONDOWN wParam=0x2 '
  # The poke comes first, the ordinary dictionary after it, with no wait for the DDE pass.
  local tp ta
  tp="$(first_time L 'XTYP_POKE')" ta="$(first_time A 'EM_SETSEL')"
  [ "$tp" -lt "$ta" ] || fail "A's paste ($ta) came before the poke ($tp)"
  note "poke -> next destination: $((ta - tp)) ms (SendInterval=$DR_INTERVAL)"
  [ $((ta - tp)) -lt "$DR_INTERVAL" ] || fail "the DDE pass waited $((ta - tp)) ms"
  dr_settle
  dr_expect_untouched L
  dr_expect_text A 日本語
  quorlin_close
}

e2e_needs_quorlin ldoce_no_activate
scenario_ldoce_no_activate() {
  quorlin_prepare
  DR_RECS=()
  dr_ldoce L 680 20; DR_RECS+=("$DR_REC")
  dr_ini ActivateAppBeforeSending=0
  quorlin_start
  quorlin_search "house"
  wait_log L "$(dr_poke_re house)" 20 || fail "no poke with ActivateAppBeforeSending=0 (log: $(log_events L | tr '\n' '|'))"
  dr_settle
  expect_no_log L 'WM_NCMBUTTONDOWN'
  dr_expect_untouched L
  quorlin_close
}

# The DDE pass does not count as the first dictionary served: with ActivateDicAfterward on, the
# next destination is brought forward at the end.
e2e_needs_quorlin ldoce_first_box
scenario_ldoce_first_box() {
  quorlin_prepare
  DR_RECS=()
  dr_ldoce L 680 20; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After Longman" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ini ActivateDicAfterward=1
  quorlin_start
  quorlin_search "first"
  wait_log L "$(dr_poke_re first)" 20 || fail "no poke (log: $(log_events L | tr '\n' '|'))"
  dr_expect_plain_search A first
  dr_settle
  drv wait-foreground --hwnd "${FX_MAIN[A]}" --timeout-ms 3000 >/dev/null ||
    fail "A is not in front at the end: $(drv foreground)"
  quorlin_close
}

# A Longman title in a window of another class is an ordinary destination.
e2e_needs_quorlin ldoce_other_frame_class
scenario_ldoce_other_frame_class() {
  quorlin_prepare
  DR_RECS=()
  dr_dict D "Longman Dictionary of Contemporary English (paste)" QuorlinFixtureLd 300 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  quorlin_search "paste"
  dr_expect_plain_search D paste
  quorlin_close
}

# Not running, or running without its DDE server: the destination costs no time.
e2e_needs_quorlin ldoce_unavailable
e2e_timeout ldoce_unavailable 90
scenario_ldoce_unavailable() {
  quorlin_prepare
  DR_INTERVAL=1000
  DR_RECS=()
  dr_dict A "Fixture Dict A" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  DR_RECS+=("$(comma_text "$DR_LDOCE_TITLE" OM_MDIFrameWindow 20 40 Edit 0 "" "")")
  dr_dict B "Fixture Dict B" QuorlinFixtureB 300 200; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start

  local round ta tb
  for round in absent no-server; do
    if [ $round = no-server ]; then dr_ldoce L 680 20 --no-dde; fi
    quorlin_search "$round"
    wait_log B "^[0-9]+ text=$round\$" 20 || fail "$round: B was not searched"
    ta="$(grep -E "^[0-9]+ EM_SETSEL" "${FX_LOG[A]}" | tail -n 1 | cut -d' ' -f1)"
    tb="$(grep -E "^[0-9]+ EM_SETSEL" "${FX_LOG[B]}" | tail -n 1 | cut -d' ' -f1)"
    note "$round: A -> B $((tb - ta)) ms (SendInterval=$DR_INTERVAL)"
    [ $((tb - ta)) -ge 900 ] || fail "$round: B followed A after $((tb - ta)) ms, before A's wait ended"
    [ $((tb - ta)) -lt 1800 ] || fail "$round: the Longman destination cost $((tb - ta - DR_INTERVAL)) ms"
  done
  dr_settle
  dr_expect_untouched L
  quorlin_close
}

# A server that never answers: the poke gives up after 30 s and the next destination follows.
# The stand-in blocks in its callback a little longer than that (32 s) and then answers late.
e2e_needs_quorlin ldoce_never_answer
e2e_timeout ldoce_never_answer 150
scenario_ldoce_never_answer() {
  quorlin_prepare
  DR_RECS=()
  dr_ldoce L 680 20 --never-answer --block-ms 32000; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After Longman" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  local t0=$SECONDS
  quorlin_search "patience"
  wait_log L 'XTYP_POKE .*item=patience ' 20 || fail "no poke arrived"
  wait_log A 'WM_PASTE' 60 || fail "the next destination was not served within 60 s"
  local tp ta
  tp="$(first_time L 'XTYP_POKE')" ta="$(first_time A 'WM_PASTE')"
  note "poke -> next paste: $((ta - tp)) ms; search -> next paste about $((SECONDS - t0)) s"
  [ $((ta - tp)) -ge 29000 ] || fail "the next destination came after $((ta - tp)) ms, before the 30 s time-out"
  [ $((ta - tp)) -le 40000 ] || fail "the next destination came only after $((ta - tp)) ms"
  wait_log A 'WM_KEYUP wParam=0xD' 10 || fail "A got no Enter"
  dr_expect_text A patience
  dr_settle
  drv ping --hwnd "$Q_HWND" --timeout-ms 5000 >/dev/null || fail "Quorlin does not answer after the time-out"
  dr_expect_untouched L
  quorlin_close
}

# A server that stays hung for a minute: after the 30 s time-out the client's disconnect waits
# for the server too (under Wine up to 10 s more); the search goes on all the same.
e2e_needs_quorlin ldoce_hung_server
e2e_timeout ldoce_hung_server 180
scenario_ldoce_hung_server() {
  quorlin_prepare
  DR_RECS=()
  dr_ldoce L 680 20 --never-answer --block-ms 60000; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After Longman" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  quorlin_search "hung"
  wait_log L 'XTYP_POKE .*item=hung ' 20 || fail "no poke arrived"
  wait_log A 'WM_PASTE' 70 || fail "the next destination was not served within 70 s"
  local tp ta
  tp="$(first_time L 'XTYP_POKE')" ta="$(first_time A 'WM_PASTE')"
  note "hung server: poke -> next paste $((ta - tp)) ms"
  [ $((ta - tp)) -ge 29000 ] || fail "the next destination came after $((ta - tp)) ms, before the 30 s time-out"
  [ $((ta - tp)) -le 45000 ] || fail "the next destination came only after $((ta - tp)) ms"
  dr_expect_text A hung
  quorlin_close 30
}

# --- COBUILD E-Dict: "word/word" --------------------------------------------------------------------

e2e_quick cobuild_word_slash_word
e2e_needs_quorlin cobuild_word_slash_word
scenario_cobuild_word_slash_word() {
  quorlin_prepare
  DR_RECS=()
  dr_dict C "$DR_COBUILD_TITLE" QuorlinFixtureCob 300 20; DR_RECS+=("$DR_REC")
  # Without "AND CompLex 3" in the title the word is sent plain.
  dr_dict P "Collins COBUILD E-Dict" QuorlinFixtureCobPlain 680 20; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  quorlin_search "word"
  wait_log C 'WM_KEYUP wParam=0xD' 20 || fail "C got no Enter (log: $(log_events C | tr '\n' '|'))"
  expect_sequence C 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0 lParam=0x00000000' \
    'WM_CHAR wParam=0x2F ' 'WM_PASTE wParam=0x0 lParam=0x00000000' \
    'WM_KEYDOWN wParam=0xD lParam=0x001C0000' '^[0-9]+ text=word/word$' 'WM_KEYUP wParam=0xD lParam=0xC01C0000'
  [ "$(dr_count_log C 'WM_PASTE wParam')" = 2 ] || fail "C got $(dr_count_log C 'WM_PASTE wParam') pastes, not 2"
  dr_expect_text C "word/word"
  dr_expect_plain_search P word
  expect_no_log P 'WM_CHAR wParam=0x2F '
  [ "$(dr_count_log P 'WM_PASTE wParam')" = 1 ] || fail "P got more than one paste"
  quorlin_close
}

# The switch off, or no bringing forward: the plain word.
e2e_needs_quorlin cobuild_switches
e2e_timeout cobuild_switches 90
scenario_cobuild_switches() {
  quorlin_prepare
  DR_RECS=()
  dr_dict C "$DR_COBUILD_TITLE" QuorlinFixtureCob 300 20; DR_RECS+=("$DR_REC")
  local run word
  for run in AddSlashForCobuildEdict=0:slashoff ActivateAppBeforeSending=0:noactivate; do
    word="${run#*:}" run="${run%%:*}"
    dr_ini "$run"
    quorlin_start
    quorlin_search "$word"
    wait_log C "^[0-9]+ text=$word\$" 20 || fail "$run: C did not search \"$word\" (log: $(log_events C | tr '\n' '|'))"
    dr_settle
    dr_expect_text C "$word"
    quorlin_close
  done
  expect_no_log C 'WM_CHAR wParam=0x2F '
}

# --- PDIC: no Enter -----------------------------------------------------------------------------

e2e_quick pdic_no_enter
e2e_needs_quorlin pdic_no_enter
scenario_pdic_no_enter() {
  quorlin_prepare
  DR_RECS=()
  # First in the list with the key-press form of Enter on: no Enter of either kind.
  dr_dict P "$DR_PDIC_TITLE" QuorlinFixturePdic 300 20; DR_RECS+=("$DR_REC")
  dr_dict A "Fixture Dict After PDIC" QuorlinFixtureA 680 20; DR_RECS+=("$DR_REC")
  dr_ini ChangeEnterFor1stDic=1
  quorlin_start
  quorlin_search "pdic"
  dr_expect_plain_search A pdic
  dr_settle
  expect_sequence P 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0 lParam=0x00000000'
  expect_no_log P 'WM_(KEYDOWN|KEYUP|CHAR) wParam=0xD '
  dr_expect_text P pdic
  # The wait after PDIC still happens.
  local tp ta
  tp="$(first_time P 'WM_PASTE')" ta="$(first_time A 'WM_PASTE')"
  note "PDIC -> next: $((ta - tp)) ms (SendInterval=$DR_INTERVAL)"
  [ $((ta - tp)) -ge $((DR_INTERVAL - 30)) ] || fail "the next destination followed PDIC after $((ta - tp)) ms"
  quorlin_close
}

e2e_needs_quorlin pdic_switch_off
scenario_pdic_switch_off() {
  quorlin_prepare
  DR_RECS=()
  dr_dict P "$DR_PDIC_TITLE" QuorlinFixturePdic 300 20; DR_RECS+=("$DR_REC")
  dr_ini NoEnterToPDIC=0
  quorlin_start
  quorlin_search "enter"
  dr_expect_plain_search P enter
  quorlin_close
}

# --- Random House: focus to the result text, the not-found box closed ----------------------------

# dr_box_hwnd ID KIND: the handle of the last box of that kind (notfound, decoy-titled, decoy-other)
dr_box_hwnd() { grep -E "^[0-9]+ $2-shown " "${FX_LOG[$1]}" | tail -n 1 | sed -E 's/.* hwnd=([0-9]+).*/\1/'; }

e2e_quick srd_focus_and_notfound
e2e_needs_quorlin srd_focus_and_notfound
e2e_timeout srd_focus_and_notfound 90
scenario_srd_focus_and_notfound() {
  quorlin_prepare
  DR_RECS=()
  dr_srd S 300 20 --decoys; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start

  # An unknown word: the box appears during the wait and is closed after it; the decoys stay.
  quorlin_search "zzqxj"
  wait_log S 'search word=zzqxj result=notfound' 20 || fail "S did not search (log: $(log_events S | tr '\n' '|'))"
  wait_log S '^[0-9]+ notfound-shown ' 5 || fail "S showed no not-found box"
  wait_log S '^[0-9]+ notfound-closed ' 10 || fail "the not-found box was not closed (log: $(log_events S | tr '\n' '|'))"
  expect_sequence S 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0' \
    'WM_KEYDOWN wParam=0xD lParam=0x001C0000' 'notfound-shown ' 'notfound-closed '
  local t0 tf
  t0="$(first_time S 'EM_SETSEL')"
  tf="$(dr_time_after S 'richedit:WM_SETFOCUS' "$t0")"
  [ -n "$tf" ] || fail "the RICHEDIT result text got no focus (log: $(log_events S | tr '\n' '|'))"
  local box dt dother
  box="$(dr_box_hwnd S notfound)" dt="$(dr_box_hwnd S decoy-titled)" dother="$(dr_box_hwnd S decoy-other)"
  drv wait-gone --hwnd "$box" --timeout-ms 3000 >/dev/null || fail "the not-found box $box is still there"
  dr_settle
  expect_no_log S 'decoy-(titled|other)-closed'
  drv wait-window --hwnd "$dt" --timeout-ms 500 >/dev/null || fail "the titled decoy box is gone"
  drv wait-window --hwnd "$dother" --timeout-ms 500 >/dev/null || fail "the decoy box of another owner is gone"

  # A known word: the focus moves all the same, no box appears.
  local t1
  t1="$(tail -n 1 "${FX_LOG[S]}" | cut -d' ' -f1)"
  quorlin_search "house"
  wait_log S 'search word=house result=found' 20 || fail "S did not search \"house\""
  dr_settle
  # (The fixture itself gives the result text the focus back when its frame is activated, so
  # only a focus change after the paste counts.)
  local te
  te="$(dr_time_after S 'EM_SETSEL' "$t1")"
  [ -n "$(dr_time_after S 'richedit:WM_SETFOCUS' "$te")" ] || fail "no focus on the result text for a found word"
  [ "$(dr_count_log S 'notfound-shown')" = 1 ] || fail "a found word opened a not-found box"
  quorlin_close
}

# A box that appears only after the wait is left alone.
e2e_needs_quorlin srd_late_box
scenario_srd_late_box() {
  quorlin_prepare
  DR_RECS=()
  dr_srd S 300 20 --notfound-delay-ms 1500; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  quorlin_search "zzlate"
  wait_log S '^[0-9]+ notfound-shown ' 20 || fail "S showed no not-found box (log: $(log_events S | tr '\n' '|'))"
  sleep 1.5
  expect_no_log S 'notfound-closed'
  drv wait-window --hwnd "$(dr_box_hwnd S notfound)" --timeout-ms 500 >/dev/null || fail "the late box is gone"
  quorlin_close
}

# Each of the two Random House switches acts alone.
e2e_needs_quorlin srd_switches
e2e_timeout srd_switches 120
scenario_srd_switches() {
  quorlin_prepare
  # Focus on, closing off: the box stays.
  DR_RECS=()
  dr_srd S1 300 20; DR_RECS+=("$DR_REC")
  dr_ini CloseSrdNotFoundDlg=0
  quorlin_start
  quorlin_search "zzone"
  wait_log S1 '^[0-9]+ notfound-shown ' 20 || fail "S1 showed no not-found box"
  dr_settle
  expect_sequence S1 'EM_SETSEL wParam=0x0' 'richedit:WM_SETFOCUS'
  expect_no_log S1 'notfound-closed'
  quorlin_close
  fixture_stop S1

  # Focus off, closing on: no focus on the result text, the box is closed. The box comes from a
  # second thread right after the paste arrives, since without the focus change Wine holds the
  # paste (and the Enter behind it) until Quorlin handles messages again, after the wait.
  DR_RECS=()
  dr_srd S2 300 20 --box-on-paste; DR_RECS+=("$DR_REC")
  dr_ini SetFocusToTextOnSrd=0
  quorlin_start
  quorlin_search "zztwo"
  wait_log S2 '^[0-9]+ notfound-shown ' 20 || fail "S2 showed no not-found box"
  wait_log S2 '^[0-9]+ notfound-closed ' 10 || fail "the not-found box was not closed (log: $(log_events S2 | tr '\n' '|'))"
  dr_settle
  expect_no_log S2 'richedit:WM_SETFOCUS'
  quorlin_close
}

# --- all rules in one search ----------------------------------------------------------------------

e2e_quick mixed_rules_in_list_order
e2e_needs_quorlin mixed_rules_in_list_order
e2e_timeout mixed_rules_in_list_order 120
scenario_mixed_rules_in_list_order() {
  quorlin_prepare
  DR_INTERVAL=500
  DR_RECS=()
  dr_dict A "Fixture Dict A" QuorlinFixtureA 300 20; DR_RECS+=("$DR_REC")
  dr_ldoce L 670 20; DR_RECS+=("$DR_REC")
  dr_dict C "$DR_COBUILD_TITLE" QuorlinFixtureCob 300 190; DR_RECS+=("$DR_REC")
  dr_dict P "$DR_PDIC_TITLE" QuorlinFixturePdic 670 190; DR_RECS+=("$DR_REC")
  dr_srd S 300 360 --decoys; DR_RECS+=("$DR_REC")
  dr_dict B "Fixture Dict B" QuorlinFixtureB 740 420; DR_RECS+=("$DR_REC")
  dr_ini
  quorlin_start
  quorlin_search "zzmix"
  dr_expect_plain_search B zzmix
  dr_settle

  # Each as its rule says.
  dr_expect_plain_search A zzmix
  expect_log L "$(dr_poke_re zzmix)"
  dr_expect_untouched L
  expect_sequence C 'WM_PASTE wParam=0x0' 'WM_CHAR wParam=0x2F ' 'WM_PASTE wParam=0x0' 'WM_KEYDOWN wParam=0xD '
  dr_expect_text C "zzmix/zzmix"
  expect_log P 'WM_PASTE wParam=0x0'
  expect_no_log P 'WM_(KEYDOWN|KEYUP|CHAR) wParam=0xD '
  dr_expect_text P zzmix
  expect_sequence S 'EM_SETSEL wParam=0x0' 'richedit:WM_SETFOCUS'
  expect_sequence S 'notfound-shown ' 'notfound-closed '
  expect_no_log S 'decoy-(titled|other)-closed'
  expect_no_log A 'WM_CHAR wParam=0x2F '
  expect_no_log B 'WM_CHAR wParam=0x2F '

  # In list order, on the clock that all fixtures share; the DDE pass has no wait of its own.
  local ta tl tc tp ts tb
  ta="$(first_time A 'EM_SETSEL')" tl="$(first_time L 'XTYP_POKE')" tc="$(first_time C 'EM_SETSEL')"
  tp="$(first_time P 'EM_SETSEL')" ts="$(first_time S 'EM_SETSEL')" tb="$(first_time B 'EM_SETSEL')"
  note "A=$ta L=+$((tl - ta)) C=+$((tc - ta)) P=+$((tp - ta)) S=+$((ts - ta)) B=+$((tb - ta)) ms"
  [ "$ta" -lt "$tl" ] && [ "$tl" -lt "$tc" ] && [ "$tc" -lt "$tp" ] && [ "$tp" -lt "$ts" ] &&
    [ "$ts" -lt "$tb" ] || fail "not in list order: A=$ta L=$tl C=$tc P=$tp S=$ts B=$tb"
  [ $((tl - ta)) -ge $((DR_INTERVAL - 30)) ] || fail "the poke came $((tl - ta)) ms after A, before A's wait ended"
  [ $((tc - tl)) -lt $((DR_INTERVAL - 100)) ] || fail "the DDE pass took $((tc - tl)) ms"
  [ $((tp - tc)) -ge $((DR_INTERVAL - 30)) ] && [ $((ts - tp)) -ge $((DR_INTERVAL - 30)) ] &&
    [ $((tb - ts)) -ge $((DR_INTERVAL - 30)) ] || fail "a paste destination was not followed by its wait"
  screenshot dictionary-rules-mixed.png --root >/dev/null || true
  quorlin_close
}
