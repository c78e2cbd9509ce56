#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
#
#   scripts/test.sh          the build and the tests
#   scripts/test.sh --full   also the format check and every test again under
#                            ASan and UBSan (what .ci/run runs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
full=0
for arg in "$@"; do
    case "$arg" in
    --full) full=1 ;;
    *) echo "usage: $0 [--full]" >&2; exit 2 ;;
    esac
done
# How long each stage took, printed at the end (also after a failure).
times=()
stage() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    times+=("$(printf '%-12s %4d s' "$name" $((SECONDS - start)))")
}
# A stage that runs beside the next ones, its output kept in a log until
# finish prints it. The tests wait on conditions, never on time, so a build
# beside them does not change what they find.
declare -A bg_pid bg_log
background() {
    local name=$1 log=$2
    shift 2
    (
        start=$SECONDS
        status=0
        "$@" > "$log" 2>&1 || status=$?
        echo $((SECONDS - start)) > "$log.seconds"
        exit $status
    ) &
    bg_pid[$name]=$!
    bg_log[$name]=$log
}
finish() {
    local name=$1 status=0
    wait "${bg_pid[$name]}" || status=$?
    unset "bg_pid[$name]"
    echo "== $name"
    cat "${bg_log[$name]}"
    times+=("$(printf '%-12s %4d s (beside the others)' "$name" "$(cat "${bg_log[$name]}.seconds")")")
    return $status
}
at_exit() {
    # A stage still running beside a failed one ends first.
    [[ ${#bg_pid[@]} -gt 0 ]] && wait "${bg_pid[@]}" 2>/dev/null
    [[ ${#times[@]} -eq 0 ]] && return
    echo "Stage times (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)):"
    printf '  %s\n' "${times[@]}"
}
trap at_exit EXIT

stage deps "$top/scripts/install-deps.sh"
jobs=${JOBS:-$(nproc)} # JOBS=n for a shared machine
export QT_QPA_PLATFORM=offscreen

configure_and_build() {
    local dir=$1; shift
    # Configure output stays visible: its warnings matter.
    cmake -S "$top" -B "$dir" -G Ninja -DVELMORA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
}
run_tests() {
    (cd "$1" && ctest -j "$jobs" --output-on-failure --timeout 600)
}

if [[ $full -eq 0 ]]; then
    stage build configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    stage tests run_tests "$top/build"
    exit 0
fi

stage format "$top/scripts/check-format.sh"
stage build configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
background tests "$top/build/ctest.log" run_tests "$top/build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$top/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage asan-build configure_and_build "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
background fuzz "$top/build/fuzz.log" "$top/scripts/fuzz.sh"
stage asan-tests run_tests "$top/build-asan"
finish tests
finish fuzz
