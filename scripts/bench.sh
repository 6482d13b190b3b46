#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures. TICK_SECONDS shortens the tick run,
# LARGE_MB the large schedule file, PROGRAM_ENTRIES the schedule the real program starts and ends
# with.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh bench
scripts/build.sh
"${BUILD_DIR:-build}/bench/bench_schedule_file"
"${BUILD_DIR:-build}/bench/bench_large_schedule" "${LARGE_MB:-200}"
"${BUILD_DIR:-build}/bench/bench_startup"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${BUILD_DIR:-build}/bench/bench_program_schedule" "${PROGRAM_ENTRIES:-100000}"
"${BUILD_DIR:-build}/bench/bench_tick_lateness" "${TICK_SECONDS:-60}"
