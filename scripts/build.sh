#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR; BUILD_TYPE, WARNINGS_AS_ERRORS=ON
# and SANITIZE=ON choose the kind of build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DWARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-OFF}" -DSANITIZE="${SANITIZE:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
