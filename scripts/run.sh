#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the demo (scripts/demo.sh): Quorlin.exe
# under Wine looks a word up in two stand-in dictionaries. Extra arguments go to the demo.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
exec bash "$ROOT/scripts/demo.sh" "$@"
