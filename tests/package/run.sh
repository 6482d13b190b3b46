#!/usr/bin/env bash
# Package test: builds the Debian package from the build folder, installs it with apt, and runs
# the installed program as an ordinary user on a virtual X11 display. The menu entry's command
# opens the main window, 終了 writes the settings into the user's configuration folder, and
# --version prints the package's version. The package is removed again at the end, unless it was
# installed before the test.
#
#   tests/package/run.sh BUILD_DIR        (as root; the program runs as the user pkguser)
#
# Needs: cpack (cmake) dpkg-dev apt xvfb xdotool x11-utils desktop-file-utils
set -u

BUILD_DIR=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
TEST_USER=pkguser
PACKAGE=fanroomposter
DESKTOP_FILE=/usr/share/applications/org.fanroomposter.FanRoomPoster.desktop
MAIN_WINDOW_NAME="ファンルーム書き込み"
# Btn_Exit ("終了") in the main window's client area: left 740, top 200, 136 x 33.
EXIT_BUTTON_X=808
EXIT_BUTTON_Y=216

WORK=""
XVFB_PID=""
PROGRAM_PID=""
INSTALLED=0
INSTALLED_BEFORE=0
FAILED=0

log() { printf 'package: %s\n' "$*"; }
fail() {
    FAILED=1
    log "FAIL: $*"
}

as_user() {
    # Only /usr/bin and /bin, so the packaged program is the one that runs.
    runuser -u "$TEST_USER" -- env -i PATH=/usr/bin:/bin HOME="$WORK/home" LANG=C.UTF-8 \
        ${DISPLAY_NAME:+DISPLAY="$DISPLAY_NAME"} "$@"
}

# Waits up to $1 seconds for the command to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.3
    done
}

cleanup() {
    trap - EXIT INT TERM
    [[ -n "$PROGRAM_PID" ]] && kill "$PROGRAM_PID" 2>/dev/null
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
    # A package the user had installed before the test stays installed.
    ((INSTALLED)) && ! ((INSTALLED_BEFORE)) && apt-get remove -y -q -o DPkg::Lock::Timeout=300 "$PACKAGE" >/dev/null 2>&1
    if ((FAILED)); then
        [[ -s "$WORK/program.log" ]] && { log "---- program.log ----"; tail -n 40 "$WORK/program.log"; }
        log "kept $WORK"
        echo "package: 0 passed, 1 failed"
        exit 1
    fi
    [[ -n "$WORK" ]] && rm -rf "$WORK"
    echo "package: 1 passed, 0 failed"
    exit 0
}
trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM

if [[ $(id -u) -ne 0 ]]; then
    fail "run as root (it installs the package and runs the program as $TEST_USER)"
    exit 1
fi
for tool in cpack apt-get dpkg-deb dpkg-shlibdeps Xvfb xdotool xwininfo desktop-file-validate runuser; do
    command -v "$tool" >/dev/null || { fail "missing tool: $tool"; exit 1; }
done
id -u "$TEST_USER" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$TEST_USER" ||
    { fail "cannot create user $TEST_USER"; exit 1; }
WORK=$(mktemp -d /tmp/fanroom-package.XXXXXX)
chmod 755 "$WORK"
mkdir -p "$WORK/home" "$WORK/run"
chown "$TEST_USER:" "$WORK/home" "$WORK/run"

# ---- build and install the package ----
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/deb") >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack failed"; exit 1; }
DEB=$(ls "$WORK"/deb/${PACKAGE}_*.deb 2>/dev/null | head -n 1)
[[ -n "$DEB" ]] || { fail "cpack made no package"; exit 1; }
VERSION=$(dpkg-deb -f "$DEB" Version)
dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "install ok installed" && INSTALLED_BEFORE=1
log "built $(basename "$DEB"): depends on $(dpkg-deb -f "$DEB" Depends)"
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall -o DPkg::Lock::Timeout=300 "$DEB" \
    >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get could not install the package"; exit 1; }
desktop-file-validate "$DESKTOP_FILE" || fail "the installed desktop file is not valid"
ICON=$(sed -n 's/^Icon=//p' "$DESKTOP_FILE")
[[ -f /usr/share/icons/hicolor/48x48/apps/$ICON.png ]] || fail "no icon $ICON in the hicolor theme"
# The GNOME Shell extension in both forms, in the system's extension folder, each declaring the
# GNOME Shell versions it is for; the program it serves is the installed one, beside it.
for uuid_versions in "fanroomposter-gnome43@fanroomposter.org 43,44" "fanroomposter@fanroomposter.org 45,46,47,48,49"; do
    read -r uuid versions <<<"$uuid_versions"
    dir=/usr/share/gnome-shell/extensions/$uuid
    declared=$(python3 -c 'import json,sys; m=json.load(open(sys.argv[1])); print(m["uuid"] + " " + ",".join(m["shell-version"]))' \
        "$dir/metadata.json" 2>&1)
    [[ "$declared" == "$uuid $versions" ]] || fail "the extension $uuid declares: $declared"
    [[ -s "$dir/extension.js" ]] || fail "no extension.js in $dir"
done

# ---- --version, as the user and without a display ----
VERSION_LINE=$(as_user FanRoomPoster --version 2>&1)
[[ "$VERSION_LINE" == *"Ver.$VERSION "* ]] || fail "--version printed: $VERSION_LINE"

# ---- the menu entry's command opens the main window ----
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
wait_for 20 test -s "$WORK/display" || { fail "Xvfb did not start"; exit 1; }
DISPLAY_NAME=:$(head -n 1 "$WORK/display")
COMMAND=$(sed -n 's/^Exec=//p' "$DESKTOP_FILE")
as_user bash -c 'echo $$ >"$1"; exec $2' _ "$WORK/run/program.pid" "$COMMAND" >"$WORK/program.log" 2>&1 &
wait_for 10 test -s "$WORK/run/program.pid" || { fail "the program did not start"; exit 1; }
PROGRAM_PID=$(cat "$WORK/run/program.pid")

main_window() {
    DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "$MAIN_WINDOW_NAME" | head -n 1 |
        grep .
}
wait_for 30 main_window || { fail "the main window did not appear"; exit 1; }
WINDOW=$(main_window)
TITLE=$(DISPLAY="$DISPLAY_NAME" xdotool getwindowname "$WINDOW")
[[ "$TITLE" == *"($TEST_USER)" ]] || fail "window caption: $TITLE"
log "main window: $TITLE"

# ---- 終了 writes the settings into the user's configuration folder ----
GEOMETRY=$(xwininfo -display "$DISPLAY_NAME" -id "$WINDOW")
X=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$GEOMETRY")
Y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$GEOMETRY")
sleep 1 # let it finish its start-up
DISPLAY="$DISPLAY_NAME" xdotool mousemove --sync $((X + EXIT_BUTTON_X)) $((Y + EXIT_BUTTON_Y)) click 1
program_ended() { ! kill -0 "$PROGRAM_PID"; }
wait_for 15 program_ended || fail "the program did not end after 終了"
PROGRAM_PID=""
CONFIG=$WORK/home/.config/FanRoomPoster
for file in "FanRoomPoster_$TEST_USER.INI" "FanRoomPoster_$TEST_USER.lst"; do
    [[ -f "$CONFIG/$file" ]] || fail "$file was not written into $CONFIG"
done
grep -q '^\[Cmd\]' "$CONFIG/FanRoomPoster_$TEST_USER.INI" 2>/dev/null || fail "the settings file lacks [Cmd]"
STRAY=$(ls /usr/bin/FanRoomPoster?* 2>/dev/null)
[[ -z "$STRAY" ]] || fail "files were written beside the installed program: $STRAY"
((FAILED)) || log "settings written to $CONFIG"
exit "$FAILED"
