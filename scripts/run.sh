#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and the example
# module, and starts the instrument with it. When no module is stored in the
# preferences yet, the example module's library and resource file become the
# stored module (a module stored earlier stays). Arguments go to the
# application (a file to open).
#
# OXNEL_BUILD_DIR names the build folder (default: build). With
# OXNEL_RUN_SKIP_BUILD=1 nothing is installed or built: the build folder must
# hold a build already.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${OXNEL_BUILD_DIR:-build}"
build_type="${OXNEL_BUILD_TYPE:-RelWithDebInfo}"

if [ "${OXNEL_RUN_SKIP_BUILD:-0}" != "1" ]; then
    ./scripts/setup.sh
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
    cmake --build "$build_dir" --parallel "$(nproc)" \
        --target Oxnel_Standalone oxnel_example_module oxnel_module_locations
fi

"$build_dir/tools/oxnel-module-locations" \
    "$build_dir/modules/OxnelExample.so" "$build_dir/modules/OxnelExample.module"

exec "$build_dir/src/Oxnel_artefacts/$build_type/Standalone/Oxnel" "$@"
