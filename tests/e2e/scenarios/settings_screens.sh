# shellcheck shell=bash
# Screens of the settings dialog at 144 dpi (the seven pages at 96 dpi are settings_page_screens):
# the dialog opened from the popup menu as a user opens it, two pages captured, and the main
# window of a first start without a saved width, whose default width follows the dpi.

# The system dpi of the prefix for the programs started from now on (96 is the default).
sds_set_dpi() {
  timeout 30 "$WE_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null 2>&1 || fail "cannot set LogPixels=$1"
}

e2e_needs_quorlin settings_screens_144dpi
e2e_timeout settings_screens_144dpi 120
scenario_settings_screens_144dpi() {
  sds_set_dpi 144
  # Back to 96 dpi for the scenarios after this one, whatever happens here.
  trap 'sds_set_dpi 96' EXIT
  fixture_start A --title "Screens Dict A" --class QuorlinScreensA --x 700 --y 20
  quorlin_prepare
  {
    printf '[Quorlin]\nX=20\nY=20\n'
    printf '[Dictionaries]\n0=%s\n' "$(fixture_record A "Screens Dict A" QuorlinScreensA)"
  } | ini_write
  quorlin_start
  # No saved width: the window is the design's width at this dpi, not 225 pixels.
  local l t r b
  read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")"
  [ $((r - l)) -ge 330 ] || fail "the main window is $((r - l)) pixels wide at 144 dpi"
  note "$(screenshot settings-144dpi-main.png --hwnd "$Q_HWND")"
  settings_open
  read -r l t r b <<<"$(drv rect --hwnd "$SD_HWND")"
  # The client is 409 x 402 at 96 dpi: at least 613 x 603 with the frame at 144 dpi.
  [ $((r - l)) -ge 613 ] && [ $((b - t)) -ge 603 ] ||
    fail "the dialog is $((r - l)) x $((b - t)) at 144 dpi"
  settings_page 0
  sleep 0.3
  note "$(screenshot settings-144dpi-page0-general.png --hwnd "$SD_HWND")"
  settings_page 4
  sleep 0.3
  note "$(screenshot settings-144dpi-page4-hotkeys.png --hwnd "$SD_HWND")"
  settings_cancel
  quorlin_close
}

# The key-capturing edits take the system keys: Alt+F4 is captured and does not close the
# dialog, Alt+letter and F10 enter no menu; Ctrl+Tab and Ctrl+PageDown still switch pages.
e2e_needs_quorlin settings_capture_system_keys
e2e_timeout settings_capture_system_keys 90
scenario_settings_capture_system_keys() {
  quorlin_prepare
  { printf '[Quorlin]\nX=20\nY=20\n[Dictionaries]\n0=%s\n' \
      '"Quorlin Absent",QuorlinAbsent,10,10,Edit,0,,'; } | ini_write
  quorlin_start
  local before
  before="$(md5sum <"$Q_INI")"
  settings_open
  settings_page 4
  sd mouse --control edtSendHotKey >/dev/null || fail "cannot click the send hotkey edit"
  sleep 0.3
  drv key --vk 0x73 --mods alt >/dev/null  # Alt+F4
  sleep 0.5
  drv wait-window --hwnd "$SD_HWND" --visible --timeout-ms 1000 >/dev/null || fail "Alt+F4 closed the dialog"
  [ "$(sd get-text --control edtSendHotKey)" = "Alt + F4" ] ||
    fail "Alt+F4 shows \"$(sd get-text --control edtSendHotKey)\""
  drv key --vk 0x79 >/dev/null  # F10
  drv key --vk 0x51 --mods alt >/dev/null  # Alt+Q
  sleep 0.5
  [ "$(drv count-windows --class '#32768' --visible)" = 0 ] || fail "a menu opened"
  [ "$(sd get-text --control edtSendHotKey)" = "Alt + Q" ] ||
    fail "Alt+Q shows \"$(sd get-text --control edtSendHotKey)\""
  drv key --vk 0x09 --mods ctrl >/dev/null  # Ctrl+Tab: the next page
  sleep 0.3
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 5 ] || fail "Ctrl+Tab did not show page 5"
  drv key --vk 0x22 --mods ctrl >/dev/null  # Ctrl+PageDown
  sleep 0.3
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 6 ] || fail "Ctrl+PageDown did not show page 6"
  drv key --vk 0x21 --mods ctrl >/dev/null  # Ctrl+PageUp
  drv key --vk 0x09 --mods ctrl,shift >/dev/null  # Ctrl+Shift+Tab
  sleep 0.3
  [ "$(sd send --control PageControl1 --msg 0x130B)" = 4 ] || fail "Ctrl+PageUp, Ctrl+Shift+Tab did not come back to page 4"
  # Shift+Tab out of the edit: the Shift pressed on the way out does not replace Alt + Q, as the
  # page's note (Label5) says.
  sd mouse --control edtSendHotKey >/dev/null || fail "cannot click the send hotkey edit"
  sleep 0.3
  drv key --vk 0x09 --mods shift >/dev/null
  sleep 0.3
  [ "$(sd get-text --control edtSendHotKey)" = "Alt + Q" ] ||
    fail "after Shift+Tab the edit shows \"$(sd get-text --control edtSendHotKey)\""
  case "$(sd get-text --control Label5)" in
    *元の内容のまま*) ;;
    *) fail "the note on Shift+Tab reads \"$(sd get-text --control Label5)\"" ;;
  esac
  # Esc closes the dialog as キャンセル, writing nothing, though the send hotkey edit holds a
  # new combination (Alt + Q): the file keeps its bytes.
  sd mouse --control edtSendHotKey >/dev/null || fail "cannot click the send hotkey edit"
  sleep 0.3
  drv key --vk 0x1B >/dev/null
  drv wait-gone --hwnd "$SD_HWND" --timeout-ms 5000 >/dev/null || fail "Esc did not close the dialog"
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "Esc with edits pending changed the INI file"
  quorlin_close
}

# At 144 dpi the main window's right border dragged far to the left with real input stops where
# the word box keeps 64 pixels of the 96-dpi design (96 here) beside the Send button.
e2e_needs_quorlin main_minimum_width_144dpi
e2e_timeout main_minimum_width_144dpi 90
scenario_main_minimum_width_144dpi() {
  sds_set_dpi 144
  trap 'sds_set_dpi 96' EXIT
  quorlin_prepare
  printf '[Quorlin]\nX=20\nY=20\nWidth=400\nShowGroupCombo=0\n[Dictionaries]\n0=%s\n' \
    '"Quorlin Absent",QuorlinAbsent,10,10,Edit,0,,' | ini_write
  quorlin_start
  local l t r b wl wt wr wb bl bt br bb
  read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")"
  read -r wl wt wr wb <<<"$(drv rect --hwnd "$Q_HWND" --child-class ComboBox --child-index 0)"
  read -r bl bt br bb <<<"$(drv rect --hwnd "$Q_HWND" --child-class Button --child-index 0)"
  # The client area's edges lie 12 pixels (8 at 96 dpi) outside the controls; the press is 2
  # pixels into the right border, at the word box's height.
  local clientLeft=$((wl - 12)) press=$((br + 12 + 2))
  drv drag --hwnd "$Q_HWND" --x $((press - clientLeft)) --y $(((wt + wb) / 2 - (wt - 12))) \
    --to-x $((l + 30)) --to-y $(((wt + wb) / 2)) --steps 10 >/dev/null || fail "cannot drag the border"
  sleep 0.5
  read -r l t r b <<<"$(drv rect --hwnd "$Q_HWND")"
  read -r wl wt wr wb <<<"$(drv rect --hwnd "$Q_HWND" --child-class ComboBox --child-index 0)"
  note "$(screenshot main-minimum-144dpi.png --hwnd "$Q_HWND")"
  [ $((r - l)) -lt 400 ] || fail "the drag did not size the window (still $((r - l)) wide)"
  [ $((wr - wl)) -ge 96 ] || fail "the word box is $((wr - wl)) pixels wide in a window $((r - l)) wide"
  quorlin_close
}
