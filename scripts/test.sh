#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Tests that need a display run under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir="${OXNEL_BUILD_DIR:-build}"
jobs="${OXNEL_JOBS:-$(nproc)}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$jobs"

cd "$build_dir"
# -noreset: by default the server resets whenever its last client leaves, and a test process connecting during that
# reset finds its connection closed (it dies of SIGPIPE on its first write).
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --timeout 600 -j "$jobs"
