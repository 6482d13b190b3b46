#!/usr/bin/env bash
# End-to-end test on a headless GNOME Shell: the program, itself a native Wayland client (the
# session has no X display), posts two scheduled comments through Chromium running as a native
# Wayland client, by way of our GNOME Shell extension, then asks the browser to close at the end
# entry. During the second posting's wait the user clicks into another program's text box: the
# comment must still reach the room page once, and no key may reach the other program. The
# session's keyboard layout is Dvorak, where the key that types "v" on a US keyboard types "k".
#
# The extension's refusals are tried with a small caller of its interface (gnome_shell_probe):
# a program the extension does not know (gdbus) and a copy of the probe that the user could have
# changed are refused; the probe that root listed may press a key in the browser's window, but not
# while another program's window has the focus or while the session is locked.
#
# The extension answers only the installed program (PREFIX/bin/FanRoomPoster beside its own
# PREFIX/share/gnome-shell/extensions, a file of root's) and those that root lists in
# /etc/fanroomposter/allowed-programs. The test lays the program and the extension out as the
# package does, with its work folder as PREFIX, and lists the probe (and a copy of it that the user
# owns) in that file, which it puts back as it was at the end.
#
#   tests/e2e/wayland/gnome.sh BUILD_DIR       (as root; the program runs as the user gnomee2euser)
#
# Needs: gnome-shell (without its recommendations) chromium qt6-wayland python3-gi gir1.2-gtk-3.0
# dbus-x11 libglib2.0-bin procps. E2E_PROGRAM overrides the program under test.
set -u

BUILD_DIR=${1:?usage: gnome.sh BUILD_DIR}
PROGRAM=${E2E_PROGRAM:-$BUILD_DIR/app/FanRoomPoster}
PROBE=$BUILD_DIR/tests/gnome_shell_probe
EXTENSIONS=$BUILD_DIR/gnome-shell-extensions
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(dirname "$HERE")
E2E_USER=gnomee2euser
DESKTOP=gnome
SCREEN_W=1280
SCREEN_H=720
# Btn_Run ("開始") in the main window's client area: left 740, top 82, 136 x 33.
RUN_BUTTON_X=808
RUN_BUTTON_Y=98
ALLOWED_DIR=/etc/fanroomposter
ALLOWED_FILE=$ALLOWED_DIR/allowed-programs
HELPER_UUID=fanroomposter-e2e-helper@fanroomposter.org
KEYSYM_SHIFT=0xffe1
source "$HERE/common.sh"

# Runs the JavaScript function body in the shell (the test's helper extension allows that) and
# prints the string it returns.
shell_js() {
    local out=$WORK/js-$BASHPID-$RANDOM.out
    local code="imports.gi.GLib.file_set_contents('$out', String((() => { $1 })()));"
    # As a string literal of the bus's text format, which gdbus would otherwise read escapes in.
    local literal
    literal=$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$code")
    as_user gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$literal" \
        >/dev/null 2>&1 || return 1
    [[ -e "$out" ]] || return 1
    cat "$out"
    rm -f "$out"
}
# The normal windows, one JSON object a line.
views() {
    shell_js 'const {Meta} = imports.gi;
const focus = global.display.get_focus_window();
return global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_window_type() === Meta.WindowType.NORMAL)
    .map(w => { const r = w.get_frame_rect();
        return JSON.stringify({id: w.get_id(), pid: w.get_pid(), name: w.get_title(), class: w.get_wm_class(),
            focused: w === focus, x: r.x, y: r.y, cx: r.x + Math.round(r.width / 2),
            cy: r.y + Math.round(r.height / 2)}); })
    .join("\n");'
}
browser_windows() { views | grep '"class":"chromium'; }
focused_view() { views | grep '"focused":true'; }
desktop_diagnostics() {
    log "GNOME Shell's windows:"
    views 2>&1 | head -30
    log "the extension: $(as_user gnome-extensions info "$UUID" 2>&1 | tr '\n' ' ')"
}
# The user's mouse: a pointer device of the shell's own.
click() {
    shell_js "const {Clutter, GLib} = imports.gi;
if (!globalThis.e2ePointer)
    globalThis.e2ePointer = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
globalThis.e2ePointer.notify_absolute_motion(GLib.get_monotonic_time(), $1, $2);
return '';" >/dev/null || return 1
    sleep 0.3
    shell_js "const {Clutter, GLib} = imports.gi;
const p = globalThis.e2ePointer, t = GLib.get_monotonic_time();
p.notify_button(t, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
p.notify_button(t + 50000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
return '';" >/dev/null
}
# Runs the probe (the root-owned copy unless another is given) against the browser's window.
probe() {
    local program=${2:-$APP_DIR/gnome_shell_probe}
    as_user "$program" "$CHROMIUM" "$1" 2>&1
}
expect_probe() {
    local expected=$1 what=$2 got
    got=$(probe "$KEYSYM_SHIFT" "${3:-}")
    if [[ "$got" == "$expected" ]]; then
        log "the extension: $what: $got"
    else
        fail "the extension answered \"$got\" instead of \"$expected\": $what"
    fi
}

ALLOWED_SAVED=""
desktop_cleanup() {
    # The list of callers goes back to what it was.
    if [[ -n "$ALLOWED_SAVED" ]]; then
        if [[ "$ALLOWED_SAVED" == none ]]; then
            rm -f "$ALLOWED_FILE"
            rmdir "$ALLOWED_DIR" 2>/dev/null
        else
            cp -p "$ALLOWED_SAVED" "$ALLOWED_FILE"
        fi
    fi
}

trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM

# ---- preconditions ----
check_preconditions gnome-shell gnome-extensions gsettings gdbus dbus-daemon python3 dbus-launch runuser timeout pgrep
[[ -x "$PROBE" ]] || { fail "probe not found: $PROBE"; exit 1; }
[[ -x "$CHROMIUM" ]] || { fail "missing browser: $CHROMIUM"; exit 1; }
SHELL_MAJOR=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
if ((SHELL_MAJOR == 43 || SHELL_MAJOR == 44)); then
    UUID=fanroomposter-gnome43@fanroomposter.org
else
    UUID=fanroomposter@fanroomposter.org
fi
[[ -f "$EXTENSIONS/$UUID/extension.js" ]] || { fail "extension not built: $EXTENSIONS/$UUID"; exit 1; }

prepare_user_and_folders
# The program in PREFIX/bin (the user's folder, where it keeps its files), as root's file which
# the user cannot change; the probe beside it.
mv "$APP_DIR" "$WORK/bin"
APP_DIR=$WORK/bin
BROWSER=$APP_DIR/chromium-wayland
install -o root -g root -m 755 "$PROGRAM" "$APP_DIR/$PROGRAM_NAME"
install -o root -g root -m 755 "$PROBE" "$APP_DIR/gnome_shell_probe"
# A copy the user owns, listed all the same: the extension must not take it for ours.
install -o "$E2E_USER" -m 755 "$PROBE" "$APP_DIR/probe-copy"
if [[ -e "$ALLOWED_FILE" ]]; then
    ALLOWED_SAVED=$WORK/allowed-programs.saved
    cp -p "$ALLOWED_FILE" "$ALLOWED_SAVED"
else
    ALLOWED_SAVED=none
fi
install -d -o root -g root -m 755 "$ALLOWED_DIR"
printf '%s\n' "$APP_DIR/gnome_shell_probe" "$APP_DIR/probe-copy" >"$ALLOWED_FILE"
chmod 644 "$ALLOWED_FILE"

# ---- the extensions: ours in PREFIX/share as root's, and the test's helper (the user's own)
# that lets the test script the shell ----
install -d -o root -g root -m 755 "$WORK/share/gnome-shell/extensions"
cp -r "$EXTENSIONS/$UUID" "$WORK/share/gnome-shell/extensions/"
chown -R root:root "$WORK/share"
chmod -R go-w "$WORK/share"
EXTENSION_HOME=$HOME_DIR/.local/share/gnome-shell/extensions
mkdir -p "$EXTENSION_HOME/$HELPER_UUID"
cat >"$EXTENSION_HOME/$HELPER_UUID/metadata.json" <<EOF
{"uuid": "$HELPER_UUID", "name": "e2e helper", "description": "Lets the test evaluate JavaScript in the shell",
 "shell-version": ["$SHELL_MAJOR"], "session-modes": ["user", "unlock-dialog"]}
EOF
if ((SHELL_MAJOR >= 45)); then
    printf '%s\n' 'export default class { enable() { global.context.unsafe_mode = true; } disable() {} }' \
        >"$EXTENSION_HOME/$HELPER_UUID/extension.js"
else
    printf '%s\n' 'function init() { return {enable() { global.context.unsafe_mode = true; }, disable() {}}; }' \
        >"$EXTENSION_HOME/$HELPER_UUID/extension.js"
fi
chown -R "$E2E_USER:" "$HOME_DIR"
chmod 700 "$RUNTIME_DIR"

# ---- a private system bus (the shell ends without one), the session bus, the shell ----
cat >"$WORK/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
SYSTEM_BUS_PID=$(as_user dbus-daemon --config-file="$WORK/system-bus.conf" --fork --print-pid) ||
    { fail "no system bus"; exit 1; }
PIDS+=("$SYSTEM_BUS_PID")
SESSION_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/system_bus_socket")
start_session_bus
as_user gsettings set org.gnome.shell enabled-extensions "['$UUID', '$HELPER_UUID']"
as_user gsettings set org.gnome.desktop.input-sources sources "[('xkb', 'us+dvorak')]"
WAYLAND_NAME=wayland-e2e
start_helper shell env XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
    XDG_DATA_DIRS="$WORK/share:/usr/local/share:/usr/share" gnome-shell --headless --wayland \
    --no-x11 --wayland-display "$WAYLAND_NAME" --virtual-monitor "${SCREEN_W}x$SCREEN_H" ||
    { fail "GNOME Shell did not start"; diagnostics; exit 1; }
shell_ready() { [[ "$(shell_js 'return "ready";')" == ready ]]; }
wait_for 60 shell_ready || { fail "GNOME Shell did not start"; diagnostics; exit 1; }
extension_serves() {
    as_user gdbus introspect --session -d org.gnome.Shell -o /org/fanroomposter/ShellWindows |
        grep -q org.fanroomposter.ShellWindows
}
wait_for 30 extension_serves || { fail "the extension did not start"; diagnostics; exit 1; }
# The shell starts in its overview, where a click reaches no window.
shell_js 'imports.ui.main.overview.hide(); return "";' >/dev/null
SESSION_ENV+=(WAYLAND_DISPLAY="$WAYLAND_NAME" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    QT_WAYLAND_DISABLE_WINDOWDECORATION=1)
log "GNOME Shell $(gnome-shell --version | cut -d' ' -f3) on $WAYLAND_NAME with $UUID"

# ---- a caller the extension does not know gets nothing ----
foreign=$(as_user gdbus call --session -d org.gnome.Shell -o /org/fanroomposter/ShellWindows \
    -m org.fanroomposter.ShellWindows.SendKey 1 "$CHROMIUM" "$KEYSYM_SHIFT" true 2>&1)
if grep -q 'org.fanroomposter.ShellWindows.Error.NotOurProgram' <<<"$foreign"; then
    log "the extension refuses gdbus: $foreign"
else
    fail "the extension did not refuse a foreign caller: $foreign"
fi

# ---- the room page and another program with a text box ----
other_view() { views | grep '"name":"other program"'; }
start_room_and_other_program
# It stays above the browser, where the user can click into it.
shell_js 'const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === "other program");
w.make_above(); w.move_frame(true, 860, 480); return "";' >/dev/null

# ---- the program ----
main_view() { grep "\"pid\":$PROGRAM_PID,"; }
main_origin() { python3 -c 'import json,sys; v=json.loads(sys.stdin.readline()); print(v["x"], v["y"])'; }
start_program_and_run

# ---- the comments arrive, each exactly once and byte for byte ----
expect_comment 1 "$COMMENT" $((WRITE_AT + POST_MARGIN_S))
if ((FAILED == 0)); then
    # The browser has the focus now: the probe that root listed may press a key there (Shift,
    # which types nothing), the user's own copy of it may not.
    expect_probe sent "the listed probe, the browser focused"
    expect_probe "refused NotOurProgram" "a listed copy that the user owns" "$APP_DIR/probe-copy"
    wait_until $((WRITE2_AT + CLICK_AWAY_S))
    read -r OX OY < <(other_view | python3 -c 'import json,sys; v=json.loads(sys.stdin.readline()); print(v["cx"], v["cy"])')
    focus_lines() { grep -c '^focus' "$WORK/other-keys.txt"; }
    FOCUS_BEFORE=$(focus_lines)
    click "$OX" "$OY"
    sleep 0.5
    if ! focused_view | grep -q '"name":"other program"' || (($(focus_lines) <= FOCUS_BEFORE)); then
        fail "the click did not give the other program the focus (focused: $(focused_view))"
    else
        log "clicked into the other program's text box; the second posting must bring the browser back"
        expect_probe "refused NotFocused" "the listed probe, another program focused"
        expect_comment 2 "$COMMENT2" $((WRITE2_AT + POST_MARGIN_S))
    fi
fi
if ((FAILED == 0)); then
    # The browser has the focus again; the session is locked the way the lock screen does it.
    shell_js 'imports.ui.main.sessionMode.pushMode("unlock-dialog"); return "";' >/dev/null
    expect_probe "refused Locked" "the listed probe, the browser focused, the session locked"
    shell_js 'imports.ui.main.sessionMode.popMode("unlock-dialog"); return "";' >/dev/null
fi
# The keys went by keysym on the session's Dvorak layout, which the program checked has a "v".
if ((FAILED == 0)) && ! grep -q 'active layout "us+dvorak" types v: yes' "$WORK/program.log"; then
    fail "the program did not check the session's Dvorak layout: $(grep 'active layout' "$WORK/program.log" | head -n 1)"
fi
check_the_end
# Switched off, the extension is missing to the program, which then tells the user how to enable it.
if ((FAILED == 0)); then
    as_user gnome-extensions disable "$UUID"
    wait_for 10 eval '! extension_serves'
    reason=$(as_user "$APP_DIR/gnome_shell_probe" --unavailable-reason 2>&1)
    if [[ "$reason" == *"gnome-extensions enable $UUID"* && "$reason" == *"ログアウトしてログインし直して"* ]]; then
        log "with the extension off the program says: $reason"
    else
        fail "with the extension off the program does not say how to enable it: $reason"
    fi
fi
((FAILED == 0)) || diagnostics
exit "$FAILED"
