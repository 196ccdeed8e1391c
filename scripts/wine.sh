#!/usr/bin/env bash
# Runs a Windows program under Wine, in the project's own 64-bit Wine prefix:
#   scripts/wine.sh PROGRAM.exe [ARGUMENTS...]
# The prefix is made once (about 15 s, 700 MB) and kept in
# ${TARNWOOD_WINE_PREFIX:-${XDG_CACHE_HOME:-~/.cache}/tarnwood/wine64}, so
# later runs, clones and builds share it. Wine's start-up costs seconds when
# no other Wine program runs, so the first call also leaves Wine's server
# running for a while (wineserver -p); `wineserver -k` ends it at once.
# The program's exit code is this script's. `scripts/wine.sh --stop` ends
# every program of the prefix and its server.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}
export WINEPREFIX=${TARNWOOD_WINE_PREFIX:-$cache/tarnwood/wine64}
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

if [ "${1:-}" = --stop ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi

if [ ! -f "$WINEPREFIX/.tarnwood-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Two tests starting at once make the prefix once.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.tarnwood-ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1
    # Without a window manager, Wine waits about 2 s when a window it lets the
    # manager handle goes away; unmanaged windows go at once.
    DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tarnwood-ready"
  fi
  exec 9>&-
fi
# A server already running refuses to start again (exit code 2). A new one
# gets Wine's own programs (services, the desktop) started here with no
# output of ours: they run on with the server and would hold the caller's
# output open all that time (ctest waits for a test's output to close).
if wineserver -p600 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "$@"
