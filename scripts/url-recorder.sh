#!/usr/bin/env bash
# Stand-in web browser for tests: Wine's winebrowser runs it with the URL that a program opened.
# It appends each argument as one line to the file named by QUORLIN_URL_LOG (nothing when unset).
[ -n "${QUORLIN_URL_LOG:-}" ] || exit 0
for arg in "$@"; do
  printf '%s\n' "$arg" >>"$QUORLIN_URL_LOG"
done
exit 0
