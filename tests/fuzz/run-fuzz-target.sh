#!/usr/bin/env bash
# Runs one fuzz target: writes its seeds (made by the project's writers, with the inputs of faults found before),
# then fuzzes from them for the given number of seconds; libFuzzer runs every seed once before it mutates. Fails
# on any sanitizer report, crash, leak, input that takes over 30 s, or allocation beyond the memory limit; the
# input that failed is kept in <work folder>/artifacts.
#
#   run-fuzz-target.sh <target program> <work folder> <seconds>
#
# OXNEL_FUZZ_SECONDS replaces the seconds; OXNEL_FUZZ_CORPUS names a folder that keeps the corpus between runs
# (a fresh one in the work folder otherwise); OXNEL_FUZZ_SEED fixes libFuzzer's seed (a fresh one otherwise).
set -euo pipefail
target=$1
work=$2
seconds=${OXNEL_FUZZ_SECONDS:-$3}
corpus=${OXNEL_FUZZ_CORPUS:+$OXNEL_FUZZ_CORPUS/$(basename "$target")}
corpus=${corpus:-$work/corpus}

rm -rf "$work/seeds" "$work/artifacts" "$work/home" "$work/corpus"
mkdir -p "$work/seeds" "$work/artifacts" "$work/home/config" "$work/home/data" "$work/home/cache" "$corpus"

# The per-user folders of the readers (the product's log, the preset folders, the records file) stay in the run.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"
export XDG_DATA_DIRS="$work/home/data"
export TMPDIR="$work/home"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

"$target" --write-seeds="$work/seeds"

status=0
"$target" ${OXNEL_FUZZ_SEED:+-seed="$OXNEL_FUZZ_SEED"} -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$corpus" "$work/seeds" || status=$?

if [ "$status" -ne 0 ]; then
    echo "fuzz target $(basename "$target") failed (status $status); the input is in $work/artifacts:"
    ls -l "$work/artifacts"
fi
exit "$status"
