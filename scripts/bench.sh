#!/usr/bin/env bash
# Installs what is missing, builds the benchmark programs in Release and runs them.
# Extra arguments go to the benchmark programs (for example --benchmark_filter=factor).
# OXNEL_BENCH_CPU pins the runs to one processor (taskset), OXNEL_BENCH_REPETITIONS sets the repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir="${OXNEL_BENCH_BUILD_DIR:-build-release}"
jobs="${OXNEL_JOBS:-$(nproc)}"
repetitions="${OXNEL_BENCH_REPETITIONS:-7}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$jobs" --target oxnel_bench oxnel_control_bench oxnel_preset_lists_bench oxnel_mpe_bench

pin=()
if [ -n "${OXNEL_BENCH_CPU:-}" ]; then pin=(taskset -c "$OXNEL_BENCH_CPU"); fi

# The programs create instances with a user interface: they need a display, a virtual one when there is none.
display=()
if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"); fi

# The bridge benchmark runs last: its summary of ratios ends the output.
for program in oxnel_preset_lists_bench oxnel_control_bench oxnel_mpe_bench oxnel_bench; do
  "${display[@]}" "${pin[@]}" "$build_dir/tests/$program" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true "$@"
done
