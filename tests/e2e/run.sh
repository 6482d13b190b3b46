#!/usr/bin/env bash
# End-to-end test: the program posts scheduled Japanese comments into a room page through a
# real Chromium on a virtual X11 desktop, then asks the browser to close at the end entry.
# The first comment starts the browser; the second goes to the browser that already runs while
# the user has clicked into another program's text box during the wait: it must still reach the
# room page once, and no key may reach the other program.
# Six more comments are typed each on another keyboard layout. Last, SIGTERM arrives during a
# posting's wait: the program must end within 2 s, type nothing, log the entry as interrupted and
# leave it out of the saved schedule. Six more, due in one minute and posted
# one after the other, each go out under another keyboard layout, switched with setxkbmap while
# the posting waits for the page: Ctrl+V must paste on each of them.
#
#   tests/e2e/run.sh BUILD_DIR        (as root; the program runs as the ordinary user e2euser)
#
# Needs: xvfb openbox chromium xdotool x11-utils python3 python3-tk dbus-x11 fonts-ipafont-gothic procps
# (imagemagick optional, for screenshots). E2E_PROGRAM overrides the program under test.
set -u

BUILD_DIR=${1:?usage: run.sh BUILD_DIR}
PROGRAM=${E2E_PROGRAM:-$BUILD_DIR/app/FanRoomPoster}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_USER=e2euser
CHROMIUM=/usr/lib/chromium/chromium
PROGRAM_NAME=FanRoomPoster
MAIN_WINDOW_NAME="ファンルーム書き込み"
# Btn_Run ("開始") in the main window's client area: left 740, top 82, 136 x 33.
RUN_BUTTON_X=808
RUN_BUTTON_Y=98
# The posting waits 20 s after the launch; the comment must be in by then plus this margin.
POST_MARGIN_S=60
CLOSE_MARGIN_S=30

WORK=""
PIDS=()           # background helpers, stopped by the trap in reverse order
PROGRAM_PID=""
FAILED=0
REASON=""

log() { printf 'e2e: %s\n' "$*"; }

# Starts a helper as e2euser in the background and remembers its own pid (not runuser's).
start_helper() {
    local name=$1
    shift
    as_user bash -c 'echo $$ >"$1"; shift; exec "$@"' _ "$WORK/$name.pid" "$@" >>"$WORK/$name.log" 2>&1 &
    wait_for 10 test -s "$WORK/$name.pid" || return 1
    PIDS+=("$(cat "$WORK/$name.pid")")
}

as_user() {
    runuser -u "$E2E_USER" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$HOME_DIR" LANG=C.UTF-8 \
        ${TZ:+TZ="$TZ"} ${DISPLAY_NAME:+DISPLAY="$DISPLAY_NAME"} \
        ${DBUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_ADDRESS"} "$@"
}

fail() {
    FAILED=1
    REASON=$*
    log "FAIL: $*"
}

diagnostics() {
    log "---- diagnostics (kept in $WORK) ----"
    if [[ -n "${DISPLAY_NAME:-}" ]]; then
        local shot=$WORK/screenshot.png
        if command -v import >/dev/null; then
            timeout 20 env DISPLAY="$DISPLAY_NAME" import -window root "$shot" 2>/dev/null && log "screenshot: $shot"
        elif command -v xwd >/dev/null; then
            shot=$WORK/screenshot.xwd
            timeout 20 xwd -display "$DISPLAY_NAME" -root -silent -out "$shot" 2>/dev/null && log "screenshot: $shot"
        else
            log "no screenshot (install imagemagick or x11-apps)"
        fi
        log "named windows:"
        timeout 10 xwininfo -display "$DISPLAY_NAME" -root -tree 2>&1 | grep '"' | grep -v '(has no name)' | head -60
    fi
    log "processes of $E2E_USER:"
    ps -u "$E2E_USER" -o pid,stat,etime,args 2>/dev/null | cut -c1-200 | head -40
    for file in program.log server.log xvfb.log openbox.log textbox.log other-keys.txt; do
        if [[ -s "$WORK/$file" ]]; then
            log "---- $file (last 60 lines) ----"
            tail -n 60 "$WORK/$file"
        fi
    done
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    [[ -n "$PROGRAM_PID" ]] && kill "$PROGRAM_PID" 2>/dev/null
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null
        wait_for 5 eval "! kill -0 ${PIDS[i]}"
    done
    # Whatever e2euser still runs was started by this test (the browser and its helpers).
    local pid
    for pid in $(pgrep -u "$E2E_USER" 2>/dev/null); do
        kill -KILL "$pid" 2>/dev/null
    done
    if ((FAILED == 0)) && [[ -n "$WORK" ]]; then
        rm -rf "$WORK"
    fi
    if ((FAILED == 0 && status == 0)); then
        echo "e2e: 1 passed, 0 failed"
        exit 0
    fi
    [[ -n "$REASON" ]] && log "failed: $REASON"
    echo "e2e: 0 passed, 1 failed"
    exit 1
}
trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM

# Waits up to $1 seconds for the command to succeed.
wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.5
    done
}

crlf() { printf '%s\r\n' "$@"; }

# ---- preconditions ----
if [[ $(id -u) -ne 0 ]]; then
    fail "run as root (it creates the user $E2E_USER and runs the desktop as that user)"
    exit 1
fi
if [[ ! -x "$PROGRAM" ]]; then
    fail "program not found: $PROGRAM"
    exit 1
fi
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo setxkbmap python3 dbus-launch runuser timeout pgrep; do
    command -v "$tool" >/dev/null || { fail "missing tool: $tool"; exit 1; }
done
[[ -x "$CHROMIUM" ]] || { fail "missing browser: $CHROMIUM"; exit 1; }

# ---- user, folders, copies ----
id -u "$E2E_USER" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$E2E_USER" ||
    { fail "cannot create user $E2E_USER"; exit 1; }
WORK=$(mktemp -d /tmp/fanroom-e2e.XXXXXX)
chmod 755 "$WORK"
HOME_DIR=$WORK/home
APP_DIR=$WORK/app
SERVER_DIR=$WORK/server
mkdir -p "$HOME_DIR/.config/chromium" "$APP_DIR" "$SERVER_DIR/received"
# An existing "First Run" file keeps Chromium from its first-run pages.
touch "$HOME_DIR/.config/chromium/First Run"
cp "$PROGRAM" "$APP_DIR/$PROGRAM_NAME"
cp "$HERE/room_server.py" "$HERE/room.html" "$HERE/text_box.py" "$SERVER_DIR/"
touch "$WORK/program.log" "$WORK/server.log" "$WORK/xvfb.log" "$WORK/openbox.log" "$WORK/other-keys.txt"
chown -R "$E2E_USER:" "$WORK"

# ---- X server, window manager, session bus ----
# The X server runs as e2euser and so cannot make the socket folder itself.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
DISPLAY_NUMBER=99
while [[ -e /tmp/.X$DISPLAY_NUMBER-lock || -e /tmp/.X11-unix/X$DISPLAY_NUMBER ]]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
DISPLAY_NAME=:$DISPLAY_NUMBER
DBUS_ADDRESS=""
# -noreset: the server must not restart when its first client (the readiness probe) leaves.
start_helper xvfb Xvfb "$DISPLAY_NAME" -screen 0 1280x1024x24 -nolisten tcp -noreset
wait_for 20 xdpyinfo -display "$DISPLAY_NAME" || { fail "Xvfb did not start on $DISPLAY_NAME"; diagnostics; exit 1; }
log "X server on $DISPLAY_NAME"
# Sets the keyboard layout of the whole desktop, as the user's layout switcher would.
set_layout() {
    # shellcheck disable=SC2086 # the words are setxkbmap's arguments
    timeout 10 setxkbmap -display "$DISPLAY_NAME" $1
}
set_layout us || { fail "setxkbmap failed"; diagnostics; exit 1; }

DBUS_OUTPUT=$(as_user timeout 20 dbus-launch --sh-syntax 2>/dev/null)
DBUS_ADDRESS=$(sed -n "s/^DBUS_SESSION_BUS_ADDRESS='\(.*\)';$/\1/p" <<<"$DBUS_OUTPUT")
DBUS_PID=$(sed -n 's/^DBUS_SESSION_BUS_PID=\([0-9]*\);$/\1/p' <<<"$DBUS_OUTPUT")
[[ -n "$DBUS_PID" ]] && PIDS+=("$DBUS_PID")
[[ -n "$DBUS_ADDRESS" ]] || log "no session bus (going on without one)"

start_helper openbox openbox || { fail "openbox did not start"; diagnostics; exit 1; }
wm_ready() { xprop -display "$DISPLAY_NAME" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 20 wm_ready || { fail "openbox did not start"; diagnostics; exit 1; }

# ---- room server ----
start_helper server python3 "$SERVER_DIR/room_server.py" --port-file "$SERVER_DIR/port" \
    --out-dir "$SERVER_DIR/received" --log "$WORK/server.log"
wait_for 20 test -s "$SERVER_DIR/port" || { fail "room server did not start"; diagnostics; exit 1; }
PORT=$(tr -d '[:space:]' <"$SERVER_DIR/port")
ROOM_URL="http://127.0.0.1:$PORT/room/fan_club?room_id=1"
log "room page at $ROOM_URL"

# ---- settings and schedule beside the program copy ----
NOW=$(date +%s)
# The runner refuses a first entry whose minute has begun, so leave a good margin.
WRITE_AT=$(((NOW + 40 + 59) / 60 * 60))
WRITE2_AT=$((WRITE_AT + 60))
LAYOUTS_AT=$((WRITE_AT + 120))
# Six postings of about 22 s each follow one another from LAYOUTS_AT on.
END_AT=$((WRITE_AT + 300))
# The posting during which the program is told to end (SIGTERM, as a logout sends).
TERM_AT=$((END_AT + 60))
WRITE_TEXT=$(date -d "@$WRITE_AT" '+%Y/%m/%d %H:%M')
WRITE2_TEXT=$(date -d "@$WRITE2_AT" '+%Y/%m/%d %H:%M')
LAYOUTS_TEXT=$(date -d "@$LAYOUTS_AT" '+%Y/%m/%d %H:%M')
END_TEXT=$(date -d "@$END_AT" '+%Y/%m/%d %H:%M')
TERM_TEXT=$(date -d "@$TERM_AT" '+%Y/%m/%d %H:%M')
TERM_COMMENT="終了で中断するコメント e2e-$RANDOM$RANDOM"
COMMENT="まもなく $(date -d "@$((WRITE_AT + 600))" '+%H:%M') です。回収をお願いします e2e-$RANDOM$RANDOM"
COMMENT2="二つ目のコメント e2e-$RANDOM$RANDOM"
# The layouts of the later postings, as setxkbmap takes them: no Latin "v" at all (ru), Russian
# active with US beside it, Latin layouts with V elsewhere or beside other letters, Dvorak (the
# "v" on another key than the printed V) and Japanese. The first two postings type on "us".
LAYOUTS=("ru" "-layout ru,us" "de" "fr" "-layout us -variant dvorak" "jp")
LAYOUT_COMMENTS=()
for layout in "${LAYOUTS[@]}"; do
    LAYOUT_COMMENTS+=("配列 ${layout//-layout /} のコメント e2e-$RANDOM$RANDOM")
done
# The user clicks into the other program this long into the second posting's 20 s wait.
CLICK_AWAY_S=8
{
    crlf "[Form]" "Top=0" "Left=0"
    crlf "[Cmd]" "Chrome=$CHROMIUM" "URL=$ROOM_URL"
    crlf "[FAN]" "WRT=20"
} >"$APP_DIR/${PROGRAM_NAME}_$E2E_USER.INI"
{
    printf '%s\t%s\t%s\t%s\r\n' "$WRITE_TEXT" "書込" "$COMMENT" "$ROOM_URL"
    printf '%s\t%s\t%s\t%s\r\n' "$WRITE2_TEXT" "書込" "$COMMENT2" "$ROOM_URL"
    for comment in "${LAYOUT_COMMENTS[@]}"; do
        printf '%s\t%s\t%s\t%s\r\n' "$LAYOUTS_TEXT" "書込" "$comment" "$ROOM_URL"
    done
    printf '%s\t%s\t%s\t%s\r\n' "$END_TEXT" "終了" "" "$ROOM_URL"
    printf '%s\t%s\t%s\t%s\r\n' "$TERM_TEXT" "書込" "$TERM_COMMENT" "$ROOM_URL"
} >"$APP_DIR/${PROGRAM_NAME}_$E2E_USER.lst"
chown "$E2E_USER:" "$APP_DIR"/*
log "write entries $WRITE_TEXT, $WRITE2_TEXT and ${#LAYOUTS[@]} at $LAYOUTS_TEXT, end entry $END_TEXT"

# ---- another program with a text box, which records any key it gets ----
start_helper textbox python3 "$SERVER_DIR/text_box.py" "$WORK/other-keys.txt" ||
    { fail "the text box program did not start"; diagnostics; exit 1; }
other_window() {
    local id
    id=$(timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --name '^other program$' 2>/dev/null |
        head -n 1)
    [[ -n "$id" ]] && echo "$id" # fails until the window is there
}
wait_for 20 other_window || { fail "the text box window did not appear"; diagnostics; exit 1; }
OTHER_WINDOW=$(other_window)

# ---- the program ----
(cd "$APP_DIR" && as_user bash -c 'echo $$ >"$1"; exec "$2"' _ "$WORK/program.pid" "$APP_DIR/$PROGRAM_NAME" \
    >>"$WORK/program.log" 2>&1) &
wait_for 10 test -s "$WORK/program.pid" || { fail "the program did not start"; diagnostics; exit 1; }
PROGRAM_PID=$(cat "$WORK/program.pid")

main_window() {
    local id
    id=$(timeout 5 env DISPLAY="$DISPLAY_NAME" LANG=C.UTF-8 xdotool search --all --onlyvisible \
        --pid "$PROGRAM_PID" --name "$MAIN_WINDOW_NAME" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] && echo "$id"
}
wait_for 30 main_window || { fail "the main window did not appear"; diagnostics; exit 1; }
WINDOW=$(main_window)
# The client area's position on the screen (inside the window manager's frame).
GEOMETRY=$(timeout 5 xwininfo -display "$DISPLAY_NAME" -id "$WINDOW")
X=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$GEOMETRY")
Y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$GEOMETRY")
[[ -n "$X" && -n "$Y" ]] || { fail "cannot read the main window's position"; diagnostics; exit 1; }
log "main window $WINDOW, client area at $X,$Y"
sleep 2 # let it finish its start-up
NOW=$(date +%s)
if ((NOW >= WRITE_AT - 5)); then
    fail "start-up took too long: the write entry's minute is about to begin"
    diagnostics
    exit 1
fi
timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1
timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool mousemove --sync $((X + RUN_BUTTON_X)) $((Y + RUN_BUTTON_Y)) click 1
log "clicked 開始 at $((X + RUN_BUTTON_X)),$((Y + RUN_BUTTON_Y)); waiting for the comment"

# ---- the comments arrive, each exactly once and byte for byte ----
# Waits for received-N.txt until the given time and checks it holds the text.
expect_comment() {
    local number=$1 text=$2 until=$3
    local file=$SERVER_DIR/received/received-$number.txt
    wait_for $((until - $(date +%s))) test -e "$file"
    if [[ ! -e "$file" ]]; then
        fail "comment $number did not reach the room page in time"
        return 1
    fi
    printf '%s' "$text" >"$WORK/expected-$number.txt"
    if ! cmp -s "$WORK/expected-$number.txt" "$file"; then
        fail "the room page got another text as comment $number: $(cat "$file")"
        return 1
    fi
    log "the room page got comment $number"
}
received_count() { find "$SERVER_DIR/received" -name 'received-*.txt' | wc -l; }

expect_comment 1 "$COMMENT" $((WRITE_AT + POST_MARGIN_S))

if ((FAILED == 0)); then
    # The second posting hands its URL to the running browser; meanwhile the user clicks into
    # the other program's text box.
    while (($(date +%s) < WRITE2_AT + CLICK_AWAY_S)); do sleep 0.5; done
    timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool windowactivate --sync "$OTHER_WINDOW" >/dev/null 2>&1
    timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool mousemove --window "$OTHER_WINDOW" --sync 200 100 click 1
    FOCUS=$(timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool getwindowfocus 2>/dev/null)
    if [[ "$FOCUS" != "$OTHER_WINDOW" ]]; then
        fail "the click did not give the other program the focus (focus: $FOCUS, its window: $OTHER_WINDOW)"
    else
        log "clicked into the other program's text box; the second posting must bring the browser back"
        expect_comment 2 "$COMMENT2" $((WRITE2_AT + POST_MARGIN_S))
    fi
fi
# ---- one posting under each keyboard layout ----
# Entries of one minute go out in an order of the runner's choosing, so each comment may be any
# of those not yet received; what counts is the layout it was typed on. Each layout is set while
# its posting still waits for the page (the keys come 20 s after its start, which is right after
# the previous comment arrived).
if ((FAILED == 0)); then
    remaining=("${LAYOUT_COMMENTS[@]}")
    previous_at=$LAYOUTS_AT
    for i in "${!LAYOUTS[@]}"; do
        number=$((3 + i))
        set_layout "${LAYOUTS[i]}" || { fail "setxkbmap ${LAYOUTS[i]} failed"; break; }
        file=$SERVER_DIR/received/received-$number.txt
        wait_for $((previous_at + POST_MARGIN_S - $(date +%s))) test -e "$file"
        if [[ ! -e "$file" ]]; then
            fail "no comment reached the room page under the layout \"${LAYOUTS[i]}\""
            break
        fi
        previous_at=$(date +%s)
        found=""
        for j in "${!remaining[@]}"; do
            printf '%s' "${remaining[j]}" >"$WORK/expected-$number.txt"
            if cmp -s "$WORK/expected-$number.txt" "$file"; then
                found=$j
                break
            fi
        done
        if [[ -z "$found" ]]; then
            fail "the room page got another text under the layout \"${LAYOUTS[i]}\": \"$(cat "$file")\""
            break
        fi
        unset "remaining[found]"
        log "the room page got comment $number, typed on the layout \"${LAYOUTS[i]}\""
    done
    set_layout us
fi
if ((FAILED == 0)); then
    sleep 2 # a further post would come right behind the last
    COUNT=$(received_count)
    EXPECTED_COUNT=$((2 + ${#LAYOUTS[@]}))
    ((COUNT == EXPECTED_COUNT)) || fail "the room page got $COUNT comments instead of $EXPECTED_COUNT"
fi
if [[ -s "$WORK/other-keys.txt" ]]; then
    fail "keys reached the other program: $(tr '\n' ' ' <"$WORK/other-keys.txt")"
fi

# ---- at the end entry the browser's windows are asked to close ----
if ((FAILED == 0)); then
    browser_windows() {
        timeout 5 env DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --class chromium 2>/dev/null
    }
    [[ -n "$(browser_windows)" ]] || fail "no Chromium window was open before the end entry"
fi
if ((FAILED == 0)); then
    while (($(date +%s) < END_AT)); do sleep 1; done
    no_browser_window() { [[ -z "$(browser_windows)" ]]; }
    if wait_for "$CLOSE_MARGIN_S" no_browser_window; then
        log "every Chromium window closed $(($(date +%s) - END_AT)) s into the end minute"
        # A browser that was asked politely shuts down on its own; give it a moment.
        no_browser_process() { ! pgrep -u "$E2E_USER" -x chromium; }
        if ! wait_for 15 no_browser_process; then
            log "note: Chromium processes still run after their windows closed"
        elif ! grep -q '"exit_type":"Normal"' "$HOME_DIR/.config/chromium/Default/Preferences" 2>/dev/null; then
            # Chromium records how it ended; anything but Normal means it did not close itself.
            fail "Chromium did not shut down normally: $(grep -o '"exit_type":"[A-Za-z]*"' \
                "$HOME_DIR/.config/chromium/Default/Preferences" 2>/dev/null)"
        fi
    else
        fail "Chromium windows were still open $CLOSE_MARGIN_S s into the end minute"
    fi
fi

# ---- the post log beside the program records each entry ----
POST_LOG=$APP_DIR/${PROGRAM_NAME}_$E2E_USER.log
if ((FAILED == 0)); then
    sleep 1
    WRITES=$((2 + ${#LAYOUTS[@]}))
    expected_log() {
        printf '%s\t%s\t%s\t%s\n' "書き込みました" "$WRITE_TEXT" "$ROOM_URL" "$COMMENT" \
            "書き込みました" "$WRITE2_TEXT" "$ROOM_URL" "$COMMENT2"
        for comment in "${LAYOUT_COMMENTS[@]}"; do
            printf '%s\t%s\t%s\t%s\n' "書き込みました" "$LAYOUTS_TEXT" "$ROOM_URL" "$comment"
        done | sort
    }
    # The time stamps differ from run to run, and so may the order within one minute; the rest
    # must match.
    if ! diff <(head -n 2 "$POST_LOG" 2>/dev/null | cut -f2-; head -n "$WRITES" "$POST_LOG" | tail -n +3 | cut -f2- | sort) \
        <(expected_log) >"$WORK/post-log.diff"; then
        fail "the post log is not as expected: $(cat "$WORK/post-log.diff")"
    elif ! sed -n "$((WRITES + 1))p" "$POST_LOG" | cut -f2-3 |
        grep -qxE "ブラウザのウィンドウ [1-9][0-9]* 個に終了を求めました$(printf '\t')$END_TEXT"; then
        fail "the post log does not record the end entry: $(sed -n "$((WRITES + 1))p" "$POST_LOG")"
    else
        log "the post log records the $((WRITES + 1)) entries"
    fi
fi

if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    fail "the program ended on its own"
fi

# ---- a termination during a posting's wait stops it, records it and leaves it out ----
if ((FAILED == 0)); then
    while (($(date +%s) < TERM_AT + 8)); do sleep 0.5; done
    COUNT_BEFORE=$(received_count)
    kill -TERM "$PROGRAM_PID"
    SIGNALLED=$(date +%s%N)
    program_ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
    for _ in $(seq 100); do program_ended && break; sleep 0.1; done
    ENDED_MS=$((($(date +%s%N) - SIGNALLED) / 1000000))
    if ! program_ended; then
        fail "the program still ran 10 s after SIGTERM during a posting"
    elif ((ENDED_MS > 2000)); then
        fail "the program took $ENDED_MS ms to end after SIGTERM during a posting"
    else
        log "the program ended $ENDED_MS ms after SIGTERM during a posting"
    fi
    LAST=$(tail -n 1 "$POST_LOG" | cut -f2-3)
    [[ "$LAST" == "プログラムの終了を求められたため、書き込みを途中でやめて削除しました"$'\t'"$TERM_TEXT" ]] ||
        fail "the post log does not record the interrupted entry: $LAST"
    grep -q "$TERM_COMMENT" "$APP_DIR/${PROGRAM_NAME}_$E2E_USER.lst" &&
        fail "the interrupted entry was saved back into the schedule"
    sleep 3
    (($(received_count) == COUNT_BEFORE)) || fail "the interrupted comment reached the room page"
    PROGRAM_PID=""
fi
((FAILED == 0)) || diagnostics
exit "$FAILED"
