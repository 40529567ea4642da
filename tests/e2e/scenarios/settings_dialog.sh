# shellcheck shell=bash
# The settings dialog, driven as a user drives it: opened from the main window's popup menu (or
# by the first start without destinations), pages switched by clicks on their tabs, the star
# dragged with synthesized mouse input onto stand-in dictionaries' search boxes, hotkeys pressed
# into the capture edits. Each scenario checks the INI file the dialog wrote and what the running
# main window and the stand-in programs do afterwards.

# --- helpers (prefixed sdg_, since all scenario files share one shell) -------------------------

# The dialog is centred on the 1024x768 desktop (about 305..720 x 165..605); the stand-ins stay
# clear of it and of the main window at 20,20, so that a drop and the stored point hit their box.
# A: an Edit box away from the window's corner. J: a Japanese title and a RichEdit box.
SDG_TITLE_A="Settings Dict A"
SDG_TITLE_J="設定テスト辞書 J"
sdg_dict_a() {
  fixture_start A --title "$SDG_TITLE_A" --class QuorlinSettingsA --x 730 --y 20 --w 280 --h 170 \
    --edit-x 70 --edit-y 60 --edit-w 150 "$@"
}
sdg_dict_j() {
  fixture_start J --title "$SDG_TITLE_J" --class QuorlinSettingsJ --edit-class RichEdit20A \
    --x 730 --y 580 --w 280 --h 170 --edit-x 40 --edit-y 80 --edit-w 170 "$@"
}

SDG_TIMING="StartDelay=200
SendInterval=300"

# sdg_ini [extra [Quorlin] lines] -- [Dictionaries] values...
sdg_ini() {
  {
    printf '[Quorlin]\nX=20\nY=20\n%s\n' "$SDG_TIMING"
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do printf '%s\n' "$1"; shift; done
    shift || true
    [ $# -gt 0 ] && printf '[Dictionaries]\n'
    local i=0 r
    for r in "$@"; do printf '%s=%s\n' $i "$r"; i=$((i + 1)); done
  } | ini_write
}

# The record a drop at screen point X Y on fixture ID's box makes: title, frame class, the
# point's offset from the window's outer corner, the box's class and handle, two empty fields.
sdg_expected_record() {
  local id="$1" x="$2" y="$3" caption="$4" frame="$5" control="$6" l t r b
  read -r l t r b <<<"$(drv rect --hwnd "${FX_MAIN[$id]}")"
  comma_text "$caption" "$frame" $((x - l)) $((y - t)) "$control" "${FX_EDIT[$id]}" "" ""
}

# sdg_drop ID CAPTION FRAME CONTROL: drags the star onto the box, checks the record shown and
# registers it. The drop point is where the cursor ended up.
sdg_drop() {
  local id="$1" caption="$2" frame="$3" control="$4" at want
  settings_page 1
  at="$(sd drag --control pnlDragDropArea --to-hwnd "${FX_EDIT[$id]}")" || fail "drag onto $id failed"
  want="$(sdg_expected_record "$id" "${at% *}" "${at#* }" "$caption" "$frame" "$control")"
  sd wait-text --control edtHandle --text "$want" --timeout-ms 5000 >/dev/null ||
    fail "the drop on $id at $at shows \"$(sd get-text --control edtHandle)\", expected \"$want\""
  [ "$(sd get-text --control pnlDragDropArea)" = "★" ] || fail "the star is not back after the drop"
  sd click --control btnAddHandle --send >/dev/null || fail "no ↓送信先に登録 button"
  SDG_RECORD="$want"
}

# One search of WORD seen by fixture ID (select, paste, Enter with the word in the box).
sdg_expect_searched() {
  local id="$1" word="$2"
  wait_log "$id" "^[0-9]+ text=$word\$" "${3:-20}" ||
    fail "fixture $id did not search \"$word\" (log: $(log_events "$id" | tail -n 20 | tr '\n' '|'))"
}

# Quorlin has handled what was posted to it, a search included (a ping is answered during one).
sdg_idle() {
  drv idle --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 \
    --timeout-ms 30000 >/dev/null || fail "Quorlin does not get idle"
}

sdg_click_control() {  # a real click on the centre of a control of the dialog
  sd mouse --control "$1" >/dev/null || fail "cannot click $1"
}

sdg_topmost() { [ $((0x$(drv info --hwnd "$Q_HWND" | sed -E 's/.*exstyle=0x([0-9A-F]+).*/\1/') & 8)) != 0 ]; }

sdg_group_combo_visible() {  # the main window's group combo box (the one listing すべての辞書)
  local i
  for i in 0 1 2; do
    if [ "$(drv combo-items --hwnd "$Q_HWND" --child-class ComboBox --child-index $i --timeout-ms 300 2>/dev/null | head -n 1)" = "すべての辞書" ]; then
      drv info --hwnd "$Q_HWND" --child-class ComboBox --child-index $i | grep -q 'visible=1'
      return
    fi
  done
  return 1
}

# Types a size of digits into the font size box: a click into its edit field, End, Shift+Home,
# the digits.
sdg_set_font_size() {
  local combo edit d
  combo="$(sd find-child --control cmbFontSize)" || fail "no font size box"
  edit="$(drv find-child --hwnd "$combo" --child-class Edit)" || fail "no edit field in the font size box"
  drv mouse --hwnd "$edit" >/dev/null || fail "cannot click the font size box"
  drv key --vk 0x23 >/dev/null
  drv key --vk 0x24 --mods shift >/dev/null
  for d in $(grep -o . <<<"$1"); do drv key --vk $((0x30 + d)) >/dev/null; done
  drv wait-text --hwnd "$combo" --text "$1" --timeout-ms 3000 >/dev/null ||
    fail "the font size box shows \"$(drv get-text --hwnd "$combo")\", not $1"
}

sdg_height() { local l t r b; read -r l t r b <<<"$(drv rect "$@")"; echo $((b - t)); }

# --- first start: registering two dictionaries with the star ----------------------------------

e2e_quick settings_first_start_register
e2e_needs_quorlin settings_first_start_register
e2e_timeout settings_first_start_register 150
scenario_settings_first_start_register() {
  sdg_dict_a
  sdg_dict_j
  quorlin_prepare
  # No INI file: the first start opens the dialog by itself, on 送信先.
  quorlin_start
  settings_wait
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 1 ] || fail "the dialog opened on page $(sd send --control PageControl1 --msg 0x130B), not 送信先"
  sd info --control chkCompati95 | grep -q 'enabled=0' || fail "chkCompati95 is enabled outside the 98 family"

  sdg_drop A "$SDG_TITLE_A" QuorlinSettingsA Edit
  local rec_a="$SDG_RECORD"
  sdg_drop J "$SDG_TITLE_J" QuorlinSettingsJ RichEdit20A
  local rec_j="$SDG_RECORD"
  # A second registration of the same box adds nothing.
  sd click --control btnAddHandle --send >/dev/null
  local rows
  rows="$(sd list-items --control lstDest)"
  [ "$rows" = "$rec_a"$'\n'"$rec_j" ] || fail "送信先一覧 holds: $(tr '\n' '|' <<<"$rows")"
  # 上へ on row 1 swaps the rows and keeps the moved row selected; 下へ moves it back.
  sd list-select --control lstDest --index 1 >/dev/null || fail "cannot select row 1"
  sd click --control btnUp --send >/dev/null
  [ "$(sd list-items --control lstDest)" = "$rec_j"$'\n'"$rec_a" ] || fail "上へ gave: $(sd list-items --control lstDest | tr '\n' '|')"
  [ "$(sd send --control lstDest --msg 0x188)" = 0 ] || fail "the moved row is not selected after 上へ"
  sd click --control btnDown --send >/dev/null
  [ "$(sd list-items --control lstDest)" = "$rec_a"$'\n'"$rec_j" ] || fail "下へ gave: $(sd list-items --control lstDest | tr '\n' '|')"
  screenshot settings-destinations.png --hwnd "$SD_HWND" >/dev/null
  settings_ok

  [ "$(ini_get Dictionaries 0)" = "$rec_a" ] || fail "[Dictionaries] 0=$(ini_get Dictionaries 0), expected $rec_a"
  [ "$(ini_get Dictionaries 1)" = "$rec_j" ] || fail "[Dictionaries] 1=$(ini_get Dictionaries 1), expected $rec_j"
  grep -q "$(printf '\x90\xdd\x92\xe8')" "$Q_INI" || fail "the Japanese title is not code page 932 in the INI file"

  quorlin_search "registered"
  sdg_expect_searched A registered
  sdg_expect_searched J registered

  # Restarted in the same place (new handles): found again by its title, class and the offset.
  local old="${FX_EDIT[A]}"
  fixture_stop A
  sdg_dict_a
  [ "${FX_EDIT[A]}" != "$old" ] || note "the restarted box got the same handle $old"
  sdg_idle
  quorlin_search "again"
  sdg_expect_searched A again
  sdg_expect_searched J again
  quorlin_close
}

# --- the four pages of options, OK and Cancel -------------------------------------------------

e2e_quick settings_pages_ok
e2e_needs_quorlin settings_pages_ok
e2e_timeout settings_pages_ok 120
scenario_settings_pages_ok() {
  sdg_dict_a
  quorlin_prepare
  sdg_ini "ShowGroupCombo=1" -- "$(fixture_record A "$SDG_TITLE_A" QuorlinSettingsA)"
  quorlin_start
  sdg_topmost || fail "the main window is not always on top at the start"
  sdg_group_combo_visible || fail "no group combo box at the start"
  local h0 word0
  h0="$(sdg_height --hwnd "$Q_HWND")"
  word0="$(sdg_height --hwnd "$Q_HWND" --child-class ComboBox --child-index 0)"

  settings_open
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 0 ] || fail "the dialog did not open on 全般"
  # 全般: always on top off, group combo off, font size 14.
  sd check --control chkStayOnTop --state 0 >/dev/null || fail "chkStayOnTop"
  sd check --control chkShowGroupCombo --state 0 >/dev/null || fail "chkShowGroupCombo"
  sdg_set_font_size 14
  # 辞書別: the exact-title rule for the one destination.
  settings_page 3
  sd check --control chkDicExactCaption --state 1 >/dev/null || fail "chkDicExactCaption"
  # 送信間隔: start delay 0.5 s, by typing and by one ▲ step of the send interval.
  settings_page 5
  sd set-text --control edtStartDelay --text 0.5 >/dev/null || fail "edtStartDelay"
  sdg_click_control pnlSendIntervalUp
  sd wait-text --control edtSendInterval --text 0.4 --timeout-ms 3000 >/dev/null ||
    fail "▲ made the send interval \"$(sd get-text --control edtSendInterval)\", not 0.4"
  # その他: no Enter for PDIC off.
  settings_page 6
  sd check --control chkNoEnterToPDIC --state 0 >/dev/null || fail "chkNoEnterToPDIC"
  settings_ok

  local k v
  for kv in StayOnTop=0 ShowGroupCombo=0 FontSize=14 StartDelay=500 SendInterval=400 NoEnterToPDIC=0 \
    DetectClipboardChange=0 ActivateAppBeforeSending=1 X=20 Y=20; do
    k="${kv%%=*}" v="${kv#*=}"
    [ "$(ini_get Quorlin "$k")" = "$v" ] || fail "$k=$(ini_get Quorlin "$k") in the INI file, expected $v"
  done
  [ "$(ini_get Quorlin FontName)" = "ＭＳ Ｐゴシック" ] || fail "FontName=$(ini_get Quorlin FontName) after OK"
  [[ "$(ini_get Dictionaries 0)" == *,1 ]] || fail "ExactCaption not set: $(ini_get Dictionaries 0)"

  # The running window: not on top, no group combo box, a larger word box.
  ! sdg_topmost || fail "the main window is still always on top"
  ! sdg_group_combo_visible || fail "the group combo box is still shown"
  local word1 h1
  word1="$(sdg_height --hwnd "$Q_HWND" --child-class ComboBox --child-index 0)"
  h1="$(sdg_height --hwnd "$Q_HWND")"
  [ "$word1" -gt "$word0" ] || fail "the word box is $word1 pixels high with font size 14 (was $word0)"
  note "window height $h0 -> $h1, word box $word0 -> $word1"

  # The group combo box back on: it is shown and the window grows by its height.
  settings_open
  sd check --control chkShowGroupCombo --state 1 >/dev/null || fail "chkShowGroupCombo"
  settings_ok
  sdg_group_combo_visible || fail "the group combo box is not shown again"
  local h2
  h2="$(sdg_height --hwnd "$Q_HWND")"
  [ "$h2" -gt "$h1" ] || fail "the window did not grow with the group combo box ($h1 -> $h2)"
  quorlin_close
}

e2e_needs_quorlin settings_cancel_writes_nothing
e2e_timeout settings_cancel_writes_nothing 90
scenario_settings_cancel_writes_nothing() {
  fixture_start O --title "Other Program" --class SettingsOtherProgram --x 20 --y 560 --w 260 --h 150
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  local before
  before="$(md5sum <"$Q_INI")"
  settings_open
  sd check --control chkStayOnTop --state 0 >/dev/null
  sd check --control chkDetectClipboardChange --state 1 >/dev/null
  settings_page 5
  sd set-text --control edtStartDelay --text 2.5 >/dev/null
  settings_page 6
  sd check --control chkCloseSrdNotFoundDlg --state 0 >/dev/null
  settings_cancel
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "Cancel changed the INI file"
  sdg_topmost || fail "the main window lost always-on-top after Cancel"
  # Opened again, the dialog shows the old values.
  settings_open
  [ "$(sd send --control chkStayOnTop --msg 0xF0)" = 1 ] || fail "chkStayOnTop unchecked after Cancel"
  settings_page 5
  [ "$(sd get-text --control edtStartDelay)" = 0.2 ] || fail "start delay $(sd get-text --control edtStartDelay) after Cancel"
  settings_cancel
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "the second Cancel changed the INI file"
  # The hotkeys, off while the dialog was open, work again: Ctrl+Shift+K brings Quorlin forward.
  drv set-foreground --hwnd "${FX_MAIN[O]}" >/dev/null
  drv wait-foreground --hwnd "${FX_MAIN[O]}" --timeout-ms 5000 >/dev/null || fail "cannot bring the other program forward"
  drv key --vk 0x4B --mods ctrl,shift >/dev/null
  drv wait-foreground --hwnd "$Q_HWND" --timeout-ms 5000 >/dev/null ||
    fail "Ctrl+Shift+K after Cancel brought $(drv foreground) forward, not Quorlin"
  quorlin_close
}

# --- refusals: a start delay out of range, an INI file that cannot be written -----------------

e2e_needs_quorlin settings_start_delay_refused
e2e_timeout settings_start_delay_refused 90
scenario_settings_start_delay_refused() {
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  local before text
  before="$(md5sum <"$Q_INI")"
  settings_open
  settings_page 5
  sd set-text --control edtStartDelay --text 0.05 >/dev/null || fail "edtStartDelay"
  sd click --control btnOK >/dev/null
  text="$(msgbox_text --owner "$SD_HWND" --title クォーリン --answer ok --timeout-ms 10000)" ||
    fail "no message box owned by the dialog after OK with 0.05"
  [ "$text" = $'送信開始待ち時間の指定内容が無効です。\n0.1 ～ 30.0 の範囲の数値を入力して下さい。' ] ||
    fail "the message reads \"$text\""
  drv wait-gone --class '#32770' --owner "$SD_HWND" --timeout-ms 5000 >/dev/null || fail "the message box stays"
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 1000 >/dev/null || fail "the dialog closed"
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 5 ] || fail "the dialog left the 送信間隔 page"
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "a refused OK wrote the INI file"
  # Corrected, OK goes through.
  sd set-text --control edtStartDelay --text 0.1 >/dev/null
  settings_ok
  [ "$(ini_get Quorlin StartDelay)" = 100 ] || fail "StartDelay=$(ini_get Quorlin StartDelay)"
  quorlin_close
}

# The settings file replaced by a folder of its name while the dialog is open: no write can
# succeed, on any system.
e2e_needs_quorlin settings_unwritable_ini
e2e_timeout settings_unwritable_ini 90
scenario_settings_unwritable_ini() {
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  mv "$Q_INI" "$Q_INI.saved" && mkdir "$Q_INI" || fail "cannot put a folder in place of the INI file"
  sd check --control chkStayOnTop --state 0 >/dev/null
  sd click --control btnOK >/dev/null
  local text
  text="$(msgbox_text --timeout-ms 10000 --answer ok)" || fail "no error box for an INI file that cannot be written"
  [ "$text" = "$(we_winpath "$Q_INI") に書き込めません" ] || fail "the error box reads \"$text\""
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 2000 >/dev/null || fail "the dialog closed"
  # OK again: the same error, the dialog still open; Cancel then keeps the main window's settings.
  sd click --control btnOK >/dev/null
  text="$(msgbox_text --timeout-ms 10000 --answer ok)" || fail "no error box on the second OK"
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 2000 >/dev/null || fail "the dialog closed"
  settings_cancel
  sdg_topmost || fail "the main window took the settings that could not be saved"
  rmdir "$Q_INI" && mv "$Q_INI.saved" "$Q_INI"
  quorlin_close
}

# A write-protected settings file is refused like an unwritable one (Windows refuses to replace
# it; under Wine the program has to look at the mark itself).
e2e_needs_quorlin settings_readonly_ini
e2e_timeout settings_readonly_ini 90
scenario_settings_readonly_ini() {
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  chmod a-w "$Q_INI"
  we_wine attrib +r "$(we_winpath "$Q_INI")" >/dev/null 2>&1 || true
  local before text
  before="$(md5sum <"$Q_INI")"
  settings_open
  sd check --control chkStayOnTop --state 0 >/dev/null
  sd click --control btnOK >/dev/null
  if ! text="$(msgbox_text --timeout-ms 10000 --answer ok)"; then
    [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "the read-only INI file was written over (now $(stat -c %A "$Q_INI")), no error box"
    fail "no error box for a read-only INI file"
  fi
  [[ "$text" == *"Quorlin.ini に書き込めません"* ]] || fail "the error box reads \"$text\""
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 2000 >/dev/null || fail "the dialog closed"
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "the read-only INI file changed"
  settings_cancel
  sdg_topmost || fail "the main window took the settings that could not be saved"
  chmod u+w "$Q_INI"
  we_wine attrib -r "$(we_winpath "$Q_INI")" >/dev/null 2>&1 || true
  quorlin_close
}

# --- the win.ini compatibility explanation under a Windows 98 version -------------------------

SDG_COMPATI95_TEXT='Windows98以降では、クォーリンから検索した後でタスクバーの各辞書アプリが点滅してしまったり、他アプリのアクティブ化がスムーズにいかないことがあります。
この現象は、Windows フォルダにある win.ini に設定を追加することにより解決できます。
具体的には、win.ini の [Compatibility95] セクションに Quorlin=0x00000002 という１行を追加します。

このチェックボックスにチェックを入れることにより、win.ini に対しこの修正を自動で行なうことができます。
（win.ini にこの１行を追加する以外は、他のシステムファイルやレジストリの改変は一切行ないません。）
修正前に win.ini のバックアップをとったりはしませんので、心配な方は手でバックアップしておいて下さい。

この設定は、次回のクォーリン起動時から有効となります。

この設定は、クォーリンから各辞書を検索したりアクティブ化したりする場合にのみ有効です。
各アプリ単独での動作やOS全体の挙動に影響を与えることはありません。'

e2e_needs_quorlin settings_win98_explanation
e2e_timeout settings_win98_explanation 90
scenario_settings_win98_explanation() {
  quorlin_prepare
  trg_as_version QuorlinNineEight win98
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  sd info --control chkCompati95 | grep -q 'enabled=1' || fail "chkCompati95 is disabled on the 98 family"
  sd click --control btnCompati95Desc >/dev/null || fail "no 詳しい説明... button"
  local text
  text="$(msgbox_text --owner "$SD_HWND" --title クォーリン --answer ok --timeout-ms 10000)" ||
    fail "no explanation box owned by the dialog"
  [ "$text" = "$SDG_COMPATI95_TEXT" ] || fail "the explanation reads \"$text\""
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 2000 >/dev/null || fail "the dialog closed"
  settings_cancel
  quorlin_close
}

# --- hotkeys: a new send hotkey, an activate-an-application entry ----------------------------

e2e_needs_quorlin settings_send_hotkey
e2e_timeout settings_send_hotkey 120
scenario_settings_send_hotkey() {
  sdg_dict_a
  fixture_start O --title "Other Program" --class SettingsOtherProgram --x 20 --y 560 --w 260 --h 150
  quorlin_prepare
  sdg_ini -- "$(fixture_record A "$SDG_TITLE_A" QuorlinSettingsA)"
  quorlin_start
  settings_open
  settings_page 4
  sdg_click_control edtSendHotKey
  drv key --vk 0x35 --mods ctrl,alt >/dev/null || fail "SendInput failed"
  sd wait-text --control edtSendHotKey --text "Ctrl + Alt + 5" --timeout-ms 3000 >/dev/null ||
    fail "the send hotkey edit shows \"$(sd get-text --control edtSendHotKey)\""
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 500 >/dev/null || fail "Ctrl+Alt+5 closed the dialog"
  settings_ok
  [ "$(ini_get Quorlin SendHotKey)" = 1105 ] || fail "SendHotKey=$(ini_get Quorlin SendHotKey)"

  # Another program in front; the clipboard's text is searched on Ctrl+Alt+5.
  drv set-foreground --hwnd "${FX_MAIN[O]}" >/dev/null
  drv wait-foreground --hwnd "${FX_MAIN[O]}" --timeout-ms 5000 >/dev/null || fail "cannot bring the other program forward"
  fixture_start_exe fixture_clip.exe CLIP --text "hotkeyword"
  expect_log CLIP '^[0-9]+ set ok '
  drv key --vk 0x35 --mods ctrl,alt >/dev/null
  sdg_expect_searched A hotkeyword
  # The old combination is free again: Ctrl+Shift+F searches nothing.
  sdg_idle
  local n
  n="$(grep -c 'WM_PASTE' "${FX_LOG[A]}")"
  drv key --vk 0x46 --mods ctrl,shift >/dev/null
  sleep 1.5
  sdg_idle
  [ "$(grep -c 'WM_PASTE' "${FX_LOG[A]}")" = "$n" ] || fail "the old send hotkey still searches"
  quorlin_close
}

e2e_needs_quorlin settings_activate_app_entry
e2e_timeout settings_activate_app_entry 120
scenario_settings_activate_app_entry() {
  fixture_start N --title "Meeting Notes - Editor" --class SettingsNotes --x 20 --y 200 --w 260 --h 150
  fixture_start O --title "Other Program" --class SettingsOtherProgram --x 20 --y 560 --w 260 --h 150
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  settings_page 4
  sdg_click_control edtActivateAppHotKey
  drv key --vk 0x37 --mods ctrl,alt >/dev/null || fail "SendInput failed"
  sd wait-text --control edtActivateAppHotKey --text "Ctrl + Alt + 7" --timeout-ms 3000 >/dev/null ||
    fail "the activate hotkey edit shows \"$(sd get-text --control edtActivateAppHotKey)\""
  sd set-text --control edtActivateappCaption --text "  Meeting Notes " >/dev/null || fail "caption edit"
  sd click --control btnAddActivateList --send >/dev/null || fail "no ↓追加 button"
  local rows
  rows="$(sd list-items --control lstActivateApp)"
  [ "$rows" = "Ctrl + Alt + 7 = Meeting Notes" ] || fail "the activate list holds \"$rows\""
  [ -z "$(sd get-text --control edtActivateappCaption)" ] || fail "the caption edit was not emptied"
  settings_ok
  [ "$(ini_get ActivateAppHotKey 1107)" = "Meeting Notes" ] || fail "[ActivateAppHotKey] 1107=$(ini_get ActivateAppHotKey 1107)"

  drv set-foreground --hwnd "${FX_MAIN[O]}" >/dev/null
  drv wait-foreground --hwnd "${FX_MAIN[O]}" --timeout-ms 5000 >/dev/null || fail "cannot bring the other program forward"
  drv key --vk 0x37 --mods ctrl,alt >/dev/null
  drv wait-foreground --hwnd "${FX_MAIN[N]}" --timeout-ms 5000 >/dev/null ||
    fail "Ctrl+Alt+7 brought $(drv foreground) forward, not the notes window"
  quorlin_close
}

# --- a named group with one member -------------------------------------------------------------

e2e_needs_quorlin settings_group_rename_member
e2e_timeout settings_group_rename_member 120
scenario_settings_group_rename_member() {
  sdg_dict_a
  sdg_dict_j
  quorlin_prepare
  sdg_ini -- "$(fixture_record A "$SDG_TITLE_A" QuorlinSettingsA)" \
    "$(fixture_record J "$SDG_TITLE_J" QuorlinSettingsJ RichEdit20A)"
  quorlin_start
  settings_open
  settings_page 2
  sd combo-select --control cmbDicGroup --index 1 >/dev/null || fail "cannot select group 1"
  sd info --control cklDicGroup | grep -q 'enabled=1' || fail "the member list stays disabled for group 1"
  sd click --control btnChgDicGrpName >/dev/null || fail "no 名称変更... button"
  local box
  box="$(drv wait-window --title "グループ名の変更" --visible --timeout-ms 5000)" || fail "no rename box"
  [ "$(drv get-text --hwnd "$box" --child-class Edit)" = "グループ1" ] ||
    fail "the rename box holds \"$(drv get-text --hwnd "$box" --child-class Edit)\""
  drv set-text --hwnd "$box" --child-class Edit --text "英和辞典" >/dev/null || fail "rename edit"
  drv click --hwnd "$box" --child-class Button --button-text OK >/dev/null || fail "no OK in the rename box"
  drv wait-gone --hwnd "$box" --timeout-ms 5000 >/dev/null || fail "the rename box stays"
  [ "$(sd combo-items --control cmbDicGroup | sed -n 2p)" = "英和辞典" ] ||
    fail "group 1 is listed as \"$(sd combo-items --control cmbDicGroup | sed -n 2p)\""
  local rows
  rows="$(sd lv-items --control cklDicGroup | tr '\t\n' ':|')"
  [ "$rows" = "0:$SDG_TITLE_A|0:$SDG_TITLE_J|" ] || fail "group 1's member list: $rows"
  # J (row 1) becomes a member: a click on its check box.
  sd lv-click --control cklDicGroup --index 1 --x 8 >/dev/null || fail "cannot click member row 1"
  local end=$((SECONDS + 5))
  until [ "$(sd lv-items --control cklDicGroup | tr '\t\n' ':|')" = "0:$SDG_TITLE_A|1:$SDG_TITLE_J|" ]; do
    [ $SECONDS -ge $end ] && fail "after the click the member list is $(sd lv-items --control cklDicGroup | tr '\t\n' ':|')"
    sleep 0.1
  done
  settings_ok
  [ "$(ini_get DicGroups 1)" = "英和辞典," ] || fail "[DicGroups] 1=$(ini_get DicGroups 1)"
  [[ "$(ini_get Dictionaries 1)" == *,1, ]] || fail "J is not in group 1: $(ini_get Dictionaries 1)"
  [[ "$(ini_get Dictionaries 0)" == *,0,, ]] || fail "A changed: $(ini_get Dictionaries 0)"

  # The main window lists the group; a search in it reaches J only.
  local items
  trg_find_group_combo || fail "no group combo box"
  items="$(drv combo-items "${TRG_GROUP_SEL[@]}" | tr '\n' '|')"
  [ "$items" = "すべての辞書|英和辞典|" ] || fail "the group combo box lists $items"
  drv combo-select "${TRG_GROUP_SEL[@]}" --index 1 >/dev/null
  trg_wait_group "英和辞典"
  quorlin_search "member"
  sdg_expect_searched J member
  sdg_idle
  sleep 1
  expect_no_log A 'WM_PASTE'
  quorlin_close
}

# Esc while the star is held ends the drag without a record and leaves the dialog open.
e2e_needs_quorlin settings_drag_cancelled
e2e_timeout settings_drag_cancelled 90
scenario_settings_drag_cancelled() {
  sdg_dict_a
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  settings_page 1
  sd drag --control pnlDragDropArea --to-hwnd "${FX_EDIT[A]}" --hold-ms 2500 >/dev/null &
  local dragger=$!
  sleep 1.5
  [ -z "$(sd get-text --control pnlDragDropArea)" ] || fail "the star is still on its panel while dragging"
  drv key --vk 0x1B >/dev/null
  wait $dragger || fail "drag failed"
  sleep 0.3
  [ "$(sd get-text --control pnlDragDropArea)" = "★" ] || fail "the star is not back after Esc"
  [ -z "$(sd get-text --control edtHandle)" ] || fail "a cancelled drag recorded \"$(sd get-text --control edtHandle)\""
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 500 >/dev/null || fail "Esc during the drag closed the dialog"
  settings_cancel
  quorlin_close
}

# --- screens of the seven pages and of a drag on its way ------------------------------------------

e2e_needs_quorlin settings_page_screens
e2e_timeout settings_page_screens 120
scenario_settings_page_screens() {
  sdg_dict_a
  quorlin_prepare
  sdg_ini -- "$(fixture_record A "$SDG_TITLE_A" QuorlinSettingsA)"
  quorlin_start
  settings_open
  local page names=(general destinations group dictionary hotkeys intervals various)
  for page in 0 1 2 3 4 5 6; do
    settings_page $page
    sleep 0.3
    note "$(screenshot "settings-page$page-${names[$page]}.png" --hwnd "$SD_HWND")"
  done
  # The star held over A's box (the outline and the live record), captured before the release.
  settings_page 1
  sd drag --control pnlDragDropArea --to-hwnd "${FX_EDIT[A]}" --hold-ms 2500 >/dev/null &
  local dragger=$!
  sleep 1.8
  note "$(screenshot settings-dragging.png --root)"
  wait $dragger || fail "drag failed"
  settings_cancel
  quorlin_close
}

# The lists: 送信先一覧 scrolls sideways to the end of its rows, which are whole records wider
# than the list; the グループ check list shows no horizontal scroll bar, empty or filled.
sdg_style() { sd info --control "$1" | sed -n 's/.* style=\(0x[0-9A-F]*\) exstyle=.*/\1/p'; }
sdg_has_hscroll() { [ $(( $(sdg_style "$1") & 0x00100000 )) -ne 0 ]; }
e2e_needs_quorlin settings_lists_scroll
e2e_timeout settings_lists_scroll 90
scenario_settings_lists_scroll() {
  quorlin_prepare
  sdg_ini
  quorlin_start
  settings_wait  # with no destination the dialog opens by itself
  settings_page 2
  sd combo-select --control cmbDicGroup --index 1 >/dev/null || fail "cannot select group 1"
  sleep 0.3
  note "$(screenshot settings-lists-empty-group.png --hwnd "$SD_HWND")"
  ! sdg_has_hscroll cklDicGroup || fail "the empty group list shows a horizontal scroll bar ($(sdg_style cklDicGroup))"
  settings_cancel
  quorlin_close

  local long="Quorlin Absent Dictionary With A Title Much Longer Than The List Is Wide - Document"
  local records=() i
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
    records+=("\"$long $i\",QuorlinAbsent$i,10,10,Edit,0,,")
  done
  quorlin_prepare
  sdg_ini -- "${records[@]}"
  quorlin_start
  settings_open
  settings_page 1
  sleep 0.3
  sdg_has_hscroll lstDest || fail "送信先一覧 has no horizontal scroll bar"
  local extent l t r b
  extent="$(sd send --control lstDest --msg 0x0193)"  # LB_GETHORIZONTALEXTENT
  read -r l t r b <<<"$(sd rect --control lstDest)"
  [ "$extent" -gt $((r - l)) ] || fail "送信先一覧 scrolls $extent pixels, the list is $((r - l)) wide"
  note "$(screenshot settings-lists-destinations.png --hwnd "$SD_HWND")"
  settings_page 2
  sd combo-select --control cmbDicGroup --index 1 >/dev/null || fail "cannot select group 1"
  sleep 0.3
  ! sdg_has_hscroll cklDicGroup || fail "the filled group list shows a horizontal scroll bar"
  note "$(screenshot settings-lists-groups.png --hwnd "$SD_HWND")"
  settings_cancel
  quorlin_close
}

# ▲ / ▼ with real input: pressed on the panel, the mouse moved away and released elsewhere (on
# the page, then outside the dialog): the panel looks raised again, as before the press (its
# pixels compared), and each press stepped once.
sdg_panel_shot() {  # sdg_panel_shot CONTROL FILE: the panel's pixels
  sd screenshot --control "$1" --out "$2" >/dev/null || fail "cannot capture $1"
}
e2e_needs_quorlin settings_arrow_release_elsewhere
e2e_timeout settings_arrow_release_elsewhere 90
scenario_settings_arrow_release_elsewhere() {
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  settings_page 5
  sleep 0.3
  local panel at l t r b dl dt dr db n=0
  read -r dl dt dr db <<<"$(drv rect --hwnd "$SD_HWND")"
  for panel in pnlStartDelayUp pnlSendIntervalDown; do
    sdg_panel_shot "$panel" "$E2E_DIR/$panel-rest.bmp"
    read -r l t r b <<<"$(sd rect --control "$panel")"
    for at in "$((l - 150)) $((t + 60))" "$((dl + 5)) $((db + 40))"; do
      n=$((n + 1))
      sd drag --control "$panel" --to-x "${at% *}" --to-y "${at#* }" --steps 8 >/dev/null ||
        fail "cannot press $panel"
      sleep 0.4
      sdg_panel_shot "$panel" "$E2E_DIR/$panel-after-$n.bmp"
      cmp -s "$E2E_DIR/$panel-rest.bmp" "$E2E_DIR/$panel-after-$n.bmp" || {
        note "$(screenshot "settings-arrow-$panel-$n.png" --hwnd "$SD_HWND")"
        fail "$panel still looks pressed after the release at $at"
      }
    done
  done
  # Two steps each: 0.2 + 0.2 = 0.4 and 0.2 - 0.2 = 0.1 (the minimum).
  [ "$(sd get-text --control edtStartDelay)" = 0.4 ] ||
    fail "the start delay is $(sd get-text --control edtStartDelay) after two ▲"
  [ "$(sd get-text --control edtSendInterval)" = 0.1 ] ||
    fail "the send interval is $(sd get-text --control edtSendInterval) after two ▼"
  settings_cancel
  quorlin_close
}

# ヘルプ where the shell cannot open the help page (the test prefix, like a bare one, registers
# no program for .html files): an error box owned by the dialog names the page's path.
e2e_needs_quorlin settings_help_without_html_program
e2e_timeout settings_help_without_html_program 60
scenario_settings_help_without_html_program() {
  quorlin_prepare
  sdg_ini -- "$NOWHERE_REC"
  quorlin_start
  settings_open
  sdg_click_control btnHelp
  local text
  text="$(msgbox_text --owner "$SD_HWND" --answer ok --timeout-ms 8000)" ||
    fail "ヘルプ opened nothing and said nothing"
  case "$text" in
    *ヘルプファイルを開けません。*Quorlin.html*) ;;
    *) fail "the box says \"$text\"" ;;
  esac
  settings_cancel
  quorlin_close
}

# --- the send report's and the clipboard's check boxes: OK, Cancel, a restart ----------------

# sdg_box_state CONTROL: 1 when the check box is ticked (BM_GETCHECK).
sdg_box_state() { sd send --control "$1" --msg 0xF0; }

# sdg_toggle PAGE CONTROL WANT: a real click on the check box on its page; it must then be WANT.
sdg_toggle() {
  settings_page "$1"
  sdg_click_control "$2"
  local end=$((SECONDS + 3))
  until [ "$(sdg_box_state "$2")" = "$3" ]; do
    [ $SECONDS -ge $end ] && fail "a click on $2 left it at $(sdg_box_state "$2"), not $3"
    sleep 0.1
  done
}

# sdg_expect_boxes WAIT REPORT RESTORE WHEN: what the three boxes show.
sdg_expect_boxes() {
  local page box want
  for page in 5:chkWaitUntilReceived:$1 6:chkReportUnreached:$2 0:chkRestoreClipboard:$3; do
    IFS=: read -r page box want <<<"$page"
    settings_page "$page"
    [ "$(sdg_box_state "$box")" = "$want" ] || fail "$4: $box shows $(sdg_box_state "$box"), not $want"
  done
}

# sdg_expect_keys WAIT REPORT RESTORE WHEN: the three keys in the INI file.
sdg_expect_keys() {
  local kv k v
  for kv in "WaitUntilReceived=$1" "ReportUnreached=$2" "RestoreClipboard=$3"; do
    k="${kv%%=*}" v="${kv#*=}"
    [ "$(ini_get Quorlin "$k")" = "$v" ] || fail "$4: $k=$(ini_get Quorlin "$k") in the INI file, expected $v"
  done
}

# sdg_report_search WORD: a search of WORD to A and the destination that is never found; A's
# row of the result window afterwards in SDG_ROW_A, whether a balloon showed in SDG_BALLOON
# (1/0), the clipboard's text in SDG_CLIP.
sdg_report_search() {
  quorlin_search "$1"
  sdg_expect_searched A "$1"
  sdg_idle
  sleep 0.5
  SDG_BALLOON="$(drv count-windows --class QuorlinBalloon --owner "$Q_HWND" --visible)"
  SDG_CLIP="$(drv clipboard-get)"
  results_open
  SDG_ROW_A="$(results_rows | sed -n 1p)"
  drv set-foreground --hwnd "$SR_HWND" >/dev/null
  drv wait-foreground --hwnd "$SR_HWND" --timeout-ms 3000 >/dev/null || fail "the result window is not in front"
  drv key --vk 0x1B >/dev/null
  drv wait-gone --hwnd "$SR_HWND" --visible --timeout-ms 3000 >/dev/null || fail "Esc does not close the result window"
}

# The three boxes at their defaults (no keys in the file): wait off, report on, restore off. Each
# switched by a click on its page, OK: the file holds the new values and the running program
# acts on them at once (no balloon for the missing destination, A's wait ended early, the
# clipboard's text back after the search). Switched again and cancelled: the file is byte for
# byte what it was. After a restart the boxes show the saved values; switched back with OK the
# balloon, the fixed wait and the word on the clipboard return.
e2e_needs_quorlin settings_report_boxes
e2e_timeout settings_report_boxes 180
scenario_settings_report_boxes() {
  sdg_dict_a
  fixture_start_exe fixture_clip.exe CLIP --text "the user's copy"
  expect_log CLIP '^[0-9]+ set ok '
  quorlin_prepare
  sdg_ini -- "$(fixture_record A "$SDG_TITLE_A" QuorlinSettingsA)" "$NOWHERE_REC"
  quorlin_start

  sdg_report_search before
  [ "$SDG_BALLOON" = 1 ] || fail "no balloon for the missing destination with the defaults"
  [ "$SDG_CLIP" = before ] || fail "with the defaults the clipboard holds \"$SDG_CLIP\" after the search, not the word"
  [[ "$SDG_ROW_A" != *"で次へ"* ]] || fail "with the defaults A's wait ended early: $SDG_ROW_A"

  settings_open
  sdg_expect_boxes 0 1 0 "the defaults"
  sdg_toggle 0 chkRestoreClipboard 1
  sdg_toggle 5 chkWaitUntilReceived 1
  sdg_toggle 6 chkReportUnreached 0
  settings_ok
  sdg_expect_keys 1 0 1 "after OK"

  fixture_stop CLIP
  fixture_start_exe fixture_clip.exe CLIP --text "the user's copy"
  expect_log CLIP '^[0-9]+ set ok '
  sdg_report_search after
  [ "$SDG_BALLOON" = 0 ] || fail "a balloon after ReportUnreached was switched off"
  [ "$SDG_CLIP" = "the user's copy" ] || fail "with RestoreClipboard on the clipboard holds \"$SDG_CLIP\" after the search"
  grep -qE "^$SDG_TITLE_A"$'\t届きました（[0-9]+ ms で次へ）\t' <<<"$SDG_ROW_A" ||
    fail "with WaitUntilReceived on A's row reads \"$SDG_ROW_A\""

  # Cancel after switching all three: not one byte of the file changes.
  cp "$Q_INI" "$E2E_DIR/after-ok.ini"
  settings_open
  sdg_expect_boxes 1 0 1 "opened again after OK"
  sdg_toggle 0 chkRestoreClipboard 0
  sdg_toggle 5 chkWaitUntilReceived 0
  sdg_toggle 6 chkReportUnreached 1
  settings_cancel
  cmp -s "$Q_INI" "$E2E_DIR/after-ok.ini" || fail "Cancel changed the INI file: $(diff "$E2E_DIR/after-ok.ini" "$Q_INI" | tr '\n' '|')"
  settings_open
  sdg_expect_boxes 1 0 1 "opened again after Cancel"
  settings_cancel

  # A restart reads them back.
  quorlin_close
  sdg_expect_keys 1 0 1 "after a close"
  quorlin_start
  settings_open
  sdg_expect_boxes 1 0 1 "after a restart"
  sdg_toggle 0 chkRestoreClipboard 0
  sdg_toggle 5 chkWaitUntilReceived 0
  sdg_toggle 6 chkReportUnreached 1
  settings_ok
  sdg_expect_keys 0 1 0 "switched back with OK"
  sdg_report_search back
  [ "$SDG_BALLOON" = 1 ] || fail "no balloon after ReportUnreached was switched on again"
  [ "$SDG_CLIP" = back ] || fail "with RestoreClipboard off again the clipboard holds \"$SDG_CLIP\", not the word"
  [[ "$SDG_ROW_A" != *"で次へ"* ]] || fail "with WaitUntilReceived off again A's wait ended early: $SDG_ROW_A"
  quorlin_close
}
