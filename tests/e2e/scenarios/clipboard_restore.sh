# shellcheck shell=bash
# The clipboard around a typed search. With RestoreClipboard=1 what another program had put on
# the clipboard (text, an image, a file list, a registered format) is there again after the
# search, byte for byte as any program reads it, while every dictionary pasted the word; a copy
# that a program makes during the search stays. The word itself carries the three formats that
# keep it out of the clipboard history and the cloud clipboard while it is there.

# Places of the stand-in dictionaries, clear of Quorlin's window at 20,20.
declare -A CLR_X=([A]=300 [B]=664)
declare -A CLR_Y=([A]=40 [B]=40)

clr_dict() {
  fixture_start "$1" --title "Clip Dict $1" --x "${CLR_X[$1]}" --y "${CLR_Y[$1]}"
}

# clr_ini EXTRA IDS...: the settings with the dictionaries IDS, in this order.
clr_ini() {
  local extra="$1"; shift
  local i=0 id rec
  {
    printf '[Quorlin]\nX=20\nY=20\nStartDelay=100\nSendInterval=%s\n%s\n[Dictionaries]\n' \
      "${CLR_INTERVAL:-400}" "$extra"
    for id in "$@"; do
      rec="$(fixture_record "$id" "Clip Dict $id")" || exit 1
      printf '%s=%s\n' "$i" "$rec"
      i=$((i + 1))
    done
  } | ini_write
}

# clr_dump FILE: what the clipboard holds now, one line per format (fixture_clip --dump), sorted:
# the order in which the system lists the forms it makes from others may differ.
clr_dump() {
  local raw="$E2E_DIR/.dump.txt"
  rm -f "$raw"
  we_wine_ja "$E2E_BIN/fixture_clip.exe" --dump "$raw" >/dev/null 2>&1 || fail "cannot read the clipboard"
  [ -f "$raw" ] || fail "no clipboard dump"
  sort "$raw" >"$1"
}

# The line of one format in a dump: clr_format FILE NUMBER|NAME
clr_format() { awk -v f="$2" '$1 == f || $2 == f' "$1"; }

# Waits until Quorlin has handled everything posted to it so far, a search that runs included.
clr_idle() {
  drv idle --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 \
    --timeout-ms 30000 >/dev/null || fail "Quorlin does not get idle"
}

clr_expect_searched() {
  wait_log "$1" "^[0-9]+ text=$2\$" 20 ||
    fail "fixture $1 did not search \"$2\" (log: $(log_events "$1" | tr '\n' '|'))"
}

# hex of UTF-16LE text with its NUL
clr_utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n'; printf '0000'; }

e2e_needs_quorlin clipboard_restore_contents
e2e_timeout clipboard_restore_contents 150
scenario_clipboard_restore_contents() {
  quorlin_prepare
  clr_dict A
  clr_dict B
  clr_ini "RestoreClipboard=1" A B
  quorlin_start
  clr_idle
  local round word before after
  # Round 1: Unicode text (the system makes CF_TEXT, CF_OEMTEXT and CF_LOCALE from it), an image
  # (it makes CF_DIBV5 and CF_BITMAP from it), a file list and HTML. Round 2: bytes of code page
  # 932 that do not come back the same through Unicode (8790 becomes U+2252, which is 81e0).
  for round in 1 2; do
    if [ $round = 1 ]; then
      fixture_start_exe fixture_clip.exe "CLIP$round" --format unicode --text "利用者の文 text" \
        --image --files 'C:\docs\a.txt|C:\写真\b.png' --registered 'HTML Format=<b>太字</b>' \
        --delayed 'Late Format=late data'
      word="restoreword"
    else
      fixture_start_exe fixture_clip.exe "CLIP$round" --format text --ansi-hex 87908160414243 \
        --registered 'Rich Text Format={\rtf1 x}'
      word="次の語"
    fi
    expect_log "CLIP$round" '^[0-9]+ set ok '
    clr_dump "$E2E_DIR/before-$round.txt"
    before="$E2E_DIR/before-$round.txt"
    [ "$(wc -l <"$before")" -ge 4 ] || fail "round $round: the clipboard holds only $(tr '\n' '|' <"$before")"
    quorlin_search "$word"
    clr_expect_searched A "$word"
    clr_expect_searched B "$word"
    clr_idle
    after="$E2E_DIR/after-$round.txt"
    clr_dump "$after"
    if ! cmp -s "$before" "$after"; then
      diff "$before" "$after" >&2
      fail "round $round: the clipboard after the search differs from before it (see the diff)"
    fi
    note "round $round: $(wc -l <"$after") formats back byte for byte; A and B searched \"$word\""
  done
  # Round 1's forms, checked against what the program put there: the image, the files, the text,
  # the format it rendered when asked.
  [ "$(clr_format "$E2E_DIR/after-1.txt" "Late" | cut -d' ' -f4)" = "$(printf 'late data' | od -An -tx1 | tr -d ' \n')" ] ||
    fail "the delayed format after the search: $(clr_format "$E2E_DIR/after-1.txt" Late)"
  grep -qE '^8 - 28000000' "$E2E_DIR/after-1.txt" || fail "no CF_DIB after the search"
  grep -qE '^15 - 14000000' "$E2E_DIR/after-1.txt" || fail "no CF_HDROP after the search"
  [ "$(clr_format "$E2E_DIR/after-1.txt" 13 | cut -d' ' -f3)" = "$(clr_utf16_hex "利用者の文 text")" ] ||
    fail "CF_UNICODETEXT after the search: $(clr_format "$E2E_DIR/after-1.txt" 13)"
  [ "$(clr_format "$E2E_DIR/after-2.txt" 1 | cut -d' ' -f3)" = "8790816041424300" ] ||
    fail "CF_TEXT after the search: $(clr_format "$E2E_DIR/after-2.txt" 1)"
  quorlin_close
}

e2e_needs_quorlin clipboard_restore_copy_meanwhile
e2e_timeout clipboard_restore_copy_meanwhile 120
scenario_clipboard_restore_copy_meanwhile() {
  quorlin_prepare
  clr_dict A
  clr_dict B
  CLR_INTERVAL=1500 clr_ini "RestoreClipboard=1" A B
  quorlin_start
  clr_idle
  fixture_start_exe fixture_clip.exe OLD --text "earlier copy" --image
  expect_log OLD '^[0-9]+ set ok '
  quorlin_search "meanwhileword"
  clr_expect_searched A "meanwhileword"
  # Another program copies while the search waits after the first dictionary.
  fixture_start_exe fixture_clip.exe NEW --text "copied during the search"
  expect_log NEW '^[0-9]+ set ok '
  clr_idle
  local b
  b="$(last_time B 'WM_PASTE ')"
  [ -n "$b" ] || fail "B got no paste"
  [ "$(first_time NEW 'set ok')" -le "$b" ] || fail "the copy came after the search's last paste"
  local got
  got="$(drv clipboard-get)"
  [ "$got" = "copied during the search" ] || fail "the clipboard holds \"$got\" after the search"
  # The earlier contents did not come back over it later either.
  sleep 1
  got="$(drv clipboard-get)"
  [ "$got" = "copied during the search" ] || fail "the clipboard holds \"$got\" a second later"
  quorlin_close
}

e2e_needs_quorlin clipboard_word_marks
e2e_timeout clipboard_word_marks 90
scenario_clipboard_word_marks() {
  quorlin_prepare
  clr_dict A
  clr_ini "RestoreClipboard=0" A
  quorlin_start
  clr_idle
  quorlin_search "markedword"
  clr_expect_searched A "markedword"
  clr_idle
  local dump="$E2E_DIR/word.txt" name line
  clr_dump "$dump"
  [ "$(clr_format "$dump" 13 | cut -d' ' -f3)" = "$(clr_utf16_hex markedword)" ] ||
    fail "the word is not on the clipboard: $(tr '\n' '|' <"$dump")"
  for name in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory \
              CanUploadToCloudClipboard; do
    line="$(clr_format "$dump" "$name")"
    [ -n "$line" ] || fail "no format $name beside the word ($(tr '\n' '|' <"$dump"))"
    [ "$(cut -d' ' -f3 <<<"$line")" = 00000000 ] || fail "$name holds $(cut -d' ' -f3 <<<"$line"), not the DWORD 0"
  done
  note "the word carries $(grep -cE '^[0-9]+ (Exclude|Can)' "$dump") marks"
  quorlin_close
}

# The program that owns the clipboard has stopped answering: reading its contents would wait for
# it (it renders one format only when asked), so nothing is kept. The search goes on after one
# bounded wait, and the word stays on the clipboard, as without the setting. (Under Wine opening
# the clipboard of a hung owner takes 5 s of its own, with or without the setting.)
e2e_needs_quorlin clipboard_restore_owner_hung
e2e_timeout clipboard_restore_owner_hung 90
scenario_clipboard_restore_owner_hung() {
  quorlin_prepare
  clr_dict A
  clr_ini "RestoreClipboard=1" A
  quorlin_start
  clr_idle
  fixture_start_exe fixture_clip.exe OWNER --text "held by a hung program" --delayed 'Late Format=late data'
  expect_log OWNER '^[0-9]+ set ok '
  drv post --hwnd "${FX_MAIN[OWNER]}" --msg $((0x8000 + 0x48)) --wparam 20000 >/dev/null ||
    fail "cannot post the hang message to the owner"
  wait_log OWNER '^[0-9]+ hang ms=' 5 || fail "the owner did not stop"
  local start
  start="$(drv now)"
  quorlin_search "hungowner"
  clr_expect_searched A "hungowner"
  local took=$(( $(first_time A 'text=hungowner') - start ))
  [ "$took" -lt 9000 ] || fail "the search reached A after $took ms"
  drv ping --hwnd "$Q_HWND" --timeout-ms 1000 >/dev/null || fail "Quorlin does not answer"
  clr_idle
  expect_no_log OWNER '^[0-9]+ (awake|render)'
  [ "$(drv clipboard-get)" = "hungowner" ] || fail "the clipboard holds \"$(drv clipboard-get)\""
  note "A searched $took ms after the click while the clipboard's owner hung"
  quorlin_close
}

# The program that copied has ended without rendering the format it promised: that format is not
# put back (Windows still lists it and gives no data; Wine drops it when its owner ends), the rest
# comes back, though no program owns it any more.
e2e_needs_quorlin clipboard_restore_owner_gone
e2e_timeout clipboard_restore_owner_gone 90
scenario_clipboard_restore_owner_gone() {
  quorlin_prepare
  clr_dict A
  clr_ini "RestoreClipboard=1" A
  quorlin_start
  clr_idle
  fixture_start_exe fixture_clip.exe GONE --text "left behind" --image --delayed 'Late Format=late data'
  expect_log GONE '^[0-9]+ set ok '
  we_kill_pid "${FX_PID[GONE]}"
  local before="$E2E_DIR/before.txt" after="$E2E_DIR/after.txt"
  clr_dump "$before"
  quorlin_search "goneword"
  clr_expect_searched A "goneword"
  clr_idle
  clr_dump "$after"
  if ! cmp -s <(grep -v ' Late Format ' "$before") "$after"; then
    diff "$before" "$after" >&2
    fail "the clipboard after the search is not what could be read before it (see the diff)"
  fi
  expect_no_log GONE '^[0-9]+ render'
  quorlin_close
}
