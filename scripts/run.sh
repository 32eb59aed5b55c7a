#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and the example
# module, and starts the instrument with it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir="${OXNEL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)" --target Oxnel_Standalone

exec "$build_dir/src/Oxnel_artefacts/RelWithDebInfo/Standalone/Oxnel" "$@"
