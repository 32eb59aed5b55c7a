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
rm -rf "$scratch_dir/build"
echo "Configured with: $*"
