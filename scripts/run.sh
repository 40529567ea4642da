#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the demo (scripts/demo.sh): Quorlin.exe
# under Wine starts without settings, the two stand-in dictionaries are registered in its settings
# dialog by dragging the star onto their search boxes, and a word is looked up in both. Extra
# arguments go to the demo.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
exec bash "$ROOT/scripts/demo.sh" "$@"
