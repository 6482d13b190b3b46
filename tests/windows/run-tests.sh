#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the unit and window tests (ctest, one after the
# other, since some of them move the foreground window) and the end-to-end test of the real
# FanRoomPoster.exe. Wine gets a private prefix in the build folder, a Japanese locale (so the
# ANSI code page is 932, as on a Japanese Windows) and a virtual X display of its own.
#
#   tests/windows/run-tests.sh [WIN_BUILD_DIR]        (default build-windows; root for the locale)
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD_DIR=$(cd "${1:-$HERE/../../build-windows}" && pwd)
TESTS_DIR=$BUILD_DIR/build

log() { printf 'windows-tests: %s\n' "$*"; }

# The C library must know the locale for Wine to take its code page from it.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf8$'; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 2>/dev/null || log "cannot make the ja_JP.UTF-8 locale: CP932 tests will fail"
fi

export WINEPREFIX=$BUILD_DIR/wine-prefix
export WINEDEBUG=-all
# No .NET or HTML engine: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8

XVFB_PID=""
cleanup() {
    wineserver -k 2>/dev/null
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

DISPLAY_NUMBER=70
while [[ -e /tmp/.X$DISPLAY_NUMBER-lock || -e /tmp/.X11-unix/X$DISPLAY_NUMBER ]]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
export DISPLAY=:$DISPLAY_NUMBER
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 40); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.25; done

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    log "making the Wine prefix (once)"
    timeout 300 wineboot -i >/dev/null 2>&1
    # Wine hands a program no QT_ variables from Linux; these come from the prefix instead.
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'Z:\usr\share\fonts\opentype\ipafont-gothic' /f >/dev/null 2>&1
fi
# One Wine server for every test: each program then starts in a fraction of a second. The first
# program after the server's start has been seen to hang: a throw-away one goes first.
wineserver -p
timeout 60 wine cmd /c exit >/dev/null 2>&1

status=0
start=$SECONDS
# A Wine process that hangs is ended and run once more.
(cd "$TESTS_DIR" && ctest --output-on-failure --timeout 120 --repeat until-pass:2) || status=1
log "unit and window tests took $((SECONDS - start)) s"

start=$SECONDS
"$HERE/e2e.sh" "$BUILD_DIR" || status=1
log "end-to-end test took $((SECONDS - start)) s"
exit $status
