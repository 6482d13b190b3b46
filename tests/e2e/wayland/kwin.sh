#!/usr/bin/env bash
# End-to-end test on a headless KWin (KDE Plasma's compositor): the program, itself a native
# Wayland client, posts two scheduled comments through Chromium running as a native Wayland
# client, then asks the browser to close at the end entry. During the second posting's wait the
# user clicks into another program's text box: the comment must still reach the room page once,
# and no key may reach the other program. The session's keyboard layout is Dvorak, where the key
# that types "v" on a US keyboard types "k". KWin grants its fake input through desktop entries,
# which the test installs for the program's copy and its pointer helper, as a package would.
#
#   tests/e2e/wayland/kwin.sh BUILD_DIR        (as root; the program runs as the user wle2euser)
#
# Needs: kwin-wayland chromium qt6-wayland python3-gi gir1.2-gtk-3.0 dbus-x11 libglib2.0-bin
# libwayland-dev libwayland-bin gcc procps. E2E_PROGRAM overrides the program under test.
set -u

BUILD_DIR=${1:?usage: kwin.sh BUILD_DIR}
PROGRAM=${E2E_PROGRAM:-$BUILD_DIR/app/FanRoomPoster}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(dirname "$HERE")
E2E_USER=wle2euser
DESKTOP=kwin
SCREEN_W=1280
SCREEN_H=720
# Btn_Run ("開始") in the main window's client area: left 740, top 82, 136 x 33.
RUN_BUTTON_X=808
RUN_BUTTON_Y=98
PROTOCOL=$HERE/../../../platform/wayland/protocols/fake-input.xml
source "$HERE/common.sh"

# Runs the JavaScript in KWin and prints what it print()s after "E2E ".
kwin_js() {
    # Callers run it in subshells too: the name comes from the subshell's own pid.
    local name=e2e-$BASHPID-$RANDOM before id
    local file=$WORK/js/$name.js
    printf '%s\n' "$1" >"$file"
    chmod 644 "$file"
    before=$(wc -l <"$WORK/kwin.log")
    id=$(as_user gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript \
        "$file" "$name" 2>/dev/null | tr -dc '0-9')
    [[ -n "$id" ]] || return 1
    # KWin 5 names the loaded script /N, KWin 6 /Scripting/ScriptN.
    as_user gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run >/dev/null 2>&1 ||
        as_user gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run \
            >/dev/null 2>&1
    sleep 0.3
    as_user gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "$name" \
        >/dev/null 2>&1
    tail -n +$((before + 1)) "$WORK/kwin.log" | sed -n 's/^js: E2E //p'
}
# The normal windows, one JSON object a line.
views() {
    kwin_js 'var a = workspace.activeClient ? String(workspace.activeClient.internalId) : "";
workspace.clientList().forEach(function (w) {
    if (!w.normalWindow) return;
    var b = w.bufferGeometry, f = w.frameGeometry;
    print("E2E " + JSON.stringify({pid: w.pid, name: String(w.caption), class: String(w.resourceClass),
        focused: String(w.internalId) === a, x: Math.round(b.x), y: Math.round(b.y),
        cx: Math.round(f.x + f.width / 2), cy: Math.round(f.y + f.height / 2)}));
});'
}
browser_windows() { views | grep '"class":"chromium'; }
focused_view() { views | grep '"focused":true'; }
desktop_diagnostics() {
    log "KWin's windows:"
    views 2>&1 | head -30
}
click() { as_user "$WORK/kwin_click" "$1" "$2"; }

trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM

# ---- preconditions ----
check_preconditions kwin_wayland kbuildsycoca5 gdbus wayland-scanner cc python3 dbus-launch runuser timeout pgrep
[[ -x "$CHROMIUM" ]] || { fail "missing browser: $CHROMIUM"; exit 1; }

prepare_user_and_folders
mkdir -p "$WORK/js" "$HOME_DIR/.local/share/applications"

# ---- the user's mouse: a small client of KWin's fake input ----
(cd "$WORK" && wayland-scanner client-header "$PROTOCOL" fake-input-client.h &&
    wayland-scanner private-code "$PROTOCOL" fake-input.c &&
    cc -I. -o kwin_click "$HERE/kwin_click.c" fake-input.c -lwayland-client) ||
    { fail "cannot build the pointer helper"; exit 1; }
# The packaged binary carries file capabilities, which a container may refuse to exec; a plain
# copy of it runs.
cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"

# ---- the grants of KWin's fake input, the keyboard layout ----
grant() {
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
        "$1" "$2" >"$HOME_DIR/.local/share/applications/$1.desktop"
}
grant fanroomposter-e2e "$APP_DIR/$PROGRAM_NAME"
grant kwin-click-e2e "$WORK/kwin_click"
printf '[Layout]\nLayoutList=us\nVariantList=dvorak\nUse=true\n' >"$HOME_DIR/.config/kxkbrc"
chown -R "$E2E_USER:" "$WORK"
chmod 700 "$RUNTIME_DIR"

# ---- session bus, compositor ----
start_session_bus
as_user kbuildsycoca5 >"$WORK/kbuildsycoca.log" 2>&1
WAYLAND_NAME=wayland-e2e
start_helper kwin env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kwin_scripting.debug=true" \
    "$WORK/kwin_wayland" --virtual --socket "$WAYLAND_NAME" --width "$SCREEN_W" --height "$SCREEN_H" \
    --no-lockscreen || { fail "KWin did not start"; diagnostics; exit 1; }
kwin_ready() { as_user gdbus call --session -d org.kde.KWin -o /Scripting -m org.freedesktop.DBus.Peer.Ping; }
wait_for 30 kwin_ready || { fail "KWin did not start"; diagnostics; exit 1; }
SESSION_ENV+=(WAYLAND_DISPLAY="$WAYLAND_NAME" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE)
log "KWin on $WAYLAND_NAME"

# ---- the room page and another program with a text box ----
other_view() { views | grep '"name":"other program"'; }
start_room_and_other_program
# It stays above the browser, where the user can click into it.
kwin_js 'workspace.clientList().forEach(function (w) {
    if (String(w.caption) === "other program") { w.keepAbove = true;
        w.frameGeometry = {x: 860, y: 480, width: w.frameGeometry.width, height: w.frameGeometry.height}; } });' \
    >/dev/null

# ---- the program ----
main_view() { grep "\"pid\":$PROGRAM_PID,"; }
main_origin() { python3 -c 'import json,sys; v=json.loads(sys.stdin.readline()); print(v["x"], v["y"])'; }
start_program_and_run

# ---- the comments arrive, each exactly once and byte for byte ----
expect_comment 1 "$COMMENT" $((WRITE_AT + POST_MARGIN_S))
if ((FAILED == 0)); then
    wait_until $((WRITE2_AT + CLICK_AWAY_S))
    read -r OX OY < <(other_view | python3 -c 'import json,sys; v=json.loads(sys.stdin.readline()); print(v["cx"], v["cy"])')
    focus_lines() { grep -c '^focus' "$WORK/other-keys.txt"; }
    FOCUS_BEFORE=$(focus_lines)
    click "$OX" "$OY"
    if ! focused_view | grep -q '"name":"other program"' || (($(focus_lines) <= FOCUS_BEFORE)); then
        fail "the click did not give the other program the focus (focused: $(focused_view))"
    else
        log "clicked into the other program's text box; the second posting must bring the browser back"
        expect_comment 2 "$COMMENT2" $((WRITE2_AT + POST_MARGIN_S))
    fi
fi
# The keys went by the session's Dvorak keymap: "v" is on the key of "." of a US keyboard.
if ((FAILED == 0)) && ! grep -q 'key 1 as code 52 down' "$WORK/program.log"; then
    fail "V was not typed with the code of the session's keymap: $(grep 'as code' "$WORK/program.log" | head -n 3)"
fi
check_the_end
((FAILED == 0)) || diagnostics
exit "$FAILED"
