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
# No Mono or Gecko installer dialogs, no desktop menu entries, and no
# debugger that would wait on a crashed program instead of letting it fail.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe="
wine=/usr/lib/wine/wine64

# Named after the set-up below, so that a prefix made by an older one is
# set up again.
ready="$WINEPREFIX/.ready-null-no3d"
if [ ! -f "$ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1
            # The null display driver: windows exist but are never shown,
            # so no X server is needed. Direct3D without 3D: DXGI still
            # lists an adapter, which JUCE's windows need.
            "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            "$wine" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d no3d /f >/dev/null 2>&1
            /usr/lib/wine/wineserver -w
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"
