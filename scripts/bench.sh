#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures. TICK_SECONDS shortens the tick run,
# LARGE_MB the large schedule file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh build
scripts/build.sh
"${BUILD_DIR:-build}/bench/bench_schedule_file"
"${BUILD_DIR:-build}/bench/bench_large_schedule" "${LARGE_MB:-200}"
"${BUILD_DIR:-build}/bench/bench_startup"
"${BUILD_DIR:-build}/bench/bench_tick_lateness" "${TICK_SECONDS:-60}"
