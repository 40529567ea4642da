# shellcheck shell=bash
# Quorlin.exe run from a folder that winget replaces on every upgrade: its settings are read from
# and written to %APPDATA%\Quorlin\Quorlin.ini, never beside the executable.

e2e_needs_quorlin winget_folder_settings_in_appdata
scenario_winget_folder_settings_in_appdata() {
  quorlin_prepare
  fixture_start A --title "Package Dict A" --class QuorlinPackageA --x 320 --y 80
  local rec user roaming pkg
  rec="$(fixture_record A "Package Dict A" QuorlinPackageA)"
  user="$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)"
  roaming="$WINEPREFIX/drive_c/users/$user/AppData/Roaming"
  [ -d "$roaming" ] || fail "no AppData\\Roaming folder in the prefix ($roaming)"
  rm -rf "$roaming/Quorlin"  # a leftover of a killed run
  pkg="$E2E_DIR/Microsoft/WinGet/Packages/Publisher.Quorlin_Microsoft.Winget.Source_8wekyb3d8bbwe/Quorlin-x-win64"
  mkdir -p "$pkg"
  cp "$Q_EXE" "$pkg/Quorlin.exe"
  Q_EXE="$pkg/Quorlin.exe"
  # A file left beside the program (say, copied there by hand): it is neither read nor written.
  printf '[Quorlin]\r\nHistory=beside\r\n' >"$pkg/Quorlin.ini"
  cp "$pkg/Quorlin.ini" "$E2E_DIR/beside.ini"
  mkdir -p "$roaming/Quorlin"
  Q_INI="$roaming/Quorlin/Quorlin.ini"
  # shellcheck disable=SC2064  # the path is fixed now
  trap "rm -rf '$roaming/Quorlin'" EXIT
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=100\nHistory=old\n[Dictionaries]\n0=%s\n' \
    "$rec" | ini_write

  quorlin_start
  quorlin_search "kept"
  drv wait-text --hwnd "${FX_EDIT[A]}" --text kept --timeout-ms 10000 >/dev/null ||
    fail "fixture A did not get the word (the destination in AppData was not read)"
  quorlin_close 15
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  local h
  h="$(ini_get Quorlin History)" || fail "no History in $Q_INI"
  [ "$h" = "kept,old" ] || fail "History=$h in AppData, not kept,old"
  cmp -s "$pkg/Quorlin.ini" "$E2E_DIR/beside.ini" ||
    fail "the file beside the program was written: $(tr '\r\n' '||' <"$pkg/Quorlin.ini" | head -c 300)"
  [ "$(ls "$pkg")" = "$(printf 'Quorlin.exe\nQuorlin.ini')" ] || fail "the package folder holds: $(ls "$pkg" | tr '\n' ' ')"
}
