# shellcheck shell=bash
# Hotkeys another program holds, shown while they are typed: a stand-in holds Ctrl+Shift+F as
# its hotkey; the combination typed with real keys into the send hotkey edit reaches the edit
# (the capture hook takes it before the system hands it to the holder), and the text beside the
# edit tells that it is taken. Once the focus leaves the capture edits, and after the dialog has
# closed, the combination reaches the holder again.

HKT_TAKEN="このキーの組み合わせは他のプログラムが使用しています"

hkt_shown() { sd info --control "$1" | grep -q 'visible=1'; }

# Waits until the taken text beside an edit is shown (1) or hidden (0).
hkt_wait_shown() {
  local label="$1" want="$2" end=$((SECONDS + 5)) now
  while :; do
    if hkt_shown "$label"; then now=1; else now=0; fi
    [ "$now" = "$want" ] && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

hkt_hotkeys_received() { grep -c 'WM_HOTKEY id=1 text=011F' "${FX_LOG[H]}"; }

# The failure box the main window shows for its next-dictionary hotkey, answered with OK.
hkt_answer_failure_box() {
  local box text
  box="$(drv wait-window --class '#32770' --title "クォーリン" --visible --timeout-ms 20000)" ||
    fail "no message box $1"
  text="$(drv get-text --hwnd "$box" --child-class Static --child-id 65535)"
  [ "$text" = "「次の辞書をアクティブ化」のホットキー登録に失敗しました。" ] ||
    fail "the message box $1 says \"$text\""
  drv post --hwnd "$box" --msg 0x111 --wparam 1 >/dev/null  # WM_COMMAND IDOK
  drv wait-gone --hwnd "$box" --timeout-ms 5000 >/dev/null || fail "the message box $1 did not close"
}

e2e_needs_quorlin settings_hotkey_taken
e2e_timeout settings_hotkey_taken 150
scenario_settings_hotkey_taken() {
  fixture_start_exe fixture_hotkey.exe H --hotkey 011F
  expect_log H 'hotkey 011F registered id=1'
  quorlin_prepare
  # The send hotkey is Ctrl+Alt+S; the next-dictionary hotkey is the held Ctrl+Shift+F.
  { printf '[Quorlin]\nX=20\nY=20\nSendHotKey=110S\nNextDicHotKey=011F\n[Dictionaries]\n0=%s\n' \
      '"Quorlin Absent",QuorlinAbsent,10,10,Edit,0,,'; } | ini_write
  e2e_spawn_win quorlin --cwd "$E2E_DIR/app" "$Q_EXE"
  Q_PID=$E2E_LAST_PID
  hkt_answer_failure_box "at the start"
  Q_HWND="$(drv wait-window --class TQuorlinMain --visible --timeout-ms 20000)" ||
    fail "no visible TQuorlinMain window"
  drv ping --hwnd "$Q_HWND" --timeout-ms 10000 >/dev/null || fail "TQuorlinMain does not answer"

  settings_open
  settings_page 4
  # Loaded from the file: the next-dictionary hotkey is taken, the send hotkey is free.
  hkt_wait_shown lblNextDicHotKeyTaken 1 || fail "the loaded Ctrl+Shift+F is not shown as taken"
  [ "$(sd get-text --control lblNextDicHotKeyTaken)" = "$HKT_TAKEN" ] ||
    fail "the text beside the next-dictionary edit reads \"$(sd get-text --control lblNextDicHotKeyTaken)\""
  hkt_shown lblSendHotKeyTaken && fail "the free Ctrl+Alt+S is shown as taken"
  [ "$(sd get-text --control edtSendHotKey)" = "Ctrl + Alt + S" ] ||
    fail "the send hotkey edit shows \"$(sd get-text --control edtSendHotKey)\""

  # Typed into the send hotkey edit with real keys: the edit gets it, the holder does not.
  local before
  before="$(hkt_hotkeys_received)"
  sd mouse --control edtSendHotKey >/dev/null || fail "cannot click the send hotkey edit"
  sleep 0.3
  drv key --vk 0x46 --mods ctrl,shift >/dev/null || fail "SendInput failed"
  sd wait-text --control edtSendHotKey --text "Ctrl + Shift + F" --timeout-ms 3000 >/dev/null ||
    fail "the send hotkey edit shows \"$(sd get-text --control edtSendHotKey)\""
  hkt_wait_shown lblSendHotKeyTaken 1 || fail "no taken text beside the send hotkey edit"
  [ "$(sd get-text --control lblSendHotKeyTaken)" = "$HKT_TAKEN" ] ||
    fail "the text beside the send hotkey edit reads \"$(sd get-text --control lblSendHotKeyTaken)\""
  sleep 0.5
  [ "$(hkt_hotkeys_received)" = "$before" ] || fail "the holder got its hotkey while the edit captured it"
  note "$(screenshot settings-hotkey-taken.png --hwnd "$SD_HWND")"

  # Another combination: the text goes.
  drv key --vk 0x47 --mods ctrl,shift >/dev/null
  sd wait-text --control edtSendHotKey --text "Ctrl + Shift + G" --timeout-ms 3000 >/dev/null ||
    fail "the send hotkey edit shows \"$(sd get-text --control edtSendHotKey)\""
  hkt_wait_shown lblSendHotKeyTaken 0 || fail "the taken text stays beside Ctrl + Shift + G"
  hkt_shown lblNextDicHotKeyTaken || fail "the next-dictionary edit's text went as well"

  # The focus in an ordinary edit: no hook, the combination is the holder's.
  sd mouse --control edtActivateappCaption >/dev/null || fail "cannot click the caption edit"
  sleep 0.3
  drv key --vk 0x46 --mods ctrl,shift >/dev/null
  wait_log H 'WM_HOTKEY id=1 text=011F' 5 || fail "Ctrl+Shift+F did not reach the holder from the caption edit"
  [ "$(sd get-text --control edtSendHotKey)" = "Ctrl + Shift + G" ] || fail "the send hotkey edit changed"

  # The group shortcut edit captures it too, with its own text.
  settings_page 2
  sd mouse --control edtDicGrpShortcut >/dev/null || fail "cannot click the group shortcut edit"
  sleep 0.3
  drv key --vk 0x46 --mods ctrl,shift >/dev/null
  sd wait-text --control edtDicGrpShortcut --text "Ctrl + Shift + F" --timeout-ms 3000 >/dev/null ||
    fail "the group shortcut edit shows \"$(sd get-text --control edtDicGrpShortcut)\""
  hkt_wait_shown lblDicGrpShortcutTaken 1 || fail "no taken text beside the group shortcut edit"
  note "$(screenshot settings-group-shortcut-taken.png --hwnd "$SD_HWND")"
  drv key --vk 0x2E >/dev/null  # Delete empties the edit
  hkt_wait_shown lblDicGrpShortcutTaken 0 || fail "the taken text stays beside the emptied group shortcut"
  settings_page 4

  # Back in the capture edit, then the dialog closes with the focus there (キャンセル, by Esc).
  sd mouse --control edtSendHotKey >/dev/null
  sleep 0.3
  drv key --vk 0x46 --mods ctrl,shift >/dev/null
  sd wait-text --control edtSendHotKey --text "Ctrl + Shift + F" --timeout-ms 3000 >/dev/null ||
    fail "the second Ctrl+Shift+F shows \"$(sd get-text --control edtSendHotKey)\""
  before="$(hkt_hotkeys_received)"
  drv key --vk 0x1B >/dev/null
  drv wait-gone --hwnd "$SD_HWND" --timeout-ms 5000 >/dev/null || fail "Esc did not close the dialog"
  # The report after closing is as before.
  hkt_answer_failure_box "after the dialog"
  # No hook is left: the holder gets its hotkey again.
  drv key --vk 0x46 --mods ctrl,shift >/dev/null
  local end=$((SECONDS + 5))
  until [ "$(hkt_hotkeys_received)" -gt "$before" ]; do
    [ $SECONDS -ge $end ] && fail "Ctrl+Shift+F does not reach the holder after the dialog closed"
    sleep 0.1
  done
  quorlin_close
}
