#!/usr/bin/env bash
# Shows Quorlin at work under Wine, without any window on your screen: two stand-in dictionary
# programs ("サンプル辞書 A" with an Edit box, "Sample Dictionary B" with a RichEdit box) run,
# Quorlin.exe starts with no Quorlin.ini and opens its settings dialog on 送信先; the star is
# dragged with synthesized mouse input onto each dictionary's search box and registered (↓送信先に
# 登録), OK; then a word is typed into the word box and 送信 is clicked. It prints what each
# dictionary received, saves screenshots of the desktop with the dialog and both rows, of the
# result after the search has ended, of the dialog alone and of the main window alone
# ($BUILD_DIR/artifacts/demo-dialog.png, demo.png, demo-settings.png, demo-main.png; the README's
# docs/demo.png, docs/settings-dialog.png and docs/main-window.png are copies of the last three),
# and ends everything it started.
#
# usage: scripts/demo.sh [WORD]      (default WORD: dictionary; needs scripts/build.sh first)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WORD="${1:-dictionary}"

# shellcheck source=wine-env.sh
source "$ROOT/scripts/wine-env.sh"
# shellcheck source=../tests/e2e/lib/e2e-lib.sh
source "$ROOT/tests/e2e/lib/e2e-lib.sh"

if [ -z "$(e2e_find_quorlin)" ] || [ ! -f "$E2E_BIN/fixture_dict.exe" ]; then
  echo "demo: Quorlin.exe or the fixtures are not built; run scripts/build.sh (or scripts/run.sh)" >&2
  exit 1
fi

E2E_DIR="$BUILD_DIR/demo"
rm -rf "$E2E_DIR"
mkdir -p "$E2E_DIR" "$E2E_ARTIFACTS"
WE_QUIET=1
we_start

echo "demo: starting two dictionaries"
# Right of and below the settings dialog, which is centred on the 1024x768 screen.
fixture_start A --title "サンプル辞書 A" --class QuorlinSampleA --x 730 --y 20 --w 280 --h 200 \
  --edit-x 60 --edit-y 40 --edit-w 170
fixture_start B --title "Sample Dictionary B" --class QuorlinSampleB --edit-class RichEdit20A \
  --x 730 --y 560 --w 280 --h 190 --edit-x 30 --edit-y 60 --edit-w 200
quorlin_prepare

echo "demo: starting Quorlin.exe with no Quorlin.ini: the settings dialog opens on 送信先"
quorlin_start
settings_wait
for id in A B; do
  settings_register "$id"
  echo "demo: the star dropped on dictionary $id's search box records: $SD_RECORD"
done
echo "demo: 送信先一覧:"
sd list-items --control lstDest | sed 's/^/    /'
drv screenshot --root --out "$E2E_DIR/demo-dialog.bmp" >/dev/null &&
  convert "$E2E_DIR/demo-dialog.bmp" "$E2E_ARTIFACTS/demo-dialog.png" &&
  echo "demo: screenshot $E2E_ARTIFACTS/demo-dialog.png"
# The dialog alone (the README shows it as docs/settings-dialog.png).
drv screenshot --hwnd "$SD_HWND" --out "$E2E_DIR/demo-settings.bmp" >/dev/null &&
  convert "$E2E_DIR/demo-settings.bmp" "$E2E_ARTIFACTS/demo-settings.png" &&
  echo "demo: screenshot $E2E_ARTIFACTS/demo-settings.png"
settings_ok
echo "demo: OK pressed; Quorlin.ini now holds:"
iconv -f CP932 -t UTF-8 "$Q_INI" | tr -d '\r' | awk '/^\[/ { p = ($0 == "[Dictionaries]") } p' | sed 's/^/    /'

echo "demo: searching \"$WORD\""
quorlin_search "$WORD"
for id in A B; do
  wait_log "$id" 'WM_KEYUP wParam=0xD' 20 || echo "demo: dictionary $id got no Enter"
done

# The window answers messages during a search; the search is over when 送信 is enabled again.
# The screenshots are taken after that, so that they show the window as a user sees it at rest.
end=$((SECONDS + 20))
until drv info --hwnd "$Q_HWND" --child-class Button --child-visible --button-text 送信 2>/dev/null |
      grep -q 'enabled=1'; do
  [ $SECONDS -ge $end ] && { echo "demo: 送信 is still disabled 20 s after the search" >&2; break; }
  sleep 0.1
done

status=0
for id in A B; do
  # The box's text as the dictionary read it at Enter. (Under Wine, WM_GETTEXT of an ANSI rich
  # edit that holds double-byte text is empty; the fixture asks its rich edit with EM_GETTEXTEX.)
  text="$(log_events "$id" | grep '^text=' | tail -n 1 | sed 's/^text=//')"
  echo "demo: dictionary $id received (message log):"
  log_events "$id" | grep -E 'EM_SETSEL|WM_PASTE|WM_KEY|WM_CHAR|WM_SETFOCUS|^text=' | sed 's/^/    /'
  echo "demo: dictionary $id's search box now holds: $text"
  [ "$text" = "$WORD" ] || status=1
done
echo "demo: Quorlin's word history: $(quorlin_history | paste -sd, -)"

drv screenshot --root --out "$E2E_DIR/demo.bmp" >/dev/null &&
  convert "$E2E_DIR/demo.bmp" "$E2E_ARTIFACTS/demo.png" &&
  echo "demo: screenshot $E2E_ARTIFACTS/demo.png"
# The main window alone (the README shows it as docs/main-window.png).
drv screenshot --hwnd "$Q_HWND" --out "$E2E_DIR/demo-main.bmp" >/dev/null &&
  convert "$E2E_DIR/demo-main.bmp" "$E2E_ARTIFACTS/demo-main.png" &&
  echo "demo: screenshot $E2E_ARTIFACTS/demo-main.png"

quorlin_close
fixture_stop A
fixture_stop B
if [ $status = 0 ]; then
  echo "demo: both dictionaries got \"$WORD\""
else
  echo "demo: not every dictionary got \"$WORD\"" >&2
fi
exit $status
