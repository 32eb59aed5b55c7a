#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and the example
# module, and starts the instrument with it. When no module is stored in the
# preferences yet, the example module's library and resource file become the
# stored module (a module stored earlier stays). Arguments go to the
# application (a file to open; a name without its folder is looked for in the
# folder the command was started in).
#
# With --cables as the first argument it builds and starts the cables test
# build instead: every deliverable with the cables switch on, in a build folder
# of its own (default: build-cables). That build is for testing only and is
# never shipped.
#
# CMake's configure step runs only for a build folder that has no configuration
# yet (or one of another build type, or without the cables switch where it is
# wanted); the build then brings everything up to date, configuring again
# itself when a CMake file changed. The steps' output goes to run-configure.log
# and run-build.log in the build folder: only their progress is printed, and
# the end of the log when a step fails.
#
# OXNEL_BUILD_DIR names the build folder (default: build). With
# OXNEL_RUN_SKIP_BUILD=1 nothing is installed or built: the build folder must
# hold a build already.
set -euo pipefail
# The application starts in the caller's folder, so that a file named without its folder is the caller's.
start_dir="$PWD"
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

# Whether the build folder needs CMake's configure step: it has no finished configuration yet, or one made for
# another build type or (for the cables test build) without the cables switch. A configured folder is configured
# again by the build itself when a CMake file changed.
needs_configure() {
    local cache="$build_dir/CMakeCache.txt"
    [ -f "$cache" ] && [ -f "$build_dir/build.ninja" ] || return 0
    grep -qx "CMAKE_BUILD_TYPE:STRING=$build_type" "$cache" || return 0
    if [ "$cables" = "ON" ]; then
        grep -qx "OXNEL_CABLES_TEST_BUILD:BOOL=ON" "$cache" || return 0
    fi
    return 1
}

# Runs a step with its whole output in a log file, printing only its progress; a failure prints the log's end.
run_logged() {
    local what="$1" log="$2"
    shift 2
    if ! "$@" 2>&1 | tee "$log" | awk '
        match($0, /^\[[0-9]+\/[0-9]+\]/) {
            split(substr($0, 2, RLENGTH - 2), step, "/")
            if (step[2] > 20 && int(10 * step[1] / step[2]) > shown) {
                shown = int(10 * step[1] / step[2])
                printf "  %d of %d steps\n", step[1], step[2]
                fflush()
            }
        }'; then
        echo "$what failed; the end of its output (all of it in $log):" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

if [ "${OXNEL_RUN_SKIP_BUILD:-0}" != "1" ]; then
    ./scripts/setup.sh
    mkdir -p "$build_dir"
    if needs_configure; then
        echo "Configuring the build in $build_dir"
        configure=(cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type")
        if [ "$cables" = "ON" ]; then
            configure+=(-DOXNEL_CABLES_TEST_BUILD=ON -DOXNEL_BUILD_TESTS=OFF)
        fi
        run_logged "Configuring" "$build_dir/run-configure.log" "${configure[@]}"
    fi
    echo "Building in $build_dir"
    run_logged "The build" "$build_dir/run-build.log" \
        cmake --build "$build_dir" --parallel "$(nproc)" \
        --target Oxnel_Standalone oxnel_example_module oxnel_module_locations
fi

"$build_dir/tools/oxnel-module-locations" \
    "$build_dir/modules/OxnelExample.so" "$build_dir/modules/OxnelExample.module"

app="$(cd "$build_dir" && pwd)/src/Oxnel_artefacts/$build_type/Standalone/Oxnel"
cd "$start_dir"
exec "$app" "$@"
