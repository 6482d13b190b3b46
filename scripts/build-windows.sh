#!/usr/bin/env bash
# Builds the Windows program on Debian 12: FanRoomPoster.exe (64-bit, one file that needs only
# Windows' own DLLs) and a zip with it, the licence and a short read-me, plus the unit and
# window tests as .exe files for Wine (tests/windows/run-tests.sh runs them).
#
#   bash scripts/build-windows.sh            (as root when packages are missing)
#
# Qt for Windows is a static build of Debian's own qt6-base source made with mingw-w64. The
# cached build in ../shared/windows-qt/ beside the repository is unpacked when it is there;
# without it Qt is built from source (about 46 minutes on two cores) and kept in the build
# folder for the next run. WIN_BUILD_DIR (default build-windows) and BUILD_TESTING=OFF choose
# otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
REPO=$(pwd)
BUILD_DIR=${WIN_BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
QT_CACHE=$REPO/../shared/windows-qt/qt6-mingw-6.4.2-static.tar.zst
QT_DIR=$BUILD_DIR/qt6-mingw
GTEST_DIR=$BUILD_DIR/googletest
TOOLCHAIN=$REPO/cmake/mingw-w64-x86_64.cmake
JOBS=${JOBS:-2}

log() { printf 'build-windows: %s\n' "$*"; }

scripts/deps.sh windows

# ---- Qt for Windows ----
build_qt_from_source() {
    log "no cached Qt for Windows: building qtbase from Debian's source (this takes long)"
    local src=$BUILD_DIR/qt-source
    rm -rf "$src" && mkdir -p "$src"
    # apt-get source needs a deb-src entry for the machine's own suite.
    if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        local suite
        suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
        echo "deb-src http://deb.debian.org/debian $suite main" >/etc/apt/sources.list.d/fanroom-deb-src.list
        apt-get -o DPkg::Lock::Timeout=900 update -q
    fi
    (cd "$src" && apt-get source -q qt6-base)
    local qtbase
    qtbase=$(find "$src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # Two guards Qt 6.4.2 lacks when OpenGL and Direct2D are off on Windows.
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$qtbase/src/plugins/platforms/windows/qwindowswindow.cpp"
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
        "$qtbase/src/plugins/platforms/windows/qwindowsintegration.cpp"
    cmake -S "$qtbase" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$QT_DIR" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=OFF \
        -DFEATURE_static_runtime=ON -DFEATURE_optimize_size=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_pkg_config=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF \
        -DFEATURE_fontconfig=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_androiddeployqt=OFF \
        -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
    cmake --build "$src/build" -j "$JOBS"
    cmake --install "$src/build"
    rm -rf "$src"
}

if [[ ! -f $QT_DIR/lib/cmake/Qt6/qt.toolchain.cmake ]]; then
    if [[ -f $QT_CACHE ]]; then
        log "unpacking the cached Qt for Windows from $QT_CACHE"
        tar --zstd -xf "$QT_CACHE" -C "$BUILD_DIR"
    else
        build_qt_from_source
    fi
fi

# ---- GoogleTest, built with the same compiler ----
if [[ ${BUILD_TESTING:-ON} == ON && ! -d $GTEST_DIR/lib/cmake/GTest ]]; then
    log "building GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$BUILD_DIR/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$GTEST_DIR" -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$BUILD_DIR/googletest-build" -j "$JOBS"
    cmake --install "$BUILD_DIR/googletest-build" >/dev/null
    rm -rf "$BUILD_DIR/googletest-build"
fi

# ---- the program and its tests ----
log "building the program"
"$QT_DIR/bin/qt-cmake" -S . -B "$BUILD_DIR/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN" -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING="${BUILD_TESTING:-ON}" \
    -DGTest_DIR="$GTEST_DIR/lib/cmake/GTest" >/dev/null
cmake --build "$BUILD_DIR/build" -j "$JOBS"

# ---- what a Windows user gets ----
VERSION=$(sed -n 's/^project(FanRoomPoster VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cp "$BUILD_DIR/build/app/FanRoomPoster.exe" "$BUILD_DIR/FanRoomPoster.exe"
PACKAGE=$BUILD_DIR/package/FanRoomPoster
rm -rf "$BUILD_DIR/package" && mkdir -p "$PACKAGE"
cp "$BUILD_DIR/FanRoomPoster.exe" "$PACKAGE/"
sed 's/$/\r/' LICENSE >"$PACKAGE/LICENSE.txt"
# Notepad reads UTF-8 with its byte-order mark on every Windows version.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' platform/windows/README-ja.txt; } >"$PACKAGE/README-ja.txt"
ZIP=$BUILD_DIR/FanRoomPoster-$VERSION-windows-x64.zip
rm -f "$ZIP"
(cd "$BUILD_DIR/package" && zip -q -X -r "$ZIP" FanRoomPoster)
log "made $BUILD_DIR/FanRoomPoster.exe ($(stat -c %s "$BUILD_DIR/FanRoomPoster.exe") bytes) and $ZIP"
