#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, headless and quiet, in a
# Wine prefix of its own (made on first use). Wine's exit code is the
# program's.
#
#   scripts/wine-run.sh PREFIX PROGRAM [ARGS...]
set -euo pipefail

export WINEPREFIX="$1"
shift
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine=/usr/lib/wine/wine64

if [ ! -f "$WINEPREFIX/.ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1
            # The null display driver: windows exist but are never shown,
            # so no X server is needed.
            "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            /usr/lib/wine/wineserver -w
            touch "$WINEPREFIX/.ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"
