#!/usr/bin/env bash
# Shows Quorlin at work under Wine, without any window on your screen: two stand-in dictionary
# programs ("サンプル辞書 A" with an Edit box, "Sample Dictionary B" with a RichEdit box) are
# registered in Quorlin.ini, Quorlin.exe starts, a word is typed into its word box and 送信 is
# clicked; then it prints what each dictionary received, saves a screenshot to
# $BUILD_DIR/artifacts/demo.png and ends everything it started.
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
fixture_start A --title "サンプル辞書 A" --class QuorlinSampleA --x 300 --y 60
fixture_start B --title "Sample Dictionary B" --class QuorlinSampleB --edit-class RichEdit20A --x 300 --y 360
quorlin_prepare
{
  printf '[Quorlin]\nX=20\nY=20\nStartDelay=200\nSendInterval=300\n'
  printf '[Dictionaries]\n'
  printf '0=%s\n' "$(fixture_record A "サンプル辞書 A" QuorlinSampleA)"
  printf '1=%s\n' "$(fixture_record B "Sample Dictionary B" QuorlinSampleB RichEdit20A)"
} | ini_write
echo "demo: Quorlin.ini:"
iconv -f CP932 -t UTF-8 "$Q_INI" | tr -d '\r' | sed 's/^/    /'

echo "demo: starting Quorlin.exe"
quorlin_start
echo "demo: searching \"$WORD\""
quorlin_search "$WORD"
for id in A B; do
  wait_log "$id" 'WM_KEYUP wParam=0xD' 20 || echo "demo: dictionary $id got no Enter"
  drv wait-text --hwnd "${FX_EDIT[$id]}" --text "$WORD" --timeout-ms 10000 >/dev/null || true
done

status=0
for id in A B; do
  text="$(drv get-text --hwnd "${FX_EDIT[$id]}")"
  echo "demo: dictionary $id received (message log):"
  log_events "$id" | grep -E 'EM_SETSEL|WM_PASTE|WM_KEY|WM_CHAR|WM_SETFOCUS|^text=' | sed 's/^/    /'
  echo "demo: dictionary $id's search box now holds: $text"
  [ "$text" = "$WORD" ] || status=1
done
echo "demo: Quorlin's word history: $(quorlin_history | paste -sd, -)"

drv screenshot --root --out "$E2E_DIR/demo.bmp" >/dev/null &&
  convert "$E2E_DIR/demo.bmp" "$E2E_ARTIFACTS/demo.png" &&
  echo "demo: screenshot $E2E_ARTIFACTS/demo.png"

quorlin_close
fixture_stop A
fixture_stop B
if [ $status = 0 ]; then
  echo "demo: both dictionaries got \"$WORD\""
else
  echo "demo: not every dictionary got \"$WORD\"" >&2
fi
exit $status
