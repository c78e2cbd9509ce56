#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (coverage, ASan, UBSan) in
# their own build directory and runs each for FUZZ_SECONDS seconds (30 unless
# set), starting from the seeds in fuzz/seeds/<target> and the test fixtures
# named in fuzz/seeds/<target>.list. The targets run side by side, up to
# FUZZ_PARALLEL at once (as many as there are processors unless set), each for
# its whole time. Fails on a crash, a leak, an input that runs longer than
# FUZZ_TIMEOUT seconds (10) or takes more than 2 GB. FUZZ_TARGETS limits the
# run to some targets; a finding is kept in build-fuzz/artifacts and each
# target's output in build-fuzz/logs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
timeout=${FUZZ_TIMEOUT:-10}
jobs=${FUZZ_JOBS:-$(nproc)}
parallel=${FUZZ_PARALLEL:-$(nproc)}

targets=${FUZZ_TARGETS:-$(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The debug log would print a line for every odd input.
export QT_LOGGING_RULES="velmora.debuglog=false"
mkdir -p "$build/artifacts"
rm -rf "$build/logs"
mkdir -p "$build/logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target from its seeds; its output goes to logs/<target>.log and its
# exit status to <work>/<target>.status.
fuzz_one() {
    local target=$1
    local corpus="$work/$target"
    mkdir -p "$corpus"
    if [[ -d "$top/fuzz/seeds/$target" ]]; then
        cp "$top/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
    fi
    if [[ -f "$top/fuzz/seeds/$target.list" ]]; then
        while read -r pattern; do
            [[ -z "$pattern" || "$pattern" == \#* ]] && continue
            for fixture in $top/$pattern; do
                [[ -f "$fixture" ]] && cp "$fixture" "$corpus/$(echo "$fixture" | md5sum | cut -c1-12)"
            done
        done < "$top/fuzz/seeds/$target.list"
    fi
    local status=0
    {
        echo "== $target: $(ls "$corpus" | wc -l) seeds, ${seconds}s"
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
            -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus"
    } > "$build/logs/$target.log" 2>&1 || status=$?
    echo "$status" > "$work/$target.status"
}

running=0
for target in $targets; do
    if [[ $running -ge $parallel ]]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait || true

failed=()
for target in $targets; do
    status=$(cat "$work/$target.status" 2>/dev/null || echo missing)
    if [[ "$status" == 0 ]]; then
        echo "== $target: $(grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" | awk '{print $2}') runs, no finding"
    else
        failed+=("$target")
        cat "$build/logs/$target.log"
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts, output in $build/logs)" >&2
    exit 1
fi
