# shellcheck shell=bash
# Folder and user names that code page 932 lacks characters of: Quorlin.exe in "C:\Zoë 张伟\"
# finds and writes Quorlin.ini beside itself across a restart; with that folder read-only and
# APPDATA pointing at a profile folder with such a name, the settings go to and come back from
# %APPDATA%\Quorlin\Quorlin.ini there. Every path here is UTF-8 on the Unix side (Wine names its
# files in UTF-8) and reaches Wine through the ja_JP.UTF-8 locale, whose ANSI code page is 932.

UP_FOLDER="Zoë 张伟"
UP_PROFILE="José 张伟"
UP_NOWHERE='"Nowhere Dictionary",QuorlinNowhere,10,10,Edit,0,,'

# up_prepare: Quorlin.exe copied to C:\Zoë 张伟\ of the prefix; $Q_EXE is its Windows path.
up_prepare() {
  local src
  src="$(e2e_find_quorlin)"
  [ -n "$src" ] && [ -f "$src" ] || fail "Quorlin.exe is not built (looked under $BUILD_DIR/win)"
  UP_DIR="$WINEPREFIX/drive_c/$UP_FOLDER"
  up_remove "$UP_DIR"
  trap up_cleanup EXIT
  mkdir -p "$UP_DIR" || fail "cannot make $UP_DIR"
  cp "$src" "$UP_DIR/Quorlin.exe"
  Q_EXE="C:\\$UP_FOLDER\\Quorlin.exe"
  Q_INI="$UP_DIR/Quorlin.ini"
  Q_PID=""
}

# What a scenario of this file changed in the prefix goes back when it ends, also on failure.
up_cleanup() {
  up_restore_appdata
  up_remove_html_handler
  up_remove "$UP_DIR"
  up_remove "$WINEPREFIX/drive_c/users/$UP_PROFILE"
}

up_remove() {
  [ -e "$1" ] || return 0
  [ "$(id -u)" = 0 ] && chattr -R -i "$1" 2>/dev/null
  chmod -R u+w "$1" 2>/dev/null
  rm -rf "$1"
}

# up_lock FOLDER: no new file can be created in it (permissions for a normal user; root needs the
# immutable flag, which stops root too).
up_lock() {
  if [ "$(id -u)" = 0 ]; then
    chattr +i "$1" || fail "chattr +i failed"
  else
    chmod a-w "$1" || fail "chmod failed"
  fi
  if touch "$1/probe" 2>/dev/null; then fail "the locked folder still takes new files"; fi
}

# up_set_appdata WINPATH: the user's application-data folder becomes WINPATH, as a profile with
# such a name has it: the shell folder the program asks for (in the registry of the prefix, put
# back when the scenario ends) and the APPDATA variable of the processes started from here.
UP_SHELL_KEYS=('HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
               'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders')
UP_SHELL_DEFAULTS=('%USERPROFILE%\AppData\Roaming' '')
UP_SHELL_TYPES=(REG_EXPAND_SZ REG_SZ)
UP_SHELL_SAVED=()
up_set_appdata() {
  local i old
  for i in 0 1; do
    old="$(we_wine_ja reg query "${UP_SHELL_KEYS[$i]}" /v AppData 2>/dev/null | tr -d '\r' |
      sed -nE 's/^ +AppData +REG_[A-Z_]+ +//p')"
    # A value left behind by an interrupted run goes back to the prefix's default.
    case "$old" in *"$UP_PROFILE"*) old="${UP_SHELL_DEFAULTS[$i]}" ;; esac
    UP_SHELL_SAVED[$i]="$old"
  done
  for i in 0 1; do
    we_wine_ja reg add "${UP_SHELL_KEYS[$i]}" /v AppData /t "${UP_SHELL_TYPES[$i]}" /d "$1" /f \
      >/dev/null 2>&1 || fail "cannot set the AppData shell folder"
  done
  export APPDATA="$1"
}
up_restore_appdata() {
  local i
  for i in 0 1; do
    [ -n "${UP_SHELL_SAVED[$i]:-}" ] || continue
    we_wine_ja reg add "${UP_SHELL_KEYS[$i]}" /v AppData /t "${UP_SHELL_TYPES[$i]}" \
      /d "${UP_SHELL_SAVED[$i]}" /f >/dev/null 2>&1
  done
}

# up_start: starts the copy (by its Windows path) and waits until its window answers.
up_start() {
  e2e_spawn_win quorlin --cwd "$UP_DIR" "$Q_EXE"
  Q_PID=$E2E_LAST_PID
  Q_HWND="$(drv wait-window --class TQuorlinMain --visible --timeout-ms 20000)" ||
    fail "no visible TQuorlinMain window within 20 s"
  drv ping --hwnd "$Q_HWND" --timeout-ms 10000 >/dev/null || fail "TQuorlinMain does not answer"
}

# up_search WORD: searched, and fixture A (registered in the settings file) gets it.
up_search() {
  quorlin_search "$1"
  drv wait-text --hwnd "${FX_EDIT[A]}" --text "$1" --timeout-ms 10000 >/dev/null ||
    fail "fixture A did not get \"$1\": the settings file was not read"
  [ "$(drv count-windows --class '#32770')" = 0 ] || fail "a dialog or message box is open"
}

# up_round INI_UNIX_PATH: the two starts both scenarios make. The settings file holds fixture A;
# each start searches a word, each close saves the word and the window's place.
up_round() {
  local ini="$1" h x
  fixture_start A --title "Unicode Path Dict" --class QuorlinPathDict --x 320 --y 80
  printf '[Quorlin]\nX=20\nY=20\nWidth=260\nStartDelay=0\nSendInterval=100\n[Mine]\nnote=辞書 張\n[Dictionaries]\n0=%s\n' \
    "$(fixture_record A "Unicode Path Dict" QuorlinPathDict)" | ini_write
  cp "$Q_INI" "$E2E_DIR/before.ini"
  [ "$ini" = "$Q_INI" ] || { mkdir -p "$(dirname "$ini")" && mv "$Q_INI" "$ini"; }
  Q_INI="$ini"
  [ -n "${UP_LOCK:-}" ] && up_lock "$UP_LOCK"

  up_start
  up_search first
  drv move --hwnd "$Q_HWND" --x 41 --y 52 --w 280 >/dev/null || fail "cannot move the window"
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  h="$(ini_get Quorlin History)" || fail "no History in $ini: the close did not save there"
  [ "$h" = first ] || fail "History=$h after the first start, not first"
  x="$(ini_get Quorlin X)"
  [ "$x" = 41 ] || fail "X=$x, the window was closed at 41"
  # The file is still code page 932 without a mark, and what the record does not own is kept.
  [ "$(head -c 3 "$ini" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "the file got a UTF-8 mark"
  [ "$(ini_get Mine note)" = "辞書 張" ] || fail "[Mine] note=$(ini_get Mine note)"
  cp "$ini" "$E2E_DIR/after-first.ini"

  up_start
  local items
  items="$(quorlin_history)"
  [ "$(head -n 1 <<<"$items")" = first ] || fail "the history after the restart: $(tr '\n' '|' <<<"$items")"
  up_search second
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  h="$(ini_get Quorlin History)"
  [ "$h" = "second,first" ] || fail "History=$h after the restart, not second,first"
  cp "$ini" "$E2E_DIR/after-second.ini"
}

e2e_needs_quorlin unicode_folder_ini_beside
e2e_timeout unicode_folder_ini_beside 120
scenario_unicode_folder_ini_beside() {
  up_prepare
  up_round "$UP_DIR/Quorlin.ini"
  # Nothing went to the per-user fallback, and no other folder was made under drive C.
  [ -z "$(find "$WINEPREFIX/drive_c/users" -path '*/Quorlin/Quorlin.ini' 2>/dev/null)" ] ||
    fail "a settings file was written in a profile folder: $(find "$WINEPREFIX/drive_c/users" -path '*/Quorlin/Quorlin.ini')"
  [ -z "$(find "$UP_DIR" -name '*.tmp*')" ] || fail "a temporary file was left: $(ls "$UP_DIR")"
}

e2e_needs_quorlin unicode_profile_fallback
e2e_timeout unicode_profile_fallback 120
scenario_unicode_profile_fallback() {
  up_prepare
  local profile="$WINEPREFIX/drive_c/users/$UP_PROFILE"
  up_remove "$profile"
  mkdir -p "$profile/AppData/Roaming" || fail "cannot make the profile folder"
  up_set_appdata "C:\\users\\$UP_PROFILE\\AppData\\Roaming"
  UP_LOCK="$UP_DIR"
  up_round "$profile/AppData/Roaming/Quorlin/Quorlin.ini"
  [ ! -e "$UP_DIR/Quorlin.ini" ] || fail "a settings file appeared in the read-only folder"
}

# .html files open with fixture_urlrec.exe, which records each argument exactly as handed over
# (the prefix has no program for them). Removed again by up_remove_html_handler.
UP_HTML_KEYS=('HKLM\Software\Classes\.html' 'HKLM\Software\Classes\QuorlinTestHtmlFile')
UP_HTML_SET=0
up_set_html_handler() {
  [ -f "$E2E_BIN/fixture_urlrec.exe" ] || fail "fixture_urlrec.exe is not built"
  we_wine_ja reg query "${UP_HTML_KEYS[0]}" >/dev/null 2>&1 && fail "the prefix already has an .html class"
  UP_HTML_SET=1
  we_wine reg add "${UP_HTML_KEYS[0]}" /ve /d QuorlinTestHtmlFile /f >/dev/null 2>&1 &&
    we_wine reg add "${UP_HTML_KEYS[1]}\shell\open\command" /ve \
      /d "\"$(we_winpath "$E2E_BIN/fixture_urlrec.exe")\" \"%1\"" /f >/dev/null 2>&1 ||
    fail "cannot register the .html recorder"
}
up_remove_html_handler() {
  [ "$UP_HTML_SET" = 1 ] || return 0
  we_wine reg delete "${UP_HTML_KEYS[0]}" /f >/dev/null 2>&1
  we_wine reg delete "${UP_HTML_KEYS[1]}" /f >/dev/null 2>&1
  UP_HTML_SET=0
}

# up_wait_opened N: the recorder has N lines.
up_wait_opened() {
  local end=$((SECONDS + 20))
  until [ -f "$QUORLIN_URL_LOG" ] && [ "$(wc -l <"$QUORLIN_URL_LOG")" -ge "$1" ]; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# The help page beside the executable in C:\Zoë 张伟\: the menu's ヘルプ opens that file, the
# settings dialog's ヘルプ its file URL with the page's section. The shell hands each to the
# stand-in browser, which records what it got.
e2e_needs_quorlin unicode_folder_help
e2e_timeout unicode_folder_help 90
scenario_unicode_folder_help() {
  up_prepare
  cp "$ROOT/resources/Quorlin.html" "$UP_DIR/Quorlin.html" || fail "no help page to copy"
  printf '[Quorlin]\nX=20\nY=20\n[Dictionaries]\n0=%s\n' "$UP_NOWHERE" | ini_write
  export QUORLIN_URL_LOG="$E2E_DIR/urls.txt"
  rm -f "$QUORLIN_URL_LOG"
  up_set_html_handler
  up_start
  # ヘルプ is the third item from the bottom of the popup menu (終了, バージョン情報..., ヘルプ).
  drv mouse --hwnd "$Q_HWND" --x 3 --y 15 --button right >/dev/null || fail "right click failed"
  drv wait-window --class '#32768' --visible --timeout-ms 5000 >/dev/null || fail "no popup menu"
  local i
  for i in 1 2 3; do drv key --vk 0x26 >/dev/null; done
  drv key --vk 0x0D >/dev/null
  up_wait_opened 1 || fail "the menu's help opened nothing (message boxes: $(drv count-windows --class '#32770'))"
  local got
  got="$(sed -n 1p "$QUORLIN_URL_LOG")"
  [ "$got" = "C:\\$UP_FOLDER\\Quorlin.html" ] || fail "the menu's help opened \"$got\""

  # The settings dialog's ヘルプ: a file URL with the section of the page shown.
  settings_open
  sd click --control btnHelp >/dev/null || fail "no ヘルプ button"
  up_wait_opened 2 || fail "the dialog's help opened nothing (message boxes: $(drv count-windows --class '#32770'))"
  got="$(sed -n 2p "$QUORLIN_URL_LOG")"
  [ "$got" = "file:///C:/${UP_FOLDER// /%20}/Quorlin.html#page-general" ] ||
    fail "the dialog's help opened \"$got\""
  settings_cancel
  quorlin_close 15
}

# A read-only settings file in C:\Zoë 张伟\: the settings dialog's OK names it in the error box.
# The box's text is code page 932, so the characters that page lacks show as the system's nearest
# ones or "?"; the rest of the path and the message arrive as they are.
e2e_needs_quorlin unicode_folder_write_error
e2e_timeout unicode_folder_write_error 90
scenario_unicode_folder_write_error() {
  up_prepare
  printf '[Quorlin]\nX=20\nY=20\n[Dictionaries]\n0=%s\n' "$UP_NOWHERE" | ini_write
  chmod a-w "$Q_INI"
  local before text
  before="$(md5sum <"$Q_INI")"
  up_start
  settings_open
  sd check --control chkStayOnTop --state 0 >/dev/null
  sd click --control btnOK >/dev/null
  text="$(msgbox_text --timeout-ms 10000 --answer ok)" || fail "no error box for the read-only file"
  note "the error box reads \"$text\""
  [[ "$text" == 'C:\Zo'?' '*'\Quorlin.ini に書き込めません' ]] || fail "the error box reads \"$text\""
  [ "$(md5sum <"$Q_INI")" = "$before" ] || fail "the read-only file changed"
  settings_cancel
  quorlin_close 15
}
