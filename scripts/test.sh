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
    times+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}
report_times() {
    [[ ${#times[@]} -eq 0 ]] && return
    echo "Stage times (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)):"
    printf '  %s\n' "${times[@]}"
}
trap report_times EXIT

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

if [[ $full -eq 1 ]]; then
    stage format "$top/scripts/check-format.sh"
fi

stage build configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage tests run_tests "$top/build"

if [[ $full -eq 1 ]]; then
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$top/.ci/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    stage asan-build configure_and_build "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
    stage asan-tests run_tests "$top/build-asan"
    stage fuzz "$top/scripts/fuzz.sh"
fi
