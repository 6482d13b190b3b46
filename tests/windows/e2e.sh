#!/usr/bin/env bash
# End-to-end test of the Windows program under Wine: the real FanRoomPoster.exe, started on a
# schedule and settings in the ANSI code page (CP932), starts the stand-in browser with the room
# URL, and while it waits for the page another program takes the foreground. The comment must
# still arrive in the browser's box exactly (pasted, then Enter), nothing may reach the other
# program, and the end entry must ask the browser to close. Logging off then closes the program
# the way 終了 does: the settings and the schedule are saved.
#
#   tests/windows/e2e.sh WIN_BUILD_DIR   (run by run-tests.sh, which prepares Wine and a display)
set -u
BUILD_DIR=${1:?usage: e2e.sh WIN_BUILD_DIR}
PROGRAM=$BUILD_DIR/build/app/FanRoomPoster.exe
STAND_IN=$BUILD_DIR/build/tests/windows/StandInBrowser.exe
# 開始 (Btn_Run) in the main window's client area: left 740, top 82, 136 x 33.
RUN_BUTTON="808 98"
# The other program takes the foreground this long after the browser's window appears.
FOCUS_AWAY_MS=6000

log() { printf 'windows-e2e: %s\n' "$*"; }
WORK=$(mktemp -d /tmp/fanroom-win-e2e.XXXXXX)
PROGRAM_PID=""
OTHER_PID=""
FAILED=0
fail() { FAILED=1; log "FAIL: $*"; }
finish() {
    [[ -n "$PROGRAM_PID" ]] && kill "$PROGRAM_PID" 2>/dev/null
    [[ -n "$OTHER_PID" ]] && kill "$OTHER_PID" 2>/dev/null
    if ((FAILED)); then
        log "kept for a look: $WORK"
        for file in "$WORK"/program.log "$WORK"/app/*.log "$WORK"/browser/*.txt "$WORK"/other/*.txt; do
            [[ -f $file ]] && { log "---- $file"; tail -n 30 "$file"; }
        done
        echo "windows e2e: 0 passed, 1 failed"
        exit 1
    fi
    rm -rf "$WORK"
    echo "windows e2e: 1 passed, 0 failed"
    exit 0
}
trap finish EXIT

wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.5
    done
}
winpath() { winepath -w "$1" 2>/dev/null; }
cp932() { iconv -f UTF-8 -t CP932; }
crlf() { printf '%s\r\n' "$@"; }
helper() { timeout 60 wine "$WORK/tools/helper.exe" "$@"; }

[[ -f $PROGRAM && -f $STAND_IN ]] || { fail "build first: $PROGRAM, $STAND_IN"; exit 1; }
mkdir -p "$WORK/app" "$WORK/browser" "$WORK/other" "$WORK/tools"
cp "$PROGRAM" "$WORK/app/FanRoomPoster.exe"
cp "$STAND_IN" "$WORK/browser/chrome.exe"
cp "$STAND_IN" "$WORK/other/other.exe"
cp "$STAND_IN" "$WORK/tools/helper.exe"
BROWSER=$(winpath "$WORK/browser/chrome.exe")
ROOM_URL="https://例え.jp/room/fan_club?room_id=1 e2e"
COMMENT="まもなく $(date -d '+10 min' '+%H:%M') です。回収をお願いします e2e-$RANDOM"

# The write entry is launched X seconds before its minute W (timing N = 20 + X), about 25 s from
# now; the end entry of the same minute follows as soon as the posting is done.
NOW=$(date +%s)
W=$(((NOW + 35 + 59) / 60 * 60))
X=$((W - NOW - 25))
((X > 21)) && X=21
W_TEXT=$(date -d "@$W" '+%Y/%m/%d %H:%M')
{
    crlf "[Form]" "Top=0" "Left=0" "[Cmd]" "Chrome=$BROWSER" "URL=$ROOM_URL" "[FAN]" "WRT=$((20 + X))"
} | cp932 >"$WORK/app/FanRoomPoster.INI"
{
    printf '%s\t書込\t%s\t%s\r\n' "$W_TEXT" "$COMMENT" "$ROOM_URL"
    printf '%s\t終了\t\t\r\n' "$W_TEXT"
} | cp932 >"$WORK/app/FanRoomPoster.lst"
log "posting at $(date -d "@$((W - X))" '+%H:%M:%S'), closing at $W_TEXT"

wine "$WORK/app/FanRoomPoster.exe" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
wine "$WORK/other/other.exe" --other "$FOCUS_AWAY_MS" >/dev/null 2>&1 &
OTHER_PID=$!
# shellcheck disable=SC2086
wait_for 60 helper --click KIRAVOX $RUN_BUTTON || { fail "the main window did not appear"; exit 1; }
log "started the runner"

deadline=$((W - X + 20 + 60 - NOW))
wait_for "$deadline" test -s "$WORK/browser/chrome.received.txt" || { fail "nothing reached the browser"; exit 1; }
sleep 2
printf '%s\r\n' "$COMMENT" >"$WORK/expected.txt"
cmp -s "$WORK/expected.txt" "$WORK/browser/chrome.received.txt" ||
    fail "the browser got [$(cat "$WORK/browser/chrome.received.txt")], not the comment and Enter"
arguments=$(cat "$WORK/browser/chrome.arguments.txt")
[[ $arguments == "$ROOM_URL" ]] || fail "the browser was started with [$arguments]"
[[ $(cat "$WORK/other/other.focus.txt" 2>/dev/null) == foreground ]] ||
    fail "the other program did not take the foreground during the wait"
[[ ! -s $WORK/other/other.received.txt ]] || fail "keys reached the other program: $(cat "$WORK/other/other.received.txt")"
wait_for 90 test -f "$WORK/browser/chrome.closed" || fail "the browser was not asked to close"
log "comment arrived, nothing typed elsewhere, browser closed"

# Logging off: the program saves like 終了 and ends.
helper --end-session KIRAVOX || fail "the main window was gone before the log-off"
wait_for 30 eval "! kill -0 $PROGRAM_PID" || fail "the program did not end at the log-off"
PROGRAM_PID=""
settings=$(ls "$WORK"/app/FanRoomPoster_*.INI 2>/dev/null | head -n 1)
schedule=$(ls "$WORK"/app/FanRoomPoster_*.lst 2>/dev/null | head -n 1)
[[ -n $settings ]] && iconv -f CP932 -t UTF-8 "$settings" | grep -qF "URL=$ROOM_URL" ||
    fail "the settings were not saved in the ANSI code page at the log-off"
[[ -n $schedule && ! -s $schedule ]] || fail "the emptied schedule was not saved at the log-off"
postlog=$(ls "$WORK"/app/FanRoomPoster_*.log 2>/dev/null | head -n 1)
[[ -n $postlog ]] && grep -q "書き込みました" "$postlog" || fail "the post log has no posting"
