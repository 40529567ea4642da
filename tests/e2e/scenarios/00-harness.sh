# shellcheck shell=bash
# The harness itself: fixtures, driver and log checks, without Quorlin.exe.

e2e_quick harness_fixtures
e2e_timeout harness_fixtures 60
scenario_harness_fixtures() {
  fixture_start A --title "Harness Dict A" --class HarnessFixtureA --x 300 --y 80
  # The title given as code page 932 bytes: ハーネス辞書 B
  local title_b="ハーネス辞書 B" hex_b
  hex_b="$(printf '%s' "$title_b" | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n')"
  fixture_start B --title-hex "$hex_b" --class HarnessFixtureB --edit-class RichEdit20A --x 300 --y 380

  local hb
  hb="$(drv wait-window --title "$title_b" --timeout-ms 5000)" || fail "fixture B not found by its Japanese title"
  [ "$hb" = "${FX_MAIN[B]}" ] || fail "title lookup gave $hb, fixture B's window is ${FX_MAIN[B]}"
  [ "$(drv find-child --hwnd "${FX_MAIN[B]}" --child-class RichEdit20A)" = "${FX_EDIT[B]}" ] ||
    fail "RichEdit20A box of fixture B not found"

  # offset-of gives the box's centre from the window's outer top-left corner.
  local off wl wt el et er eb
  off="$(fixture_offset A)"
  read -r wl wt _ _ <<<"$(drv rect --hwnd "${FX_MAIN[A]}")"
  read -r el et er eb <<<"$(drv rect --hwnd "${FX_EDIT[A]}")"
  [ "$off" = "$(((el + er) / 2 - wl)) $(((et + eb) / 2 - wt))" ] || fail "offset-of gave $off"

  # The messages the send sequence posts, one box after the other.
  drv clipboard-set "harness-word" >/dev/null || fail "clipboard-set failed"
  local id
  for id in A B; do
    drv post --hwnd "${FX_EDIT[$id]}" --msg 0xB1 --wparam 0 --lparam -1 >/dev/null
    drv post --hwnd "${FX_EDIT[$id]}" --msg 0x302 >/dev/null
    drv post --hwnd "${FX_EDIT[$id]}" --msg 0x100 --wparam 0x0D --lparam 0x001C0000 >/dev/null
    drv post --hwnd "${FX_EDIT[$id]}" --msg 0x101 --wparam 0x0D --lparam 0xC01C0000 >/dev/null
  done
  for id in A B; do
    wait_log "$id" 'WM_KEYUP wParam=0xD' 10 || fail "fixture $id got no key-up"
    expect_sequence "$id" 'EM_SETSEL wParam=0x0 lParam=0xFFFFFFFF' 'WM_PASTE wParam=0x0' \
      'WM_KEYDOWN wParam=0xD lParam=0x001C0000' '^[0-9]+ text=harness-word$' \
      'WM_KEYUP wParam=0xD lParam=0xC01C0000'
    drv wait-text --hwnd "${FX_EDIT[$id]}" --text "harness-word" --timeout-ms 5000 >/dev/null ||
      fail "fixture $id's box does not hold the word"
  done
  [ "$(first_time A 'WM_PASTE')" -le "$(first_time B 'WM_PASTE')" ] || fail "B's paste came before A's"

  # Screenshot of a window, and the time-out of a fixture.
  screenshot harness-fixture-b.png --hwnd "${FX_MAIN[B]}" >/dev/null
  fixture_start C --title "Harness Dict C" --class HarnessFixtureC --x 700 --y 80 --ttl-ms 800
  wait_log C '^[0-9]+ exit$' 10 || fail "fixture C did not end after its time-out"
  fixture_stop A
  drv wait-gone --hwnd "${FX_MAIN[A]}" --timeout-ms 1000 >/dev/null || fail "fixture A still there"
  expect_sequence A '^[0-9]+ close$' '^[0-9]+ exit$'
}
