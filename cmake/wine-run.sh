#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross build's tests:
#
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#
# PREFIX is the Wine prefix, kept in the build folder. The first start makes
# it and takes its time; a persistent wineserver keeps every later start quick.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
shift
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Tests start in parallel: one of them makes the prefix while the others wait.
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
  fi
  # The server and the session's services outlive this script: they must hold
  # neither the lock nor the output that the test runner reads to its end, so
  # they are started here, on no terminal, before the program.
  "$server" -p </dev/null >/dev/null 2>&1 9>&- || true
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
