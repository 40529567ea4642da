# shellcheck shell=bash
# Wine test environment: an own Xvfb display, an own Wine prefix, the registry settings the tests
# rely on, a Japanese glibc locale, and one cleanup that ends everything this library started.
#
# Source it, then call `we_start`. Everything is ended by the EXIT trap it installs (also on failure
# and Ctrl-C). Variables honoured: BUILD_DIR (default <repo>/build), WE_SCREEN (default 1024x768x24),
# WE_QUIET=1 (less chatter), WE_KEEP_PREFIX=1 (default: keep the prefix between runs; set
# WE_FRESH_PREFIX=1 to delete and recreate it).
#
# Functions for callers:
#   we_start                    start Xvfb, wineserver, prefix, registry, locale; install the trap
#   we_wine [args]              run a Windows program in the C locale (blocking)
#   we_wine_ja [args]           the same in the ja_JP.UTF-8 locale (ANSI code page 932)
#   we_spawn LOG cmd [args]     start an executable in the background, output to LOG; its PID
#                               is in WE_LAST_PID and is remembered for the cleanup
#   we_spawn_wine LOG [--ja] [--cwd DIR] PROGRAM [args]
#                               start a Windows program in the background the same way; the PID is
#                               the Windows process itself (wine execs), so `wait` gives its exit code
#   we_kill_pid PID             end one process (TERM, then KILL)
#   we_winpath PATH             Unix path -> Windows path on drive Z:
#   we_add_cleanup FUNC         run FUNC at cleanup, before the processes are ended
#   we_restart_server           end every Windows process of the prefix, start a new wineserver
#   we_cleanup                  what the trap runs; safe to call twice

WE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$WE_ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
export BUILD_DIR

WE_SCREEN="${WE_SCREEN:-1024x768x24}"
WE_STATE=""
WE_XVFB_PID=""
WE_SERVER_PID=""
WE_STARTED=0
WE_CLEANED=0
WE_CLEANUP_HOOKS=()

we_log() { [ "${WE_QUIET:-0}" = 1 ] || echo "[wine-env] $*" >&2; }
we_die() { echo "[wine-env] ERROR: $*" >&2; exit 1; }

# Wine's loader: the 64-bit one directly (the /usr/bin/wine wrapper nags about wine32 on stderr).
if [ -z "${WE_WINE:-}" ]; then
  if [ -x /usr/lib/wine/wine64 ]; then WE_WINE=/usr/lib/wine/wine64
  elif command -v wine64 >/dev/null 2>&1; then WE_WINE="$(command -v wine64)"
  else WE_WINE="$(command -v wine || echo wine)"
  fi
fi
if [ -z "${WE_WINESERVER:-}" ]; then
  if [ -x /usr/lib/wine/wineserver64 ]; then WE_WINESERVER=/usr/lib/wine/wineserver64
  else WE_WINESERVER="$(command -v wineserver || echo wineserver)"
  fi
fi
export HOME="${HOME:-$BUILD_DIR}"
export WINELOADER="$WE_WINE"
export WINESERVER="$WE_WINESERVER"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH_JA="$BUILD_DIR/locale"

we_winpath() {
  local p
  p="$(realpath -m "$1")"
  printf 'Z:%s' "${p//\//\\}"
}

we_track() { [ -n "$WE_STATE" ] && echo "$1" >>"$WE_STATE/pids"; }

we_spawn() {
  local log="$1"; shift
  "$@" >"$log" 2>&1 </dev/null &
  WE_LAST_PID=$!
  we_track "$WE_LAST_PID"
}

we_spawn_wine() {
  local log="$1"; shift
  local ja=0 cwd="."
  while [ $# -gt 0 ]; do
    case "$1" in
      --ja) ja=1; shift ;;
      --cwd) cwd="$2"; shift 2 ;;
      *) break ;;
    esac
  done
  (
    cd "$cwd" || exit 127
    if [ $ja = 1 ]; then
      exec env LOCPATH="$LOCPATH_JA" LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 "$WE_WINE" "$@"
    fi
    exec "$WE_WINE" "$@"
  ) >"$log" 2>&1 </dev/null &
  WE_LAST_PID=$!
  we_track "$WE_LAST_PID"
}

we_kill_pid() {
  local pid="$1" i
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for i in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  return 0
}

we_add_cleanup() { WE_CLEANUP_HOOKS+=("$1"); }

we_wine() { "$WE_WINE" "$@"; }
we_wine_ja() { LOCPATH="$LOCPATH_JA" LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 "$WE_WINE" "$@"; }

# --- Xvfb --------------------------------------------------------------------------------------
we_start_xvfb() {
  command -v Xvfb >/dev/null || we_die "Xvfb is not installed (run scripts/setup.sh)"
  command -v xdpyinfo >/dev/null || we_die "xdpyinfo is not installed (x11-utils)"
  local n tries=0
  for n in $(seq 90 250); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    [ -e "/tmp/.X11-unix/X${n}" ] && continue
    tries=$((tries + 1))
    [ $tries -gt 8 ] && break
    Xvfb ":$n" -screen 0 "$WE_SCREEN" -nolisten tcp -ac -noreset >"$WE_STATE/xvfb.log" 2>&1 </dev/null &
    WE_XVFB_PID=$!
    we_track "$WE_XVFB_PID"
    local i
    for i in $(seq 1 100); do
      if ! kill -0 "$WE_XVFB_PID" 2>/dev/null; then break; fi
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        we_log "Xvfb on $DISPLAY (pid $WE_XVFB_PID)"
        return 0
      fi
      sleep 0.1
    done
    # Did not answer within 10 s, or lost a race for the display number: try the next one.
    we_kill_pid "$WE_XVFB_PID"
    WE_XVFB_PID=""
  done
  cat "$WE_STATE/xvfb.log" >&2 2>/dev/null
  we_die "Xvfb did not come up"
}

# --- registry ----------------------------------------------------------------------------------
we_write_reg() {
  local out="$1" recorder
  recorder="$WE_ROOT/scripts/url-recorder.sh"
  # The recorder is the Unix path itself: winebrowser runs it with the URL as its argument.
  local rec_escaped="${recorder//\\/\\\\}"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"MS PGothic"="IPAPGothic"\r\n"MS UI Gothic"="IPAPGothic"\r\n'
    printf '"ＭＳ ゴシック"="IPAGothic"\r\n"MS Gothic"="IPAGothic"\r\n\r\n'
    # The caption buttons (minimize, maximize, close) are glyphs of the symbol font Marlett; it
    # is registered so that the font mapper finds it instead of drawing the letters "0 1 r".
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
    printf '"Marlett (TrueType)"="marlett.ttf"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\r\n"Browsers"="%s"\r\n\r\n' "$rec_escaped"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Audio"=""\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
  } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$out"
}

# --- locale ------------------------------------------------------------------------------------
we_make_locale() {
  if [ -f "$LOCPATH_JA/ja_JP.UTF-8/LC_CTYPE" ]; then return 0; fi
  command -v localedef >/dev/null || { we_log "localedef missing: no Japanese locale"; return 0; }
  mkdir -p "$LOCPATH_JA"
  localedef -c -i ja_JP -f UTF-8 "$LOCPATH_JA/ja_JP.UTF-8" >"$WE_STATE/localedef.log" 2>&1 || true
  if [ -f "$LOCPATH_JA/ja_JP.UTF-8/LC_CTYPE" ]; then
    we_log "generated ja_JP.UTF-8 into $LOCPATH_JA"
  else
    cat "$WE_STATE/localedef.log" >&2
    we_die "could not generate the ja_JP.UTF-8 locale"
  fi
}

# --- prefix ------------------------------------------------------------------------------------
we_start_prefix() {
  command -v "$WE_WINE" >/dev/null 2>&1 || [ -x "$WE_WINE" ] || we_die "wine is not installed"
  if [ "${WE_FRESH_PREFIX:-0}" = 1 ] && [ -d "$WINEPREFIX" ]; then
    rm -rf "$WINEPREFIX"
  fi
  local fresh=0
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  # One server for the whole run: later processes start in a fraction of a second.
  "$WE_WINESERVER" -f -p >"$WE_STATE/wineserver.log" 2>&1 </dev/null &
  WE_SERVER_PID=$!
  we_track "$WE_SERVER_PID"
  sleep 0.2
  if ! kill -0 "$WE_SERVER_PID" 2>/dev/null; then
    # Another server for this prefix is still there (e.g. a leftover of a killed run): end it.
    "$WE_WINESERVER" -k >/dev/null 2>&1 || true
    sleep 0.5
    "$WE_WINESERVER" -f -p >"$WE_STATE/wineserver.log" 2>&1 </dev/null &
    WE_SERVER_PID=$!
    we_track "$WE_SERVER_PID"
    sleep 0.2
    kill -0 "$WE_SERVER_PID" 2>/dev/null || { cat "$WE_STATE/wineserver.log" >&2; we_die "wineserver did not start"; }
  fi
  if [ $fresh = 1 ]; then
    we_log "creating the Wine prefix $WINEPREFIX (wineboot -i)"
    timeout 180 "$WE_WINE" wineboot -i >"$WE_STATE/wineboot.log" 2>&1 </dev/null \
      || { cat "$WE_STATE/wineboot.log" >&2; we_die "wineboot -i failed"; }
  fi
  we_install_marlett
  we_write_reg "$WE_STATE/settings.reg"
  timeout 60 "$WE_WINE" regedit /S "$(we_winpath "$WE_STATE/settings.reg")" >"$WE_STATE/regedit.log" 2>&1 </dev/null \
    || { cat "$WE_STATE/regedit.log" >&2; we_die "regedit import failed"; }
  # wineboot may have started the desktop before the settings were there: start everything anew.
  [ $fresh = 1 ] && we_restart_server
  we_log "prefix ready: $WINEPREFIX"
}

# Wine draws the caption buttons with the font Marlett, which it ships in its own fonts folder
# but does not put into a new prefix; without it the captions show the letters "0 1 r". The font
# goes into the prefix's Fonts folder (registered by we_write_reg), where every process finds it.
we_marlett_source() {
  local d
  for d in "${WE_WINE_FONTS:-}" "$(dirname "$(readlink -f "$WE_WINE")")/../../share/wine/fonts" \
           /usr/share/wine/fonts /usr/local/share/wine/fonts /opt/wine*/share/wine/fonts; do
    [ -n "$d" ] && [ -f "$d/marlett.ttf" ] && { echo "$d/marlett.ttf"; return 0; }
  done
  return 1
}
we_install_marlett() {
  local src fonts="$WINEPREFIX/drive_c/windows/Fonts"
  src="$(we_marlett_source)" || { we_log "Wine's marlett.ttf not found: captions show letters"; return 0; }
  mkdir -p "$fonts"
  cmp -s "$src" "$fonts/marlett.ttf" || cp "$src" "$fonts/marlett.ttf"
}

# Ends every Windows process of the prefix and starts a fresh server (after a test left a mess).
we_restart_server() {
  timeout 20 "$WE_WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$WE_SERVER_PID" ] && { we_kill_pid "$WE_SERVER_PID"; wait "$WE_SERVER_PID" 2>/dev/null; }
  "$WE_WINESERVER" -f -p >>"$WE_STATE/wineserver.log" 2>&1 </dev/null &
  WE_SERVER_PID=$!
  we_track "$WE_SERVER_PID"
  sleep 0.2
}

# One run per build folder: a second one would share the prefix and end the first one's server.
we_claim_build_dir() {
  local owner="$BUILD_DIR/.wine-env.owner" pid
  if [ -f "$owner" ]; then
    pid="$(cat "$owner" 2>/dev/null)"
    if [ -n "$pid" ] && [ "$pid" != "$$" ] && kill -0 "$pid" 2>/dev/null; then
      we_die "another test run (pid $pid) is using $BUILD_DIR; wait for it or use another BUILD_DIR"
    fi
  fi
  echo "$$" >"$owner"
  WE_OWNER_FILE="$owner"
  # State folders of runs that were killed outright: end what they left running (only processes
  # that still carry that run's WE_STATE, so a reused PID is never hit).
  local stale f
  for stale in "$BUILD_DIR"/.wine-env.*/; do
    [ -d "$stale" ] || continue
    stale="${stale%/}"
    while read -r f; do
      pid="${f#/proc/}"; pid="${pid%/environ}"
      kill -KILL "$pid" 2>/dev/null
    done < <(grep -laF -- "WE_STATE=$stale" /proc/[0-9]*/environ 2>/dev/null)
    rm -rf "$stale"
  done
}

we_start() {
  [ "$WE_STARTED" = 1 ] && return 0
  WE_STARTED=1
  we_claim_build_dir
  WE_STATE="$(mktemp -d "$BUILD_DIR/.wine-env.XXXXXX")"
  : >"$WE_STATE/pids"
  export WE_STATE
  trap 'we_cleanup' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  we_make_locale
  we_start_xvfb
  we_start_prefix
}

# Processes of this run that escaped the PID list (for example Wine's own services when the server
# went first): everything whose environment holds this run's WE_STATE.
we_run_pids() {
  local f pid
  while read -r f; do
    pid="${f#/proc/}"; pid="${pid%/environ}"
    [ "$pid" = "$$" ] && continue
    [ "$pid" = "${BASHPID:-$$}" ] && continue
    echo "$pid"
  done < <(grep -laF -- "WE_STATE=$WE_STATE" /proc/[0-9]*/environ 2>/dev/null)
}
we_sweep() {
  [ -n "$WE_STATE" ] || return 0
  local pids pid
  pids="$(we_run_pids)"
  [ -n "$pids" ] || return 0
  for pid in $pids; do kill -TERM "$pid" 2>/dev/null; done
  sleep 0.5
  for pid in $(we_run_pids); do kill -KILL "$pid" 2>/dev/null; done
  return 0
}

we_cleanup() {
  [ "$WE_CLEANED" = 1 ] && return 0
  WE_CLEANED=1
  local h pid
  for h in "${WE_CLEANUP_HOOKS[@]}"; do "$h" || true; done
  if [ -n "$WE_STATE" ] && [ -f "$WE_STATE/pids" ]; then
    # Windows programs first (newest first), then wineserver -k for whatever Wine itself started.
    while read -r pid; do
      [ -n "$pid" ] || continue
      [ "$pid" = "$WE_SERVER_PID" ] && continue
      [ "$pid" = "$WE_XVFB_PID" ] && continue
      we_kill_pid "$pid"
    done < <(tac "$WE_STATE/pids")
  fi
  if [ -n "$WE_SERVER_PID" ]; then
    timeout 20 "$WE_WINESERVER" -k >/dev/null 2>&1 || true
    we_kill_pid "$WE_SERVER_PID"
    wait "$WE_SERVER_PID" 2>/dev/null
  fi
  if [ -n "$WE_XVFB_PID" ]; then
    we_kill_pid "$WE_XVFB_PID"
    wait "$WE_XVFB_PID" 2>/dev/null
  fi
  we_sweep
  [ -n "$WE_STATE" ] && rm -rf "$WE_STATE"
  [ -n "${WE_OWNER_FILE:-}" ] && [ "$(cat "$WE_OWNER_FILE" 2>/dev/null)" = "$$" ] && rm -f "$WE_OWNER_FILE"
  we_log "cleaned up"
  return 0
}
