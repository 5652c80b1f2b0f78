#!/usr/bin/env bash
# Stops the Wine server of the cross build's tests, run by CTest after the last
# of them:
#
#   wine-stop.sh PREFIX
#
# wine-run.sh starts the server persistent, so that every start is quick; left
# running, it would outlive the run of the tests that started it.
set -uo pipefail
export WINEPREFIX=$1
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Nothing to stop when no test started Wine.
"$server" -k 2>/dev/null || true
