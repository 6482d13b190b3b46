# Shared by the end-to-end runs on headless Wayland compositors (sourced, not run). The caller
# sets E2E_USER, DESKTOP (a short name for the logs) and the hooks desktop_diagnostics and
# browser_windows (prints one line per open browser window), and may set desktop_cleanup (run at
# the end, whatever the outcome), then calls the functions below.

WORK=""
PIDS=() # background helpers, stopped by the trap in reverse order
PROGRAM_PID=""
FAILED=0
REASON=""
PROGRAM_NAME=FanRoomPoster
CHROMIUM=/usr/lib/chromium/chromium
# The posting waits 20 s after the launch; the comment must be in by then plus this margin.
POST_MARGIN_S=60
CLOSE_MARGIN_S=30
# The user moves to the other program this long into the second posting's 20 s wait.
CLICK_AWAY_S=8
# The session's variables of the user's programs, set as the session comes up.
SESSION_ENV=()

log() { printf 'e2e-%s: %s\n' "$DESKTOP" "$*"; }

fail() {
    FAILED=1
    REASON=$*
    log "FAIL: $*"
}

as_user() {
    runuser -u "$E2E_USER" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$HOME_DIR" LANG=C.UTF-8 \
        ${TZ:+TZ="$TZ"} XDG_RUNTIME_DIR="$RUNTIME_DIR" "${SESSION_ENV[@]}" "$@"
}

# Starts a helper as the user in the background and remembers its own pid (not runuser's).
start_helper() {
    local name=$1
    shift
    as_user bash -c 'echo $$ >"$1"; shift; exec "$@"' _ "$WORK/$name.pid" "$@" >>"$WORK/$name.log" 2>&1 &
    wait_for 10 test -s "$WORK/$name.pid" || return 1
    PIDS+=("$(cat "$WORK/$name.pid")")
}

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

diagnostics() {
    log "---- diagnostics (kept in $WORK) ----"
    desktop_diagnostics
    log "processes of $E2E_USER:"
    ps -u "$E2E_USER" -o pid,stat,etime,args 2>/dev/null | cut -c1-200 | head -40
    local file
    for file in "$WORK"/*.log "$WORK/other-keys.txt"; do
        if [[ -s "$file" ]]; then
            log "---- ${file##*/} (last 60 lines) ----"
            tail -n 60 "$file"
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
    # Whatever the test user still runs was started by this test (the browser and its helpers).
    local pid
    for pid in $(pgrep -u "$E2E_USER" 2>/dev/null); do
        kill -KILL "$pid" 2>/dev/null
    done
    # What the desktop's script changed outside its work folder goes back.
    declare -F desktop_cleanup >/dev/null && desktop_cleanup
    if ((FAILED == 0)) && [[ -n "$WORK" ]]; then
        rm -rf "$WORK"
    fi
    if ((FAILED == 0 && status == 0)); then
        echo "e2e-$DESKTOP: 1 passed, 0 failed"
        exit 0
    fi
    [[ -n "$REASON" ]] && log "failed: $REASON"
    echo "e2e-$DESKTOP: 0 passed, 1 failed"
    exit 1
}

# The user, the work folder (WORK, HOME_DIR, APP_DIR, SERVER_DIR, RUNTIME_DIR), the program's
# copy, and Chromium as a native Wayland client behind a wrapper script, as a user would set it.
prepare_user_and_folders() {
    id -u "$E2E_USER" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$E2E_USER" ||
        { fail "cannot create user $E2E_USER"; exit 1; }
    WORK=$(mktemp -d "/tmp/fanroom-e2e-$DESKTOP.XXXXXX")
    chmod 755 "$WORK"
    HOME_DIR=$WORK/home
    APP_DIR=$WORK/app
    SERVER_DIR=$WORK/server
    RUNTIME_DIR=$WORK/runtime
    mkdir -p "$HOME_DIR/.config/chromium" "$APP_DIR" "$SERVER_DIR/received" "$RUNTIME_DIR"
    touch "$HOME_DIR/.config/chromium/First Run"
    cp "$PROGRAM" "$APP_DIR/$PROGRAM_NAME"
    cp "$E2E_DIR/room_server.py" "$E2E_DIR/room.html" "$SERVER_DIR/"
    cp "$HERE/text_box_gtk.py" "$SERVER_DIR/"
    BROWSER=$APP_DIR/chromium-wayland
    printf '#!/bin/sh\nexec %s --ozone-platform=wayland "$@"\n' "$CHROMIUM" >"$BROWSER"
    chmod 755 "$BROWSER"
    touch "$WORK/program.log" "$WORK/server.log" "$WORK/other-keys.txt"
    chown -R "$E2E_USER:" "$WORK"
    chmod 700 "$RUNTIME_DIR"
}

start_session_bus() {
    local output address pid
    output=$(as_user timeout 20 dbus-launch --sh-syntax 2>/dev/null)
    address=$(sed -n "s/^DBUS_SESSION_BUS_ADDRESS='\(.*\)';$/\1/p" <<<"$output")
    pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=\([0-9]*\);$/\1/p' <<<"$output")
    [[ -n "$pid" ]] && PIDS+=("$pid")
    [[ -n "$address" ]] || { fail "no session bus"; exit 1; }
    SESSION_ENV+=(DBUS_SESSION_BUS_ADDRESS="$address")
}

start_room_server() {
    start_helper server python3 "$SERVER_DIR/room_server.py" --port-file "$SERVER_DIR/port" \
        --out-dir "$SERVER_DIR/received" --log "$WORK/server.log"
    wait_for 20 test -s "$SERVER_DIR/port" || { fail "room server did not start"; diagnostics; exit 1; }
    ROOM_URL="http://127.0.0.1:$(tr -d '[:space:]' <"$SERVER_DIR/port")/room/fan_club?room_id=1"
    log "room page at $ROOM_URL"
}

# Two write entries and an end entry, in the files beside the program's copy.
write_schedule() {
    local now
    now=$(date +%s)
    # The runner refuses a first entry whose minute has begun, so leave a good margin.
    WRITE_AT=$(((now + 40 + 59) / 60 * 60))
    WRITE2_AT=$((WRITE_AT + 60))
    END_AT=$((WRITE_AT + 180))
    WRITE_TEXT=$(date -d "@$WRITE_AT" '+%Y/%m/%d %H:%M')
    WRITE2_TEXT=$(date -d "@$WRITE2_AT" '+%Y/%m/%d %H:%M')
    END_TEXT=$(date -d "@$END_AT" '+%Y/%m/%d %H:%M')
    COMMENT="まもなく $(date -d "@$((WRITE_AT + 600))" '+%H:%M') です。回収をお願いします e2e-$RANDOM$RANDOM"
    COMMENT2="二つ目のコメント e2e-$RANDOM$RANDOM"
    {
        crlf "[Form]" "Top=0" "Left=0"
        crlf "[Cmd]" "Chrome=$BROWSER" "URL=$ROOM_URL"
        crlf "[FAN]" "WRT=20"
    } >"$APP_DIR/${PROGRAM_NAME}_$E2E_USER.INI"
    {
        printf '%s\t%s\t%s\t%s\r\n' "$WRITE_TEXT" "書込" "$COMMENT" "$ROOM_URL"
        printf '%s\t%s\t%s\t%s\r\n' "$WRITE2_TEXT" "書込" "$COMMENT2" "$ROOM_URL"
        printf '%s\t%s\t%s\t%s\r\n' "$END_TEXT" "終了" "" "$ROOM_URL"
    } >"$APP_DIR/${PROGRAM_NAME}_$E2E_USER.lst"
    chown "$E2E_USER:" "$APP_DIR/${PROGRAM_NAME}_$E2E_USER.INI" "$APP_DIR/${PROGRAM_NAME}_$E2E_USER.lst"
    log "write entries $WRITE_TEXT and $WRITE2_TEXT, end entry $END_TEXT"
}

start_program() {
    # Its diagnostics of the Wayland side go to program.log.
    (cd "$APP_DIR" && as_user env QT_LOGGING_RULES="fanroomposter.*.debug=true" \
        bash -c 'echo $$ >"$1"; exec "$2"' _ "$WORK/program.pid" "$APP_DIR/$PROGRAM_NAME" \
        >>"$WORK/program.log" 2>&1) &
    wait_for 10 test -s "$WORK/program.pid" || { fail "the program did not start"; diagnostics; exit 1; }
    PROGRAM_PID=$(cat "$WORK/program.pid")
}

# Stops the run unless it runs as root with the program built and the named tools present.
check_preconditions() {
    if [[ $(id -u) -ne 0 ]]; then
        fail "run as root (it creates the user $E2E_USER and runs the desktop as that user)"
        exit 1
    fi
    [[ -x "$PROGRAM" ]] || { fail "program not found: $PROGRAM"; exit 1; }
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { fail "missing tool: $tool"; exit 1; }
    done
}

# The room page, the schedule, and another program with a text box, which records any key it
# gets. The desktop's script defines other_view (the text box window's line of its window list).
start_room_and_other_program() {
    start_room_server
    write_schedule
    start_helper textbox env GDK_BACKEND=wayland python3 "$SERVER_DIR/text_box_gtk.py" "$WORK/other-keys.txt" ||
        { fail "the text box program did not start"; diagnostics; exit 1; }
    wait_for 20 other_view || { fail "the text box window did not appear"; diagnostics; exit 1; }
}

# Starts the program, waits for its main window and clicks 開始. The desktop's script defines
# main_view (the window's line of its window list) and main_origin (prints "X Y" of its client
# area from that line).
start_program_and_run() {
    start_program
    main_view_of_program() { views | main_view; }
    wait_for 30 main_view_of_program || { fail "the main window did not appear"; diagnostics; exit 1; }
    sleep 2 # let it finish its start-up
    read -r X Y < <(views | main_view | main_origin)
    log "main window's client area at $X,$Y"
    if (($(date +%s) >= WRITE_AT - 5)); then
        fail "start-up took too long: the write entry's minute is about to begin"
        diagnostics
        exit 1
    fi
    click $((X + RUN_BUTTON_X)) $((Y + RUN_BUTTON_Y)) || { fail "cannot click"; diagnostics; exit 1; }
    log "clicked 開始; waiting for the comment"
}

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

wait_until() { while (($(date +%s) < $1)); do sleep 0.5; done; }

# After both comments: exactly two arrived and the other program got no key.
check_comment_count_and_other_program() {
    if ((FAILED == 0)); then
        sleep 2 # a second post would come right behind the last
        local count
        count=$(received_count)
        ((count == 2)) || fail "the room page got $count comments instead of two"
    fi
    if grep -q '^key' "$WORK/other-keys.txt" 2>/dev/null; then
        fail "keys reached the other program: $(tr '\n' ' ' <"$WORK/other-keys.txt")"
    fi
}

# At the end entry every browser window is asked to close, and the browser ends normally.
check_browser_closed() {
    ((FAILED == 0)) || return
    [[ -n "$(browser_windows)" ]] || { fail "no Chromium window was open before the end entry"; return; }
    wait_until "$END_AT"
    no_browser_window() { [[ -z "$(browser_windows)" ]]; }
    if ! wait_for "$CLOSE_MARGIN_S" no_browser_window; then
        fail "Chromium windows were still open $CLOSE_MARGIN_S s into the end minute"
        return
    fi
    log "every Chromium window closed $(($(date +%s) - END_AT)) s into the end minute"
    no_browser_process() { ! pgrep -u "$E2E_USER" -x chromium; }
    if ! wait_for 15 no_browser_process; then
        log "note: Chromium processes still run after their windows closed"
    elif ! grep -q '"exit_type":"Normal"' "$HOME_DIR/.config/chromium/Default/Preferences" 2>/dev/null; then
        # Chromium records how it ended; anything but Normal means it did not close itself.
        fail "Chromium did not shut down normally: $(grep -o '"exit_type":"[A-Za-z]*"' \
            "$HOME_DIR/.config/chromium/Default/Preferences" 2>/dev/null)"
    fi
}

# What every desktop's run checks at its end.
check_the_end() {
    check_comment_count_and_other_program
    check_browser_closed
    check_post_log
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended on its own"
}

check_post_log() {
    ((FAILED == 0)) || return
    local post_log=$APP_DIR/${PROGRAM_NAME}_$E2E_USER.log
    sleep 1
    expected_log() {
        printf '%s\t%s\t%s\t%s\n' "書き込みました" "$WRITE_TEXT" "$ROOM_URL" "$COMMENT" \
            "書き込みました" "$WRITE2_TEXT" "$ROOM_URL" "$COMMENT2"
    }
    if ! diff <(head -n 2 "$post_log" 2>/dev/null | cut -f2-) <(expected_log) >"$WORK/post-log.diff"; then
        fail "the post log is not as expected: $(cat "$WORK/post-log.diff")"
    elif ! sed -n 3p "$post_log" | cut -f2-3 |
        grep -qxE "ブラウザのウィンドウ [1-9][0-9]* 個に終了を求めました$(printf '\t')$END_TEXT"; then
        fail "the post log does not record the end entry: $(sed -n 3p "$post_log")"
    else
        log "the post log records the three entries"
    fi
}
