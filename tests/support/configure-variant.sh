#!/usr/bin/env bash
# Configures the project afresh in a scratch folder with the options given, as a packager or the cables test build
# does (configure only, nothing is built). Fails with CMake's output when the configure step fails.
# Usage: configure-variant.sh SOURCE_DIR SCRATCH_DIR [CMAKE_OPTION ...]
set -euo pipefail
source_dir="$1"
scratch_dir="$2"
shift 2

rm -rf "$scratch_dir"
mkdir -p "$scratch_dir"
log="$scratch_dir/configure.log"
if ! cmake -S "$source_dir" -B "$scratch_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
    echo "Configuring with $* failed:" >&2
    cat "$log" >&2
    exit 1
fi
# A configure that only warned about its own set-up is still a fault: a packager's log must be clean.
if grep -q "CMake Warning\|CMake Error\|CMake Deprecation Warning" "$log"; then
    echo "Configuring with $* printed warnings:" >&2
    cat "$log" >&2
    exit 1
fi
# Each option must have reached the configuration as given, and a switch must be one: an option split apart or glued
# to another configures another build than the one this test is named after.
for option in "$@"; do
    if [[ ! "$option" =~ ^-D([A-Za-z0-9_]+)=(.*)$ ]]; then
        echo "Not a cache option: $option" >&2
        exit 1
    fi
    name="${BASH_REMATCH[1]}"
    value="${BASH_REMATCH[2]}"
    entry="$(grep -m1 "^$name:[A-Z]*=" "$scratch_dir/build/CMakeCache.txt" || true)"
    if [ "${entry#*=}" != "$value" ]; then
        echo "Configuring with $* did not set $name to $value: ${entry:-$name is not in the cache}" >&2
        exit 1
    fi
    if [[ "$entry" == "$name:BOOL="* && ! "$value" =~ ^(ON|OFF)$ ]]; then
        echo "The switch $name was given \"$value\", not ON or OFF" >&2
        exit 1
    fi
done
rm -rf "$scratch_dir/build"
echo "Configured with: $*"
