#!/usr/bin/env bash
# End-to-end test on a headless sway: the program, itself a native Wayland client (the session
# has no X display), posts two scheduled comments through Chromium running as a native Wayland
# client, then asks the browser to close at the end entry. During the second posting's wait the
# user clicks into another program's text box: the comment must still reach the room page once,
# and no key may reach the other program. The session's keyboard layout is Dvorak, where the key
# that types "v" on a US keyboard types "k".
#
#   tests/e2e/wayland/sway.sh BUILD_DIR        (as root; the program runs as the user wle2euser)
#
# Needs: sway chromium qt6-wayland python3-gi gir1.2-gtk-3.0 dbus-x11 libwayland-dev
# libwayland-bin gcc procps fonts-ipafont-gothic. E2E_PROGRAM overrides the program under test.
set -u

BUILD_DIR=${1:?usage: sway.sh BUILD_DIR}
PROGRAM=${E2E_PROGRAM:-$BUILD_DIR/app/FanRoomPoster}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(dirname "$HERE")
E2E_USER=wle2euser
DESKTOP=sway
SCREEN_W=1280
SCREEN_H=720
# Btn_Run ("開始") in the main window's client area: left 740, top 82, 136 x 33.
RUN_BUTTON_X=808
RUN_BUTTON_Y=98
# Where the other program's window floats (400 x 200), clear of the main window.
OTHER_X=860
OTHER_Y=500
source "$HERE/common.sh"

swaymsg_user() { as_user swaymsg -s "$SWAYSOCK" "$@"; }
tree() { swaymsg_user -t get_tree -r; }
# The views of the tree, one JSON object a line.
views() {
    tree | python3 -c '
import json, sys
def walk(node):
    if "pid" in node:
        print(json.dumps({k: node.get(k) for k in ("pid", "app_id", "name", "focused", "rect", "shell")}))
    for key in ("nodes", "floating_nodes"):
        for child in node.get(key, []):
            walk(child)
walk(json.load(sys.stdin))'
}
browser_windows() { views | grep '"app_id": "chromium'; }
focused_view() { views | grep '"focused": true'; }
desktop_diagnostics() {
    log "sway's views:"
    views 2>&1 | head -30
}
click() { as_user "$WORK/pointer_click" "$1" "$2" "$SCREEN_W" "$SCREEN_H"; }

trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM

# ---- preconditions ----
check_preconditions sway swaymsg wayland-scanner cc python3 dbus-launch runuser timeout pgrep
[[ -x "$CHROMIUM" ]] || { fail "missing browser: $CHROMIUM"; exit 1; }

prepare_user_and_folders

# ---- the user's mouse: a small client of the compositor's virtual pointer ----
(cd "$WORK" && wayland-scanner client-header "$HERE/wlr-virtual-pointer-unstable-v1.xml" \
    wlr-virtual-pointer-unstable-v1-client.h &&
    wayland-scanner private-code "$HERE/wlr-virtual-pointer-unstable-v1.xml" wlr-virtual-pointer.c &&
    cc -I. -o pointer_click "$HERE/pointer_click.c" wlr-virtual-pointer.c -lwayland-client) ||
    { fail "cannot build the pointer helper"; exit 1; }

# ---- session bus, compositor ----
start_session_bus
cat >"$WORK/sway.config" <<CONFIG
output HEADLESS-1 resolution ${SCREEN_W}x$SCREEN_H
xwayland disable
default_border none
default_floating_border none
input type:keyboard {
    xkb_layout us
    xkb_variant dvorak
}
for_window [app_id="org.fanroomposter.FanRoomPoster"] floating enable, move position 0 0
for_window [title="^other program$"] floating enable, move position $OTHER_X $OTHER_Y
CONFIG
chown "$E2E_USER:" "$WORK/sway.config"
start_helper sway env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$WORK/sway.config" || { fail "sway did not start"; diagnostics; exit 1; }
sway_ready() { compgen -G "$RUNTIME_DIR/sway-ipc.*.sock" && compgen -G "$RUNTIME_DIR/wayland-[0-9]"; }
wait_for 20 sway_ready || { fail "sway did not start"; diagnostics; exit 1; }
SWAYSOCK=$(compgen -G "$RUNTIME_DIR/sway-ipc.*.sock" | head -n 1)
WAYLAND_NAME=$(basename "$(compgen -G "$RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
SESSION_ENV+=(WAYLAND_DISPLAY="$WAYLAND_NAME" SWAYSOCK="$SWAYSOCK" XDG_SESSION_TYPE=wayland)
wait_for 10 swaymsg_user -t get_version || { fail "sway does not answer"; diagnostics; exit 1; }
log "sway on $WAYLAND_NAME"

# ---- the room page and another program with a text box ----
other_view() { views | grep '"name": "other program"'; }
start_room_and_other_program

# ---- the program ----
main_view() { grep "\"pid\": $PROGRAM_PID,"; }
main_origin() { python3 -c 'import json,sys; r=json.loads(sys.stdin.readline())["rect"]; print(r["x"], r["y"])'; }
start_program_and_run

# ---- the comments arrive, each exactly once and byte for byte ----
expect_comment 1 "$COMMENT" $((WRITE_AT + POST_MARGIN_S))
if ((FAILED == 0)); then
    wait_until $((WRITE2_AT + CLICK_AWAY_S))
    click $((OTHER_X + 200)) $((OTHER_Y + 100))
    if ! focused_view | grep -q '"name": "other program"'; then
        fail "the click did not give the other program the focus (focused: $(focused_view))"
    else
        log "clicked into the other program's text box; the second posting must bring the browser back"
        expect_comment 2 "$COMMENT2" $((WRITE2_AT + POST_MARGIN_S))
    fi
fi
check_the_end
((FAILED == 0)) || diagnostics
exit "$FAILED"
