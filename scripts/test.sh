#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and window tests through ctest,
# then the end-to-end test with a real browser (which needs root to create its test user).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/deps.sh test || exit 1
BUILD_DIR=$BUILD_DIR scripts/build.sh || exit 1

status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)") || status=1
tests/e2e/run.sh "$BUILD_DIR" || status=1
exit $status
