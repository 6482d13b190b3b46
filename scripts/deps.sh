#!/usr/bin/env bash
# Installs the Debian packages a task needs, skipping those already present.
#   scripts/deps.sh build|run|test|windows|bench
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
       libx11-dev libxtst-dev libxres-dev googletest libgtest-dev fonts-ipafont-gothic qt6-translations-l10n
       libwayland-dev libwayland-bin libxkbcommon-dev)
# The end-to-end test drives a real browser on a virtual X11 desktop; its other program is a Tk
# text box. The keyboard-layout test runs its own Xvfb with setxkbmap.
e2e=(xvfb openbox chromium xdotool x11-utils python3 python3-tk dbus-x11 procps x11-xkb-utils)
# The end-to-end runs on headless Wayland compositors (sway; KWin, driven by its scripts over
# D-Bus with gdbus, its desktop-entry grants read through kbuildsycoca5): the program and a GTK
# text box as native Wayland clients.
e2e_wayland=(sway kwin-wayland libkf5service-bin libglib2.0-bin qt6-wayland python3-gi gir1.2-gtk-3.0)
# The end-to-end run on a headless GNOME Shell, which loads our extension. Its recommendations
# (a display manager, the settings app, ...) are a desktop the test does not need.
e2e_gnome=(gnome-shell)
# The format check and the static analysis (clang-tidy in the sanitizer build).
check=(clang-format clang-tidy git)
# The Windows build (scripts/build-windows.sh): the mingw-w64 cross compiler, Debian's host Qt
# tools (moc, rcc, uic), the Windows tests under Wine on a virtual X11 display.
windows=(cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
         binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools qt6-translations-l10n googletest python3
         zstd zip wine wine64 xvfb xdotool x11-utils fonts-ipafont-gothic fonts-dejavu-core dpkg-dev)
# The package test: validators of the desktop file and the metadata, and the .deb's dependencies.
package=(desktop-file-utils appstream dpkg-dev)

without_recommends=()
case "${1:-}" in
    build) wanted=("${build[@]}") ;;
    run)
        wanted=("${build[@]}" qt6-wayland)
        # The program drives the user's browser; without Chrome, Chromium stands in.
        [[ -x /opt/google/chrome/chrome ]] || wanted+=(chromium)
        ;;
    test)
        wanted=("${build[@]}" "${e2e[@]}" "${e2e_wayland[@]}" "${check[@]}" "${package[@]}" "${windows[@]}")
        without_recommends=("${e2e_gnome[@]}")
        ;;
    windows) wanted=("${windows[@]}") ;;
    # The program's own start and end are timed on a virtual X display.
    bench) wanted=("${build[@]}" xvfb) ;;
    *) echo "usage: $0 build|run|test|windows|bench" >&2; exit 2 ;;
esac

is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for package in "${wanted[@]}"; do
    is_installed "$package" || missing+=("$package")
done
missing_plain=()
for package in "${without_recommends[@]}"; do
    is_installed "$package" || missing_plain+=("$package")
done
[[ ${#missing[@]} -eq 0 && ${#missing_plain[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]} ${missing_plain[*]}. Run this command as root, or install them first." >&2
    exit 1
fi
echo "Installing: ${missing[*]} ${missing_plain[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=900 update -q
if [[ ${#missing[@]} -gt 0 ]]; then
    apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}"
fi
if [[ ${#missing_plain[@]} -gt 0 ]]; then
    apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing_plain[@]}"
fi
