# shellcheck shell=bash
# Everything that starts a search or acts on windows from outside the word box: the global
# hotkeys (send, next/previous dictionary, activate an application, combinations another program
# holds), the clipboard watch, the one-shot web search, group selection and the command line a
# second start forwards. Each scenario drives the real Quorlin.exe with synthesized input from
# other processes and checks what the stand-in programs saw.

# --- helpers (prefixed trg_, since all scenario files share one shell) -------------------------

# Places of the stand-in programs on the 1024x768 desktop, clear of Quorlin's window at 0,0 and
# of each other, so that the point stored for each box hits that box.
declare -A TRG_X=([A]=300 [B]=300 [C]=664 [O]=664 [N]=300 [H]=664)
declare -A TRG_Y=([A]=40 [B]=280 [C]=40 [O]=280 [N]=520 [H]=520)

# Quick timing for the send sequence; the waits are what the checks follow.
TRG_TIMING="StartDelay=200
SendInterval=300"

# trg_dict ID [fixture options]: a stand-in dictionary titled "Trigger Dict ID".
trg_dict() {
  local id="$1"; shift
  fixture_start "$id" --title "Trigger Dict $id" --x "${TRG_X[$id]}" --y "${TRG_Y[$id]}" "$@"
}

# trg_other ID TITLE: a program in front that is no destination.
trg_other() {
  fixture_start "$1" --title "$2" --class TriggerOtherProgram --x "${TRG_X[$1]}" --y "${TRG_Y[$1]}"
}

# trg_rec INDEX ID [GROUPBITS]: one [Dictionaries] line for the dictionary ID.
trg_rec() {
  local rec
  rec="$(fixture_record "$2" "Trigger Dict $2" QuorlinFixture Edit "${3:-}")" || exit 1
  printf '%s=%s\n' "$1" "$rec"
}

# Waits until Quorlin has handled everything posted to it so far, a search that runs included
# (it answers sent messages, a ping among them, while it searches).
trg_idle() {
  drv idle --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 \
    --timeout-ms "${1:-30000}" >/dev/null || fail "Quorlin does not get idle"
}

# Checks for things that must NOT happen need a window of time in which they could: after
# Quorlin is idle, this long for any late effect (a second clipboard notification, a second run)
# to show, then idle again.
trg_absence_window() {
  trg_idle
  sleep 1.5
  trg_idle
}

trg_count() { grep -cE -- "$2" "${FX_LOG[$1]}"; }
trg_expect_count() {
  local n
  n="$(trg_count "$1" "$2")"
  [ "$n" = "$3" ] || fail "fixture $1: $n lines match /$2/, expected $3 (log: $(log_events "$1" | tr '\n' '|'))"
}

# One search of WORD in dictionary ID: select, paste, Enter with the word in the box.
trg_expect_searched() {
  local id="$1" word="$2"
  wait_log "$id" "^[0-9]+ text=$word\$" "${3:-20}" ||
    fail "fixture $id did not search \"$word\" (log: $(log_events "$id" | tr '\n' '|'))"
  expect_sequence "$id" 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' '^[0-9]+ WM_PASTE ' \
    '^[0-9]+ WM_KEYDOWN wParam=0xD ' "^[0-9]+ text=$word\$" '^[0-9]+ WM_KEYUP wParam=0xD '
}

# Synthesized key presses (SendInput in the driver): trg_key VK [MODS]
trg_key() {
  drv key --vk "$1" ${2:+--mods "$2"} >/dev/null || fail "SendInput of key $1 ($2) failed"
}

# Puts a text on the clipboard from another process, which stays the owner of the data.
trg_copy() {
  local id="$1" text="$2"
  fixture_start_exe fixture_clip.exe "$id" --text "$text"
  expect_log "$id" '^[0-9]+ set ok '
}

# Makes window H the foreground window.
trg_front() {
  drv set-foreground --hwnd "$1" >/dev/null || fail "cannot bring $1 forward"
  drv wait-foreground --hwnd "$1" --timeout-ms 5000 >/dev/null || fail "window $1 did not come forward"
}

# The word box's edit field.
trg_word_edit() { drv find-child --hwnd "$Q_HWND" --child-class Edit --child-visible; }

# Quorlin in front with the keyboard focus in the word box (a click into it, as a user would).
trg_focus_word_box() {
  trg_front "$Q_HWND"
  local edit l t r b
  edit="$(trg_word_edit)" || fail "no word box"
  read -r l t r b <<<"$(drv rect --hwnd "$edit")"
  drv mouse --x $(((l + r) / 2)) --y $(((t + b) / 2)) >/dev/null || fail "mouse click failed"
  drv wait-foreground --hwnd "$Q_HWND" --timeout-ms 5000 >/dev/null || fail "Quorlin lost the foreground"
  trg_idle
}

# Replaces the word box's text by typing (WM_CHAR per character after clearing it).
trg_type_word() {
  local edit
  edit="$(trg_word_edit)" || fail "no word box"
  drv set-text --hwnd "$edit" --text "" >/dev/null || fail "cannot clear the word box"
  if [ -n "$1" ]; then
    drv type-text --hwnd "$edit" --text "$1" >/dev/null || fail "cannot type into the word box"
  fi
  drv wait-text --hwnd "$edit" --text "$1" --timeout-ms 5000 >/dev/null ||
    fail "the word box does not hold \"$1\""
  trg_idle
}

# The group combo box is the combo box whose first item is the group of all dictionaries; the
# driver addresses it as the N-th ComboBox of the main window. Sets TRG_GROUP_SEL (the driver's
# selector arguments) and TRG_GROUP (its handle).
trg_find_group_combo() {
  local i first
  for i in 0 1 2 3 4; do
    first="$(drv combo-items --hwnd "$Q_HWND" --child-class ComboBox --child-index "$i" --timeout-ms 500 2>/dev/null | head -n 1)"
    if [ "$first" = "すべての辞書" ]; then
      TRG_GROUP_SEL=(--hwnd "$Q_HWND" --child-class ComboBox --child-index "$i")
      TRG_GROUP="$(drv find-child "${TRG_GROUP_SEL[@]}")" || return 1
      return 0
    fi
  done
  return 1
}
trg_group_text() { drv get-text --hwnd "$TRG_GROUP"; }
# Waits until the group combo box shows TEXT.
trg_wait_group() {
  drv wait-text --hwnd "$TRG_GROUP" --text "$1" --timeout-ms "${2:-5000}" >/dev/null ||
    fail "${3:-the group combo box} shows \"$(trg_group_text)\", not \"$1\""
}

# Runs this scenario's Quorlin under another file name that Wine reports a chosen Windows version
# to (HKCU\Software\Wine\AppDefaults\NAME.exe, Version): trg_as_version NAME VERSION. Its INI
# file follows the name. Call after quorlin_prepare, before writing the INI file.
trg_as_version() {
  local name="$1" version="$2"
  cp "$Q_EXE" "$E2E_DIR/app/$name.exe" || fail "cannot copy Quorlin.exe"
  Q_EXE="$E2E_DIR/app/$name.exe"
  Q_INI="$E2E_DIR/app/$name.ini"
  we_wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name.exe" /v Version /d "$version" /f \
    >"$E2E_DIR/reg-$name.out" 2>&1 || fail "cannot set the Windows version of $name.exe"
}

# The shell's open command of https URLs, pointed at fixture_urlrec.exe, which records each URL
# exactly as handed over. (Wine's own launcher rebuilds a URL before it runs the browser and so
# decodes escapes of unreserved characters: %41 arrives as "A", %7E as "~".) The previous command
# is put back by trg_restore_url_handler; a left-over entry only records into $QUORLIN_URL_LOG.
TRG_URL_KEY='HKLM\Software\Classes\https\shell\open\command'
TRG_URL_DEFAULT='"C:\windows\system32\winebrowser.exe" "%1"'
trg_set_url_handler() {
  local i
  for i in 1 2 3; do
    we_wine reg.exe add "$TRG_URL_KEY" /ve /d "$1" /f >>"$E2E_DIR/reg-url.out" 2>&1
    we_wine reg.exe query "$TRG_URL_KEY" 2>/dev/null | tr -d '\r' | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
trg_exact_url_recorder() {
  [ -f "$E2E_BIN/fixture_urlrec.exe" ] || fail "fixture_urlrec.exe is not built"
  trg_set_url_handler "\"$(we_winpath "$E2E_BIN/fixture_urlrec.exe")\" \"%1\"" ||
    fail "cannot register the URL recorder"
}
trg_restore_url_handler() { trg_set_url_handler "$TRG_URL_DEFAULT" || note "https open command not restored"; }

# Waits until the URL log has N lines.
trg_wait_urls() {
  local n="$1" end=$((SECONDS + ${2:-15}))
  until [ -f "$QUORLIN_URL_LOG" ] && [ "$(wc -l <"$QUORLIN_URL_LOG")" -ge "$n" ]; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# Starts Quorlin without waiting for its window (for start-ups that show a message box first).
trg_spawn_quorlin() {
  [ -n "${Q_EXE:-}" ] || quorlin_prepare
  e2e_spawn_win quorlin --cwd "$E2E_DIR/app" "$Q_EXE" "$@"
  Q_PID=$E2E_LAST_PID
}

# --- the harness pieces this file adds, without Quorlin.exe ------------------------------------

e2e_quick triggers_fixtures
e2e_timeout triggers_fixtures 60
scenario_triggers_fixtures() {
  # A held combination: the second registration fails with 1409, the key reaches the holder.
  fixture_start_exe fixture_hotkey.exe H1 --hotkey 011K
  expect_log H1 'hotkey 011K registered id=1'
  fixture_start_exe fixture_hotkey.exe H2 --hotkey 011K --hotkey 101F9
  expect_log H2 'hotkey 011K failed error=1409'
  expect_log H2 'hotkey 101F9 registered id=2'
  trg_key 0x4B ctrl,shift
  wait_log H1 'WM_HOTKEY id=1 text=011K' 5 || fail "Ctrl+Shift+K did not reach the holder"
  trg_key 0x78 alt,shift
  wait_log H2 'WM_HOTKEY id=2 text=101F9' 5 || fail "Shift+Alt+F9 did not reach the holder"
  expect_no_log H2 'WM_HOTKEY id=1'

  # Text copied by another program, readable while it keeps running.
  trg_copy CLIP "日本 word"
  [ "$(drv clipboard-get)" = "日本 word" ] || fail "clipboard holds \"$(drv clipboard-get)\""
  fixture_start_exe fixture_clip.exe WATCH --text "second" --watch
  wait_log WATCH 'WM_DRAWCLIPBOARD' 5 || fail "the viewer got no WM_DRAWCLIPBOARD"
  wait_log CLIP 'WM_DESTROYCLIPBOARD' 5 || fail "the first owner was not told it lost the clipboard"

  # A URL handed to the shell reaches the exact recorder unchanged, escapes of letters included.
  export QUORLIN_URL_LOG="$E2E_DIR/urls.txt"
  trg_exact_url_recorder
  local u1="https://www.google.com/search?q=a+b&hl=ja&lr="
  local u2="https://www.onelook.com/cgi-bin/cgiwrap/bware/dofind.cgi?word=%83%41%7E%2D"
  fixture_start_exe fixture_open.exe OPEN1 --url "$u1"
  trg_wait_urls 1 || { trg_restore_url_handler; fail "the recorder got no URL"; }
  fixture_start_exe fixture_open.exe OPEN2 --url "$u2"
  trg_wait_urls 2 || { trg_restore_url_handler; fail "the recorder got one URL"; }
  trg_restore_url_handler
  [ "$(printf '%s\n%s' "$u1" "$u2")" = "$(cat "$QUORLIN_URL_LOG")" ] ||
    fail "recorded URLs: $(tr '\n' ' ' <"$QUORLIN_URL_LOG")"
}

# --- 1. the send hotkey ------------------------------------------------------------------------

e2e_needs_quorlin trigger_send_hotkey
e2e_timeout trigger_send_hotkey 90
scenario_trigger_send_hotkey() {
  trg_dict A
  trg_dict B
  trg_other O "Other Program"
  quorlin_prepare
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "[Dictionaries]"; trg_rec 0 A; trg_rec 1 B; } | ini_write || fail "cannot write the INI file"
  quorlin_start

  # Another program is in front and has the keyboard; a third one copies the word.
  trg_front "${FX_MAIN[O]}"
  trg_copy CLIP "hotword"
  local front
  front="$(drv foreground | cut -f1)"
  [ "$front" = "${FX_MAIN[O]}" ] || fail "foreground is $(drv foreground), not the other program"
  [ "$front" != "$Q_HWND" ] || fail "Quorlin is in front"

  trg_key 0x46 ctrl,shift  # Ctrl+Shift+F
  trg_expect_searched A hotword
  trg_expect_searched B hotword
  [ "$(first_time A 'WM_PASTE')" -le "$(first_time B 'WM_PASTE')" ] || fail "B was served before A"

  trg_absence_window
  trg_expect_count A 'WM_PASTE' 1
  trg_expect_count B 'WM_PASTE' 1
  trg_expect_count A 'WM_KEYDOWN wParam=0xD ' 1
  trg_expect_count B 'WM_KEYDOWN wParam=0xD ' 1
  expect_no_log O 'WM_PASTE'
  # The word box shows the clipboard's text and the history got it once.
  [ "$(drv get-text --hwnd "$(trg_word_edit)")" = "hotword" ] || fail "word box: $(drv get-text --hwnd "$(trg_word_edit)")"
  [ "$(quorlin_history | head -n 1)" = "hotword" ] || fail "history: $(quorlin_history | tr '\n' '|')"
  [ "$(quorlin_history | grep -cx hotword)" = 1 ] || fail "history: $(quorlin_history | tr '\n' '|')"
  # The window that was in front before gets the foreground back.
  drv wait-foreground --hwnd "${FX_MAIN[O]}" --timeout-ms 5000 >/dev/null ||
    fail "the foreground did not go back to the other program: $(drv foreground)"
  # The search did not put anything else on the clipboard.
  [ "$(drv clipboard-get)" = "hotword" ] || fail "clipboard now holds \"$(drv clipboard-get)\""
  quorlin_close
}

# --- 2. next / previous dictionary -------------------------------------------------------------

# The stepping itself, shared by both variants below. $1: "click" when each window brought
# forward must also get the two middle clicks on its caption, "noclick" when it must get none.
trg_next_prev_steps() {
  local clicks="$1"
  trg_dict A
  trg_dict B
  trg_dict C
  trg_other O "Other Program"
  # C belongs to another group than the active one: next/previous still count it.
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "ActiveGroup=1"
    echo "[Dictionaries]"; trg_rec 0 A 1; trg_rec 1 B 1; trg_rec 2 C 2; } | ini_write || fail "cannot write the INI file"
  quorlin_start

  local step=1 want id
  declare -A name_of=()
  for id in A B C O; do name_of[${FX_MAIN[$id]}]=$id; done
  name_of[$Q_HWND]=Quorlin
  press_and_expect() {  # KEY(N|P) FIXTURE
    local vk=0x4E
    [ "$1" = P ] && vk=0x50
    local before
    before="$(cat "${FX_LOG[A]}" "${FX_LOG[B]}" "${FX_LOG[C]}" | grep -c 'WM_NCMBUTTONUP')"
    trg_key "$vk" ctrl,shift
    if ! drv wait-foreground --hwnd "${FX_MAIN[$2]}" --timeout-ms 5000 >/dev/null; then
      local f x stray="" t_click t_target
      f="$(drv foreground | cut -f1)"
      x="${name_of[$f]:-}"
      # Activated by a mouse click (WA_CLICKACTIVE) after the target had come forward?
      if [ -n "$x" ] && [ "$x" != Quorlin ] && [ "$x" != O ]; then
        t_click="$(last_time "$x" 'main:WM_ACTIVATE wParam=0x2$')"
        t_target="$(last_time "$2" 'main:WM_ACTIVATE wParam=0x1$')"
        [ -n "$t_click" ] && [ -n "$t_target" ] && [ "$t_click" -ge "$t_target" ] &&
          stray=" ($2 had come forward; then a middle click on the caption of $x activated $x)"
      fi
      fail "after Ctrl+Shift+$1 (step $step) ${x:-window $f} is in front, not dictionary $2$stray"
    fi
    if [ "$clicks" = click ]; then
      local end=$((SECONDS + 5))
      until [ "$(cat "${FX_LOG[A]}" "${FX_LOG[B]}" "${FX_LOG[C]}" | grep -c 'WM_NCMBUTTONUP')" -ge $((before + 2)) ]; do
        if [ $SECONDS -ge $end ]; then
          local others="" t_target t
          t_target="$(last_time "$2" 'main:WM_ACTIVATE wParam=0x1$')"
          for id in A B C; do
            [ "$id" = "$2" ] && continue
            t="$(last_time "$id" 'main:WM_ACTIVATE wParam=0x2$')"
            [ -n "$t" ] && [ -n "$t_target" ] && [ "$t" -ge "$t_target" ] && others+=" $id"
          done
          fail "step $step: dictionary $2 came forward but did not get both middle clicks on its caption${others:+; a click activated$others instead}"
        fi
        sleep 0.05
      done
    fi
    step=$((step + 1))
  }
  # With a program in front that is no dictionary: previous gives the last one, next the first.
  trg_front "${FX_MAIN[O]}"
  press_and_expect P C
  trg_front "${FX_MAIN[O]}"
  press_and_expect N A
  for want in B C A B C A; do press_and_expect N "$want"; done   # wraps after C
  for want in C B A C; do press_and_expect P "$want"; done       # wraps before A
  # With Quorlin itself in front (no dictionary), next gives the first one again.
  trg_front "$Q_HWND"
  press_and_expect N A

  # Stepping searches nothing; the caption clicks are there or not, as the system asks.
  trg_idle
  for id in A B C O; do expect_no_log "$id" 'WM_PASTE'; done
  if [ "$clicks" = noclick ]; then
    for id in A B C; do expect_no_log "$id" 'WM_NCMBUTTONDOWN'; done
  else
    for id in A B C; do
      [ "$(grep 'WM_NCMBUTTONDOWN' "${FX_LOG[$id]}" | grep -vc 'hit=2 ')" = 0 ] ||
        fail "fixture $id got middle clicks off its caption: $(grep 'NCMBUTTONDOWN' "${FX_LOG[$id]}" | tr '\n' '|')"
    done
  fi
  quorlin_close
}

# As Wine runs it by default (an NT system of version 5 or later): each window brought forward
# also gets two middle clicks on its caption.
e2e_needs_quorlin trigger_next_prev_dictionary
e2e_timeout trigger_next_prev_dictionary 90
scenario_trigger_next_prev_dictionary() {
  quorlin_prepare
  trg_next_prev_steps click
}

# The same on an NT 4 system, where no caption is clicked: the stepping alone.
e2e_needs_quorlin trigger_next_prev_dictionary_nt4
e2e_timeout trigger_next_prev_dictionary_nt4 90
scenario_trigger_next_prev_dictionary_nt4() {
  quorlin_prepare
  trg_as_version QuorlinNT4 nt40
  trg_next_prev_steps noclick
}

# --- 3. activate an application ----------------------------------------------------------------

e2e_needs_quorlin trigger_activate_application
e2e_timeout trigger_activate_application 90
scenario_trigger_activate_application() {
  trg_dict A
  trg_other O "Other Program"
  fixture_start N --title "Draft - Notes Window [1]" --class TriggerNotes \
    --x "${TRG_X[N]}" --y "${TRG_Y[N]}" --no-activate
  quorlin_prepare
  # The caption clicks after bringing a window forward are the subject of the next/previous
  # scenarios; here they are left out (an NT 4 system), so that this one is about the lookup.
  trg_as_version QuorlinNT4 nt40
  { echo "[Quorlin]"; echo "$TRG_TIMING"
    echo "[ActivateAppHotKey]"; echo "011Z=Notes Window"; echo "101F9=No Such Window Title"
    echo "[Dictionaries]"; trg_rec 0 A; } | ini_write || fail "cannot write the INI file"
  quorlin_start

  trg_front "${FX_MAIN[O]}"
  trg_key 0x5A ctrl,shift  # Ctrl+Shift+Z
  drv wait-foreground --hwnd "${FX_MAIN[N]}" --timeout-ms 5000 >/dev/null ||
    fail "Ctrl+Shift+Z brought $(drv foreground) forward, not the notes window"

  # A caption no window has: nothing happens.
  trg_front "${FX_MAIN[O]}"
  trg_key 0x78 alt,shift  # Shift+Alt+F9
  trg_idle
  [ "$(drv foreground | cut -f1)" = "${FX_MAIN[O]}" ] || fail "an unmatched caption changed the foreground: $(drv foreground)"

  # A minimised target is restored and brought forward.
  local before after
  before="$(drv rect --hwnd "${FX_MAIN[N]}")"
  drv post --hwnd "${FX_MAIN[N]}" --msg 0x112 --wparam 0xF020 >/dev/null  # SC_MINIMIZE
  trg_front "${FX_MAIN[O]}"
  local end=$((SECONDS + 5))
  while [ "$(drv rect --hwnd "${FX_MAIN[N]}")" = "$before" ]; do
    [ $SECONDS -ge $end ] && { note "minimising did not move the window; restore not checked"; break; }
    sleep 0.1
  done
  trg_key 0x5A ctrl,shift
  drv wait-foreground --hwnd "${FX_MAIN[N]}" --timeout-ms 5000 >/dev/null ||
    fail "Ctrl+Shift+Z did not bring the minimised notes window forward: $(drv foreground)"
  end=$((SECONDS + 5))
  until [ "$(drv rect --hwnd "${FX_MAIN[N]}")" = "$before" ]; do
    after="$(drv rect --hwnd "${FX_MAIN[N]}")"
    [ $SECONDS -ge $end ] && fail "the notes window was not restored (rect $after, before $before)"
    sleep 0.1
  done
  expect_no_log A 'WM_PASTE'
  quorlin_close
}

# --- 4. combinations another program holds ----------------------------------------------------

e2e_needs_quorlin trigger_hotkey_taken
e2e_timeout trigger_hotkey_taken 90
scenario_trigger_hotkey_taken() {
  trg_dict A
  trg_other O "Other Program"
  fixture_start_exe fixture_hotkey.exe H --hotkey 011K --hotkey 011N
  expect_log H 'hotkey 011K registered'
  expect_log H 'hotkey 011N registered'
  quorlin_prepare
  trg_as_version QuorlinNT4 nt40  # no caption clicks (see trigger_activate_application)
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "[Dictionaries]"; trg_rec 0 A; } | ini_write || fail "cannot write the INI file"
  trg_spawn_quorlin

  # Two boxes, one after the other, in the order of the hotkeys: activate, then next dictionary.
  local box text want n=0
  for want in "「クォーリンアクティブ化」のホットキー登録に失敗しました。" \
              "「次の辞書をアクティブ化」のホットキー登録に失敗しました。"; do
    n=$((n + 1))
    box="$(drv wait-window --class '#32770' --title "クォーリン" --visible --timeout-ms 20000)" ||
      fail "message box $n did not appear"
    text="$(drv get-text --hwnd "$box" --child-class Static --child-id 65535)" ||
      fail "message box $n has no text"
    [ "$text" = "$want" ] || fail "message box $n says \"$text\", expected \"$want\""
    # One OK button and no other button.
    [ "$(drv find-child --hwnd "$box" --child-class Button --child-index 1 --timeout-ms 300 2>/dev/null)" = "" ] ||
      fail "message box $n has more than one button"
    drv post --hwnd "$box" --msg 0x111 --wparam 1 >/dev/null  # WM_COMMAND IDOK
    drv wait-gone --hwnd "$box" --timeout-ms 5000 >/dev/null || fail "message box $n did not close on IDOK"
  done
  Q_HWND="$(drv wait-window --class TQuorlinMain --visible --timeout-ms 20000)" ||
    fail "no visible TQuorlinMain window after the message boxes"
  trg_idle
  [ "$(drv count-windows --class '#32770' --title "クォーリン")" = 0 ] || fail "a third message box appeared"

  # The other hotkeys work: Ctrl+Shift+F searches the clipboard's text.
  trg_front "${FX_MAIN[O]}"
  trg_copy CLIP "takenword"
  trg_key 0x46 ctrl,shift
  trg_expect_searched A takenword
  # Ctrl+Shift+P (previous dictionary) works too.
  trg_front "${FX_MAIN[O]}"
  trg_key 0x50 ctrl,shift
  drv wait-foreground --hwnd "${FX_MAIN[A]}" --timeout-ms 5000 >/dev/null ||
    fail "Ctrl+Shift+P did not bring dictionary A forward: $(drv foreground)"
  # The held combination still belongs to the other program.
  trg_key 0x4B ctrl,shift
  wait_log H 'WM_HOTKEY id=1 text=011K' 5 || fail "Ctrl+Shift+K no longer reaches its holder"
  quorlin_close
}

# --- 5. clipboard watch ------------------------------------------------------------------------

e2e_needs_quorlin trigger_clipboard_watch
e2e_timeout trigger_clipboard_watch 90
scenario_trigger_clipboard_watch() {
  trg_dict A
  trg_dict B
  # Text already on the clipboard before the start must not be searched.
  trg_copy OLD "staleword"
  quorlin_prepare
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "DetectClipboardChange=1"
    echo "[Dictionaries]"; trg_rec 0 A; trg_rec 1 B; } | ini_write || fail "cannot write the INI file"
  quorlin_start
  trg_absence_window
  expect_no_log A 'WM_PASTE'
  expect_no_log B 'WM_PASTE'

  trg_copy CLIP "watchword"
  trg_expect_searched A watchword
  trg_expect_searched B watchword
  trg_absence_window
  trg_expect_count A 'WM_PASTE' 1
  trg_expect_count B 'WM_PASTE' 1
  trg_expect_count A 'WM_KEYDOWN wParam=0xD ' 1
  trg_expect_count B 'WM_KEYDOWN wParam=0xD ' 1
  expect_no_log A 'staleword'
  [ "$(quorlin_history | head -n 1)" = "watchword" ] || fail "history: $(quorlin_history | tr '\n' '|')"
  [ "$(quorlin_history | grep -cx watchword)" = 1 ] || fail "history: $(quorlin_history | tr '\n' '|')"

  # A Japanese word copied as CF_TEXT and CF_UNICODETEXT arrives unchanged.
  trg_copy CLIP2 "日本語"
  trg_expect_searched A 日本語
  trg_expect_searched B 日本語
  trg_absence_window
  trg_expect_count A 'WM_PASTE' 2
  trg_expect_count B 'WM_PASTE' 2
  [ "$(quorlin_history | head -n 1)" = "日本語" ] || fail "history: $(quorlin_history | tr '\n' '|')"
  quorlin_close
  # The watch's state stays in the INI file.
  [ "$(ini_get Quorlin DetectClipboardChange)" = 1 ] || fail "DetectClipboardChange is $(ini_get Quorlin DetectClipboardChange)"
}

# With the watch on, the Send button's own copy carries the search: one search, two history
# entries (one per run of the send sequence).
e2e_needs_quorlin trigger_clipboard_watch_send_button
e2e_timeout trigger_clipboard_watch_send_button 90
scenario_trigger_clipboard_watch_send_button() {
  trg_dict A
  trg_dict B
  quorlin_prepare
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "DetectClipboardChange=1"
    echo "[Dictionaries]"; trg_rec 0 A; trg_rec 1 B; } | ini_write || fail "cannot write the INI file"
  quorlin_start
  trg_idle
  quorlin_search "typedword"
  trg_expect_searched A typedword
  trg_expect_searched B typedword
  trg_absence_window
  trg_expect_count A 'WM_PASTE' 1
  trg_expect_count B 'WM_PASTE' 1
  local hist
  hist="$(quorlin_history | head -n 2 | tr '\n' '|')"
  [ "$hist" = "typedword|typedword|" ] || fail "history starts with $hist, expected the word twice"
  [ "$(drv clipboard-get)" = "typedword" ] || fail "clipboard holds \"$(drv clipboard-get)\""
  quorlin_close
}

# --- 6. one-shot web search --------------------------------------------------------------------

e2e_needs_quorlin trigger_web_search
e2e_timeout trigger_web_search 180
scenario_trigger_web_search() {
  trg_dict A
  export QUORLIN_URL_LOG="$E2E_DIR/urls.txt"
  rm -f "$QUORLIN_URL_LOG"
  trg_exact_url_recorder
  quorlin_prepare
  # The settings file changes F3, adds F7 and holds a bad line for F8, which must open nothing.
  { echo "[Quorlin]"; echo "$TRG_TIMING"; echo "[Dictionaries]"; trg_rec 0 A
    echo "[WebSearch]"
    echo "F3=英辞郎,https://eow.alc.co.jp/search?q={word}&ref=sa,utf-8-plus"
    echo "F7=Weblio,https://ejje.weblio.jp/content/{word},utf-8"
    echo "F8=Bad,file:///C:/windows/{word}"
  } | ini_write || fail "cannot write the INI file"
  quorlin_start

  local n=0 got
  web_search_expect() {  # WORD VK URL
    trg_type_word "$1"
    trg_focus_word_box
    trg_key "$2"
    n=$((n + 1))
    trg_wait_urls $n ||
      fail "no URL reached the browser for \"$1\" (key $2; recorded: $(tr '\n' ' ' <"$QUORLIN_URL_LOG" 2>/dev/null))"
    got="$(sed -n "${n}p" "$QUORLIN_URL_LOG")"
    [ "$got" = "$3" ] || fail "for \"$1\" (key $2) the browser got \"$got\", expected \"$3\""
  }
  web_search_expect "a b" 0x70 "https://www.google.com/search?q=a+b&hl=ja"
  # Japanese travels as UTF-8.
  web_search_expect "日本" 0x70 "https://www.google.com/search?q=%E6%97%A5%E6%9C%AC&hl=ja"
  # A blank word opens the service's front page.
  web_search_expect "  " 0x70 "https://www.google.com/"
  # F2 is the next service of the menu.
  web_search_expect "ア" 0x71 "https://www.onelook.com/?w=%E3%82%A2"
  web_search_expect "run" 0x72 "https://eow.alc.co.jp/search?q=run&ref=sa"
  web_search_expect "走る" 0x73 "https://eow.alc.co.jp/search?q=%E8%B5%B0%E3%82%8B"
  # In a path segment a blank is %20, and "/" and "#" stay inside the segment.
  web_search_expect "a/b #1" 0x74 "https://www.dictionary.com/browse/a%2Fb%20%231"
  web_search_expect "" 0x75 "https://www.thesaurus.com/"
  web_search_expect "日本 語" 0x76 "https://ejje.weblio.jp/content/%E6%97%A5%E6%9C%AC%20%E8%AA%9E"
  # F8's line was bad: the key opens nothing (checked with the count below).
  trg_key 0x77

  # Nothing else: one URL per key press, no search in the dictionaries, no history entry.
  trg_absence_window
  [ "$(wc -l <"$QUORLIN_URL_LOG")" = $n ] || fail "recorded: $(tr '\n' ' ' <"$QUORLIN_URL_LOG")"
  expect_no_log A 'WM_PASTE'
  [ -z "$(quorlin_history)" ] || fail "the web search added history: $(quorlin_history | tr '\n' '|')"
  quorlin_close
  trg_restore_url_handler
}

# --- 7. groups ---------------------------------------------------------------------------------

trg_group_ini() {  # extra [Quorlin] lines, group 1 shortcut, group 2 shortcut
  { echo "[Quorlin]"; echo "$TRG_TIMING"; [ -n "$1" ] && echo "$1"
    echo "[DicGroups]"; echo "1=英和${2:+,$2}"; echo "2=国語${3:+,$3}"
    echo "[Dictionaries]"; trg_rec 0 A 1; trg_rec 1 B 1; trg_rec 2 C 2; } | ini_write || fail "cannot write the INI file"
}

e2e_needs_quorlin trigger_group_combo
e2e_timeout trigger_group_combo 120
scenario_trigger_group_combo() {
  trg_dict A
  trg_dict B
  trg_dict C
  quorlin_prepare
  trg_group_ini "" 011E ""
  quorlin_start

  trg_find_group_combo || fail "no group combo box"
  local items
  items="$(drv combo-items "${TRG_GROUP_SEL[@]}" | tr '\n' '|')"
  [ "$items" = "すべての辞書|英和|国語|" ] || fail "group rows: $items"

  # Row 2 (国語) chosen in the combo box: only C is served.
  drv combo-select "${TRG_GROUP_SEL[@]}" --index 2 >/dev/null || fail "cannot select row 2"
  trg_idle
  trg_wait_group "国語"
  [ "$(drv get-text --hwnd "$Q_HWND")" = "クォーリン" ] || fail "title is $(drv get-text --hwnd "$Q_HWND")"
  quorlin_search "kokugo"
  trg_expect_searched C kokugo
  trg_absence_window
  expect_no_log A 'WM_PASTE'
  expect_no_log B 'WM_PASTE'

  # The group shortcut (Ctrl+Shift+E for 英和) works from the word box although the group menu
  # is hidden while the combo box is shown.
  trg_focus_word_box
  trg_key 0x45 ctrl,shift
  trg_wait_group "英和" 5000 "after Ctrl+Shift+E the group combo box"
  quorlin_search "eiwa"
  trg_expect_searched A eiwa
  trg_expect_searched B eiwa
  trg_absence_window
  trg_expect_count C 'WM_PASTE' 1
  expect_no_log C 'text=eiwa'

  # Row 0: everyone.
  drv combo-select "${TRG_GROUP_SEL[@]}" --index 0 >/dev/null || fail "cannot select row 0"
  trg_idle
  trg_wait_group "すべての辞書"
  quorlin_search "subete"
  trg_expect_searched A subete
  trg_expect_searched B subete
  trg_expect_searched C subete
  quorlin_close
  [ "$(ini_get Quorlin ActiveGroup)" = 0 ] || fail "ActiveGroup stored as $(ini_get Quorlin ActiveGroup)"
}

e2e_needs_quorlin trigger_group_menu_shortcut
e2e_timeout trigger_group_menu_shortcut 90
scenario_trigger_group_menu_shortcut() {
  trg_dict A
  trg_dict B
  trg_dict C
  quorlin_prepare
  trg_group_ini "ShowGroupCombo=0" "" 011G
  quorlin_start
  drv wait-window --hwnd "$Q_HWND" --title "クォーリン - すべての辞書" --timeout-ms 5000 >/dev/null ||
    fail "title at start is \"$(drv get-text --hwnd "$Q_HWND")\""

  trg_focus_word_box
  trg_key 0x47 ctrl,shift  # Ctrl+Shift+G: group 国語
  drv wait-window --hwnd "$Q_HWND" --title "クォーリン - 国語" --timeout-ms 5000 >/dev/null ||
    fail "after Ctrl+Shift+G the title is \"$(drv get-text --hwnd "$Q_HWND")\""
  quorlin_search "menuword"
  trg_expect_searched C menuword
  trg_absence_window
  expect_no_log A 'WM_PASTE'
  expect_no_log B 'WM_PASTE'
  quorlin_close
  [ "$(ini_get Quorlin ActiveGroup)" = 2 ] || fail "ActiveGroup stored as $(ini_get Quorlin ActiveGroup)"
}

# --- 8. the command line of a second start -----------------------------------------------------

# trg_second_start NAME [--c-locale] ARGS...: a second Quorlin.exe, which must end at once.
trg_second_start() {
  local name="$1"; shift
  local opts=() pid rc
  [ "${1:-}" = "--c-locale" ] && { opts+=(--c-locale); shift; }
  e2e_spawn_win "$name" --cwd "$E2E_DIR/app" "${opts[@]}" "$Q_EXE" "$@"
  pid=$E2E_LAST_PID
  local end=$((SECONDS + 5))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $end ] && fail "the second start ($*) is still running after 5 s"
    sleep 0.05
  done
  wait "$pid"
  rc=$?
  [ "$rc" = 0 ] || fail "the second start ($*) ended with exit code $rc"
  [ "$(drv count-windows --class TQuorlinMain)" = 1 ] || fail "more than one TQuorlinMain window"
}

e2e_needs_quorlin trigger_forwarded_command_line
e2e_timeout trigger_forwarded_command_line 120
scenario_trigger_forwarded_command_line() {
  trg_dict A
  trg_dict B
  trg_dict C
  quorlin_prepare
  trg_group_ini "" "" ""
  quorlin_start
  trg_idle
  trg_find_group_combo || fail "no group combo box"

  # Group and word, the Japanese name through the command line (ja_JP.UTF-8 locale).
  local t0=$SECONDS
  trg_second_start second1 -g 英和 apple
  note "second start took $((SECONDS - t0)) s"
  trg_expect_searched A apple
  trg_expect_searched B apple
  trg_absence_window
  expect_no_log C 'WM_PASTE'
  trg_wait_group "英和"
  [ "$(quorlin_history | head -n 1)" = "apple" ] || fail "history: $(quorlin_history | tr '\n' '|')"

  # In the C locale the Japanese group name and word still arrive.
  trg_second_start second2 --c-locale -g 国語 "日本"
  trg_expect_searched C 日本
  trg_absence_window
  expect_no_log A 'text=日本'
  expect_no_log B 'text=日本'
  trg_wait_group "国語"

  # Only a group: it is selected, nothing is searched.
  trg_second_start second3 -g "すべての辞書"
  trg_wait_group "すべての辞書" 5000 "after -g すべての辞書 the group combo box"
  # An unknown group name selects row 0; a quoted name with blanks is one parameter.
  trg_second_start second4 -g "英和" pear
  trg_expect_searched A pear
  trg_second_start second5 -g "No Such Group" plum
  trg_expect_searched A plum
  trg_expect_searched B plum
  trg_expect_searched C plum
  trg_wait_group "すべての辞書"
  # Without parameters nothing is forwarded.
  trg_second_start second6
  trg_absence_window
  trg_expect_count A 'WM_PASTE' 3
  trg_expect_count B 'WM_PASTE' 3
  trg_expect_count C 'WM_PASTE' 2
  quorlin_alive || fail "the first instance ended"
  quorlin_close
}
