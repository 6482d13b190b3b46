#!/usr/bin/env bash
# Installs what is missing, then runs every check: the format check, a build with warnings as
# errors and its unit and window tests, the same tests in an AddressSanitizer +
# UndefinedBehaviorSanitizer build that also runs clang-tidy on every source, the end-to-end tests
# with a real browser on X11 and on headless Wayland compositors (which need root to create their
# test users), the package test, and the Windows build with its tests under Wine.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR=${BUILD_DIR:-build}
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
WIN_BUILD_DIR=${WIN_BUILD_DIR:-build-windows}
scripts/deps.sh test || exit 1

status=0
scripts/check-format.sh || status=1
BUILD_DIR=$BUILD_DIR WARNINGS_AS_ERRORS=ON scripts/build.sh || exit 1
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)") || status=1

# Root reads and writes every file, so the checks of file rights run again as an ordinary user.
if [[ $(id -u) -eq 0 ]] && ! runuser -u nobody -- test -x "$BUILD_DIR/tests/unit/storage_tests"; then
    echo "== file-rights tests skipped: the user nobody cannot reach $BUILD_DIR"
elif [[ $(id -u) -eq 0 ]]; then
    echo "== file-rights tests as the user nobody"
    for test in tests/unit/storage_tests tests/gui/MainWindowTest tests/gui/EntryEditorTest; do
        runuser -u nobody -- env HOME=/tmp QT_QPA_PLATFORM=offscreen "$BUILD_DIR/$test" >"/tmp/nobody-${test##*/}.log" 2>&1 \
            && echo "passed: $test" || { cat "/tmp/nobody-${test##*/}.log"; echo "failed: $test"; status=1; }
    done
fi

# clang-tidy runs beside the compiler in this build, so it needs no build of its own; a finding
# fails the build (the checks are in .clang-tidy).
echo "== clang-tidy, and the unit and window tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize_start=$SECONDS
if BUILD_DIR=$SANITIZE_BUILD_DIR BUILD_TYPE=Debug WARNINGS_AS_ERRORS=ON SANITIZE=ON ENABLE_CLANG_TIDY=ON \
    scripts/build.sh; then
    (cd "$SANITIZE_BUILD_DIR" && ctest --output-on-failure -j "$(nproc)") || status=1
else
    status=1
fi
echo "== clang-tidy and sanitizer stage took $((SECONDS - sanitize_start)) s"

tests/e2e/run.sh "$BUILD_DIR" || status=1
tests/e2e/second_start.sh "$BUILD_DIR" || status=1
# Bounded: a compositor that hangs must not hold up the rest of the run.
timeout 600 tests/e2e/wayland/sway.sh "$BUILD_DIR" || status=1
timeout 600 tests/e2e/wayland/kwin.sh "$BUILD_DIR" || status=1
timeout 600 tests/e2e/wayland/gnome.sh "$BUILD_DIR" || status=1
tests/package/run.sh "$BUILD_DIR" || status=1

# The Windows program: cross-built with its tests, which run under Wine (unit, window, end to end).
echo "== Windows build and its tests under Wine"
windows_start=$SECONDS
if WIN_BUILD_DIR=$WIN_BUILD_DIR scripts/build-windows.sh; then
    timeout 1800 tests/windows/run-tests.sh "$WIN_BUILD_DIR" || status=1
else
    status=1
fi
echo "== Windows stage took $((SECONDS - windows_start)) s"
exit $status
