#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR; BUILD_TYPE, WARNINGS_AS_ERRORS=ON,
# SANITIZE=ON and ENABLE_CLANG_TIDY=ON choose the kind of build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DWARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-OFF}" -DSANITIZE="${SANITIZE:-OFF}" \
    -DENABLE_CLANG_TIDY="${ENABLE_CLANG_TIDY:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
