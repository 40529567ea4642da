# shellcheck shell=bash
# The settings file's hard cases and second starts under Wine: a write-protected INI, a folder
# without create rights, UTF-8 and UTF-16 files, 100,000 destinations, closing while minimised,
# a forwarded word longer than an atom name, and fifty starts at once.

SF_NOWHERE='"Nowhere Dictionary",QuorlinNowhere,10,10,Edit,0,,'

# sf_one_fixture: fixture A ("Settings Dict A") right of the main window; its record in SF_REC.
sf_one_fixture() {
  fixture_start A --title "Settings Dict A" --class QuorlinSettingsA --x 320 --y 80 "$@"
  SF_REC="$(fixture_record A "Settings Dict A" QuorlinSettingsA)"
}

# sf_wait_gone PID SECONDS: the process has ended within the time.
sf_wait_gone() {
  local pid="$1" end=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
  return 0
}

sf_lock_folder() {
  if [ "$(id -u)" = 0 ]; then
    command -v chattr >/dev/null || fail "root needs chattr to lock a folder"
    trap 'chattr -i "'"$1"'" 2>/dev/null' EXIT
    chattr +i "$1" || fail "chattr +i failed"
  else
    trap 'chmod u+w "'"$1"'" 2>/dev/null' EXIT
    chmod a-w "$1" || fail "chmod failed"
  fi
}
sf_unlock_folder() {
  if [ "$(id -u)" = 0 ]; then chattr -i "$1"; else chmod u+w "$1"; fi
}

e2e_needs_quorlin ini_read_only_untouched
scenario_ini_read_only_untouched() {
  quorlin_prepare
  sf_one_fixture
  printf '[Quorlin]\nX=20\nY=20\nWidth=260\nStartDelay=0\nSendInterval=100\nHistory=old\n[Dictionaries]\n0=%s\n' \
    "$SF_REC" | ini_write
  chmod 444 "$Q_INI"
  cp -p "$Q_INI" "$E2E_DIR/before.ini"
  quorlin_start
  quorlin_search "frozen"
  drv wait-text --hwnd "${FX_EDIT[A]}" --text frozen --timeout-ms 10000 >/dev/null || fail "fixture A did not get the word"
  drv move --hwnd "$Q_HWND" --x 61 --y 72 --w 300 >/dev/null || fail "cannot move the window"
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  # The close stays silent (no message box) and the file keeps its bytes and its mark.
  [ "$(drv count-windows --class '#32770')" = 0 ] || fail "a message box is open"
  cmp -s "$Q_INI" "$E2E_DIR/before.ini" || fail "the read-only INI was changed: $(tr '\r\n' '||' <"$Q_INI" | head -c 300)"
  [ "$(stat -c %a "$Q_INI")" = 444 ] || fail "the INI lost its read-only mode: $(stat -c %a "$Q_INI")"
  [ -z "$(find "$E2E_DIR/app" -name '*.tmp*')" ] || fail "a temporary file was left: $(ls "$E2E_DIR/app")"
}

e2e_needs_quorlin ini_folder_not_writable
scenario_ini_folder_not_writable() {
  quorlin_prepare
  sf_one_fixture
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=100\nHistory=old\n[Mine]\nkeep=me\n[Dictionaries]\n0=%s\n' \
    "$SF_REC" | ini_write
  # No file can be created in the folder; the INI itself stays writable. Permissions do that for
  # a normal user; root needs the immutable flag, which stops root too.
  sf_lock_folder "$E2E_DIR/app"
  if touch "$E2E_DIR/app/probe" 2>/dev/null; then fail "the locked folder still takes new files"; fi
  quorlin_start
  quorlin_search "kept"
  drv wait-text --hwnd "${FX_EDIT[A]}" --text kept --timeout-ms 10000 >/dev/null || fail "fixture A did not get the word"
  quorlin_close 15
  sf_unlock_folder "$E2E_DIR/app"
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  local h
  h="$(ini_get Quorlin History)" || fail "no History in the INI"
  [ "$h" = "kept,old" ] || fail "History=$h, not kept,old (the save was lost)"
  [ "$(ini_get Mine keep)" = me ] || fail "[Mine] lost"
  ini_get Dictionaries 0 | grep -q 'Settings Dict A' || fail "destination lost"
}

# sf_unicode_ini ENCODING MARK: a Japanese caption, group names and history in a file with a mark.
sf_unicode_ini() {
  local encoding="$1" mark="$2"
  quorlin_prepare
  fixture_start J --title "日本語辞書 J" --class QuorlinSettingsJ --x 320 --y 80
  # Found by its exact title only: the class would find it even with a mangled caption.
  local rec
  rec="$(fixture_record J "日本語辞書 J" QuorlinSettingsJ Edit 1 1)"
  {
    printf '%b' "$mark"
    printf '[Quorlin]\r\nX=20\r\nY=20\r\nStartDelay=0\r\nSendInterval=100\r\nHistory=既存,café\r\nActiveGroup=1\r\n' |
      iconv -f UTF-8 -t "$encoding"
    printf '[Dictionaries]\r\n0=%s\r\n[DicGroups]\r\n1=英和辞典\r\n[Notes]\r\nnote=café ☕\r\n' "$rec" |
      iconv -f UTF-8 -t "$encoding"
  } >"$Q_INI"
  cp "$Q_INI" "$E2E_DIR/before.ini"
  quorlin_start
  # The group names are read: group 1 is the active one, shown by its name.
  local i items="" sel=()
  for i in 0 1 2 3 4; do
    items="$(drv combo-items --hwnd "$Q_HWND" --child-class ComboBox --child-index "$i" --timeout-ms 500 2>/dev/null)"
    [ "$(head -n 1 <<<"$items")" = "すべての辞書" ] && { sel=(--hwnd "$Q_HWND" --child-class ComboBox --child-index "$i"); break; }
  done
  [ ${#sel[@]} -gt 0 ] || fail "no group combo box"
  grep -qx "英和辞典" <<<"$items" || fail "group 1 is not 英和辞典: $(tr '\n' '|' <<<"$items")"
  drv wait-text "${sel[@]}" --text "英和辞典" --timeout-ms 5000 >/dev/null || fail "the active group is not 英和辞典"
  quorlin_search "単語"
  wait_log J '^[0-9]+ text=単語$' 20 || fail "the Japanese caption was not matched (log: $(log_events J | tr '\n' '|'))"
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"

  # Written back in its own encoding, with its mark, one [Quorlin] section.
  local text
  [ "$(head -c "$(printf '%b' "$mark" | wc -c)" "$Q_INI" | od -An -tx1 | tr -d ' \n')" = \
    "$(printf '%b' "$mark" | od -An -tx1 | tr -d ' \n')" ] || fail "the mark is gone: $(head -c 8 "$Q_INI" | od -An -tx1)"
  text="$(tail -c +"$(( $(printf '%b' "$mark" | wc -c) + 1 ))" "$Q_INI" | iconv -f "$encoding" -t UTF-8 | tr -d '\r')" ||
    fail "the file is no longer $encoding"
  [ "$(grep -c '^\[Quorlin\]' <<<"$text")" = 1 ] || fail "not one [Quorlin] section: $(tr '\r\n' '||' <<<"$text" | head -c 400)"
  # The history keeps every character, é too (code page 932 lacks it).
  grep -qx 'History=単語,既存,café' <<<"$text" || fail "History: $(grep '^History=' <<<"$text")"
  grep -qF "0=\"日本語辞書 J\"," <<<"$text" || fail "the destination's caption: $(grep '^0=' <<<"$text")"
  grep -q '^1=英和辞典$' <<<"$text" || fail "group 1: $(grep '^1=' <<<"$text")"
  grep -q '^note=café ☕$' <<<"$text" || fail "a line the save did not touch lost its characters: $(grep '^note=' <<<"$text")"
  grep -q '^FontName=ＭＳ Ｐゴシック$' <<<"$text" || fail "FontName: $(grep '^FontName=' <<<"$text")"
}

e2e_needs_quorlin ini_utf8_with_mark
scenario_ini_utf8_with_mark() { sf_unicode_ini UTF-8 '\xEF\xBB\xBF'; }

e2e_needs_quorlin ini_utf16_with_mark
scenario_ini_utf16_with_mark() { sf_unicode_ini UTF-16LE '\xFF\xFE'; }

e2e_needs_quorlin ini_100000_destinations
e2e_timeout ini_100000_destinations 180
scenario_ini_100000_destinations() {
  quorlin_prepare
  {
    printf '[Quorlin]\nX=20\nY=20\n[Dictionaries]\n'
    awk 'BEGIN { for (i = 0; i < 100000; i++) printf "%d=\"Nowhere %d\",QuorlinNowhere,10,10,Edit,0,,\n", i, i }'
  } | ini_write
  local t0=$SECONDS
  quorlin_start
  note "started with 100,000 destinations in $((SECONDS - t0)) s"
  quorlin_close 60
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  local n last
  n="$(awk '/^\[Dictionaries\]/ { d = 1; next } /^\[/ { d = 0 } d && /=/ { n++ } END { print n + 0 }' "$Q_INI")"
  [ "$n" = 100000 ] || fail "$n destinations in the saved file, not 100000"
  last="$(ini_get Dictionaries 99999)"
  [ "$last" = '"Nowhere 99999",QuorlinNowhere,10,10,Edit,0,,' ] || fail "destination 99999: $last"
}

e2e_needs_quorlin close_minimised_keeps_place
scenario_close_minimised_keeps_place() {
  quorlin_prepare
  printf '[Quorlin]\nX=40\nY=50\nWidth=300\n[Dictionaries]\n0=%s\n' "$SF_NOWHERE" | ini_write
  quorlin_start
  local l t r b
  read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")" || fail "no rectangle"
  note "restored: $l $t $r $b"
  # WM_SYSCOMMAND SC_MINIMIZE, then wait until the rectangle is the icon's.
  drv post --hwnd "$Q_HWND" --msg 0x0112 --wparam 0xF020 >/dev/null || fail "cannot minimise"
  local i ml mt mr mb
  for i in $(seq 1 50); do
    read -r ml mt mr mb <<<"$(drv rect --hwnd "$Q_HWND")"
    [ "$((mr - ml))" != "$((r - l))" ] && break
    sleep 0.1
  done
  note "minimised: $ml $mt $mr $mb"
  [ "$((mr - ml))" != "$((r - l))" ] || fail "the window did not minimise"
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  local x y w
  x="$(ini_get Quorlin X)" y="$(ini_get Quorlin Y)" w="$(ini_get Quorlin Width)"
  [ "$w" = "$((r - l))" ] || fail "Width=$w, the restored window is $((r - l)) wide"
  [ "$x" = "$l" ] && [ "$y" = "$t" ] || fail "X=$x Y=$y, the restored window is at $l $t"
}

e2e_needs_quorlin forwarded_long_word_cut
scenario_forwarded_long_word_cut() {
  quorlin_prepare
  sf_one_fixture
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=100\n[Dictionaries]\n0=%s\n' "$SF_REC" | ini_write
  quorlin_start
  # An atom name holds 255 characters: of "a" and 300 kanji, "a" and 254 kanji arrive.
  local long="a" cut="a" i
  for i in $(seq 1 300); do long+="語"; done
  for i in $(seq 1 254); do cut+="語"; done
  e2e_spawn_win second --cwd "$E2E_DIR/app" "$Q_EXE" "$long"
  sf_wait_gone "$E2E_LAST_PID" 10 || fail "the second start did not end"
  wait_log A "^[0-9]+ text=$cut\$" 20 ||
    fail "the word did not arrive cut to 255 characters (log: $(log_events A | tail -n 3 | tr '\n' '|' | head -c 400))"
  quorlin_close
}

e2e_needs_quorlin fifty_starts_at_once
e2e_timeout fifty_starts_at_once 240
scenario_fifty_starts_at_once() {
  local count="${SF_STARTS:-50}"
  quorlin_prepare
  sf_one_fixture
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=20\n[Dictionaries]\n0=%s\n' "$SF_REC" | ini_write
  # None running: all start within a moment; one becomes the first instance.
  local i pids=()
  for i in $(seq -w 1 "$count"); do
    e2e_spawn_win "start$i" --cwd "$E2E_DIR/app" "$Q_EXE" "word$i"
    pids+=("$E2E_LAST_PID")
  done
  Q_HWND="$(drv wait-window --class TQuorlinMain --visible --timeout-ms 60000)" || fail "no main window"
  # Every start but the first ends; the first keeps running.
  local end=$((SECONDS + 90)) running
  while :; do
    running=0
    for i in "${pids[@]}"; do kill -0 "$i" 2>/dev/null && running=$((running + 1)); done
    [ "$running" -le 1 ] && break
    [ $SECONDS -ge $end ] && fail "$running starts still running after 90 s"
    sleep 0.2
  done
  for i in "${pids[@]}"; do kill -0 "$i" 2>/dev/null && Q_PID=$i; done
  [ "$(drv count-windows --class TQuorlinMain)" = 1 ] || fail "not exactly one TQuorlinMain window"
  # Every word is searched, none lost.
  local missing=() w
  end=$((SECONDS + 120))
  while :; do
    missing=()
    for i in $(seq -w 1 "$count"); do
      grep -qE "^[0-9]+ text=word$i\$" "${FX_LOG[A]}" || missing+=("word$i")
    done
    [ ${#missing[@]} = 0 ] && break
    [ $SECONDS -ge $end ] && fail "${#missing[@]} of $count words lost: ${missing[*]}"
    sleep 0.5
  done
  note "$count starts: all $count words searched"
  drv ping --hwnd "$Q_HWND" --timeout-ms 30000 >/dev/null || fail "the first instance does not answer"
  quorlin_close 30
}
