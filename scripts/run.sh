#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and the example
# module, and starts the instrument with it. When no module is stored in the
# preferences yet, the example module's library and resource file become the
# stored module (a module stored earlier stays). Arguments go to the
# application (a file to open).
#
# With --cables as the first argument it builds and starts the cables test
# build instead: every deliverable with the cables switch on, in a build folder
# of its own (default: build-cables). That build is for testing only and is
# never shipped.
#
# OXNEL_BUILD_DIR names the build folder (default: build). With
# OXNEL_RUN_SKIP_BUILD=1 nothing is installed or built: the build folder must
# hold a build already.
set -euo pipefail
cd "$(dirname "$0")/.."

cables=OFF
if [ "${1:-}" = "--cables" ]; then
    cables=ON
    shift
fi

if [ "$cables" = "ON" ]; then
    build_dir="${OXNEL_BUILD_DIR:-build-cables}"
else
    build_dir="${OXNEL_BUILD_DIR:-build}"
fi
build_type="${OXNEL_BUILD_TYPE:-RelWithDebInfo}"

if [ "${OXNEL_RUN_SKIP_BUILD:-0}" != "1" ]; then
    ./scripts/setup.sh
    if [ "$cables" = "ON" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DOXNEL_CABLES_TEST_BUILD=ON \
            -DOXNEL_BUILD_TESTS=OFF
    else
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
    fi
    cmake --build "$build_dir" --parallel "$(nproc)" \
        --target Oxnel_Standalone oxnel_example_module oxnel_module_locations
fi

"$build_dir/tools/oxnel-module-locations" \
    "$build_dir/modules/OxnelExample.so" "$build_dir/modules/OxnelExample.module"

exec "$build_dir/src/Oxnel_artefacts/$build_type/Standalone/Oxnel" "$@"
