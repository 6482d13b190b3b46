#!/usr/bin/env bash
# A second start on the same schedule file brings the running window forward and ends with
# status 0; a copy on another schedule file runs beside it.
#
#   tests/e2e/second_start.sh BUILD_DIR
#
# Needs: xvfb openbox xdotool dbus (dbus-run-session) fonts-ipafont-gothic
set -u
BUILD_DIR=$(cd "${1:?usage: second_start.sh BUILD_DIR}" && pwd)
PROGRAM=$BUILD_DIR/app/FanRoomPoster
WORK=$(mktemp -d /tmp/fanroom-second.XXXXXX)
DISPLAY_NUMBER=${SECOND_START_DISPLAY:-:97}
FAILED=0

log() { printf 'second start: %s\n' "$*"; }
fail() { FAILED=1; log "FAIL: $*"; }
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

session() {
    export DISPLAY=$DISPLAY_NUMBER XDG_RUNTIME_DIR=$WORK/run
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    openbox >"$WORK/openbox.log" 2>&1 &
    sleep 1
    mkdir "$WORK/one" "$WORK/two"
    cp "$PROGRAM" "$WORK/one/FanRoomPoster"
    cp "$PROGRAM" "$WORK/two/FanRoomPoster"

    "$WORK/one/FanRoomPoster" >"$WORK/first.log" 2>&1 &
    local first=$!
    wait_for 20 xdotool search --pid "$first" --name "ファンルーム" || { fail "the first copy shows no window"; return; }
    local window
    window=$(xdotool search --pid "$first" --name "ファンルーム" | head -n 1)
    xdotool windowminimize --sync "$window"

    timeout 20 "$WORK/one/FanRoomPoster" >"$WORK/second.log" 2>&1
    local status=$?
    ((status == 0)) || fail "the second start ended with status $status: $(cat "$WORK/second.log")"
    wait_for 5 test "$(xdotool getactivewindow 2>/dev/null)" = "$window" ||
        fail "the running window did not come forward (active: $(xdotool getactivewindow 2>&1))"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"

    # Another schedule file: a copy of its own, running beside the first.
    "$WORK/two/FanRoomPoster" >"$WORK/other.log" 2>&1 &
    local other=$!
    wait_for 20 xdotool search --pid "$other" --name "ファンルーム" || fail "a copy on another schedule did not start"
    kill "$first" "$other" 2>/dev/null
    wait "$first" "$other" 2>/dev/null
    kill %1 2>/dev/null
}

Xvfb "$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
wait_for 10 xdpyinfo -display "$DISPLAY_NUMBER" || { log "Xvfb did not start"; exit 1; }
export -f session log fail wait_for
export WORK PROGRAM DISPLAY_NUMBER
FAILED_FILE=$WORK/failed
dbus-run-session -- bash -c 'FAILED=0; session; echo $FAILED >"$WORK/failed"' 
kill "$XVFB" 2>/dev/null
wait "$XVFB" 2>/dev/null
if [[ "$(cat "$FAILED_FILE" 2>/dev/null)" != 0 ]]; then
    for f in first.log second.log other.log; do [[ -s $WORK/$f ]] && { log "---- $f"; tail -n 20 "$WORK/$f"; }; done
    log "kept $WORK"
    echo "second start: 0 passed, 1 failed"
    exit 1
fi
rm -rf "$WORK"
echo "second start: 1 passed, 0 failed"
