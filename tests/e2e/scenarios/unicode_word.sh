# shellcheck shell=bash
# Words outside code page 932: set as Unicode text into the word box, searched, and read back from
# Unicode stand-in dictionaries (an Edit and a RichEdit20W) as UTF-16, where the exact code points
# must arrive, and from ANSI ones (an ANSI Edit and a RichEdit20A), where the text must be what
# the system makes of it in code page 932. The history keeps the words over a restart, in a
# settings file that has become UTF-8 with a mark.

UNICODE_WORDS=(café naïve straße 简体 Ωμέγα 😀 辞書)

unicode_fixtures() {
  fixture_start U --title "Unicode Edit" --class QuorlinUniEdit --x 300 --y 20 --h 170
  fixture_start R --title "Unicode RichEdit" --class QuorlinUniRich --edit-class RichEdit20W \
    --x 300 --y 200 --h 170
  fixture_start A --title "ANSI Edit" --class QuorlinAnsiEdit --ansi --log-ansi \
    --x 300 --y 380 --h 170
  fixture_start RA --title "ANSI RichEdit" --class QuorlinAnsiRich --edit-class RichEdit20A \
    --log-ansi --x 300 --y 560 --h 170
  {
    printf '[Quorlin]\nX=20\nY=20\nStartDelay=0\nSendInterval=100\n[Dictionaries]\n'
    printf '0=%s\n' "$(fixture_record U "Unicode Edit" QuorlinUniEdit)"
    printf '1=%s\n' "$(fixture_record R "Unicode RichEdit" QuorlinUniRich RichEdit20W)"
    printf '2=%s\n' "$(fixture_record A "ANSI Edit" QuorlinAnsiEdit)"
    printf '3=%s\n' "$(fixture_record RA "ANSI RichEdit" QuorlinAnsiRich RichEdit20A)"
  } | ini_write
}

# wait_count ID PATTERN N: waits until the fixture's log holds N lines matching PATTERN.
wait_count() {
  local id="$1" re="$2" n="$3" end=$((SECONDS + 20))
  while [ "$(grep -cE -- "$re" "${FX_LOG[$id]}")" -lt "$n" ]; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

e2e_needs_quorlin unicode_words
e2e_timeout unicode_words 240
scenario_unicode_words() {
  quorlin_prepare
  unicode_fixtures
  quorlin_start
  local n=0 word id got want
  for word in "${UNICODE_WORDS[@]}"; do
    n=$((n + 1))
    quorlin_search "$word"
    for id in U R; do
      wait_log "$id" "^[0-9]+ text=$word\$" 20 ||
        fail "\"$word\": $id holds \"$(log_events "$id" | grep '^text=' | tail -n 1)\""
    done
    got="$(drv clipboard-get)"
    [ "$got" = "$word" ] || fail "\"$word\": the clipboard's CF_UNICODETEXT is \"$got\""
    want="$(drv cp932-hex "$word")"
    for id in A RA; do
      wait_count "$id" '^[0-9]+ ansi=' "$n" || fail "\"$word\": $id was not searched"
      got="$(grep -E '^[0-9]+ ansi=' "${FX_LOG[$id]}" | tail -n 1 | sed 's/.*ansi=//')"
      [ "$got" = "$want" ] || fail "\"$word\": $id reads bytes $got, the system's conversion is $want"
    done
    note "\"$word\": exact in U and R; A and RA read $want"
  done
  local expected history
  expected="$(printf '%s\n' "${UNICODE_WORDS[@]}" | tac)"
  history="$(quorlin_history)"
  [ "$history" = "$expected" ] || fail "history before the restart: $(echo "$history" | paste -sd,)"
  quorlin_close
  [ "$Q_EXIT" = 0 ] || fail "exit code $Q_EXIT"
  cp "$Q_INI" "$E2E_DIR/unicode.ini"
  # The history holds words that code page 932 lacks: the file is UTF-8 with its mark now.
  [ "$(head -c 3 "$Q_INI" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the INI file has no UTF-8 mark"
  grep -qF "History=$(printf '%s\n' "${UNICODE_WORDS[@]}" | tac | paste -sd,)" "$Q_INI" ||
    fail "History in the file: $(grep -a '^History=' "$Q_INI")"
  quorlin_start
  history="$(quorlin_history)"
  [ "$history" = "$expected" ] || fail "history after the restart: $(echo "$history" | paste -sd,)"
  quorlin_close
}
