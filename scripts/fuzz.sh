#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) and runs each of them for longer than the test run does, four at a time,
# keeping what they find in build/fuzz-corpus/ between runs.
#
#   ./scripts/fuzz.sh [seconds per target (600)] [names of targets (all)]
#
# A failing target leaves its input in build/fuzz/long-runs/<name>/artifacts/ and makes the command fail.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

seconds="${1:-600}"
shift || true
build_dir="${OXNEL_BUILD_DIR:-build}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --target oxnel_fuzz --parallel "${OXNEL_JOBS:-4}"

targets=()
if [ $# -gt 0 ]; then
    for name in "$@"; do targets+=("$build_dir/fuzz/oxnel_fuzz_$name"); done
else
    targets=("$build_dir"/fuzz/oxnel_fuzz_*)
fi

mkdir -p "$build_dir/fuzz-corpus" "$build_dir/fuzz/long-runs"
export OXNEL_FUZZ_CORPUS="$PWD/$build_dir/fuzz-corpus"
printf '%s\n' "${targets[@]}" | xargs -P "${OXNEL_FUZZ_JOBS:-4}" -I{} sh -c \
    'tests/fuzz/run-fuzz-target.sh "$1" "$2/$(basename "$1" | sed s/^oxnel_fuzz_//)" "$3" > "$2/$(basename "$1").log" 2>&1 \
     && echo "passed: $1" || { echo "FAILED: $1 (log: $2/$(basename "$1").log)"; exit 1; }' \
    sh {} "$PWD/$build_dir/fuzz/long-runs" "$seconds"
