#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh run
scripts/build.sh
exec "${BUILD_DIR:-build}/app/FanRoomPoster"
