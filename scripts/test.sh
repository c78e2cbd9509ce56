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
"$top/scripts/install-deps.sh"
jobs=${JOBS:-$(nproc)} # JOBS=n for a shared machine
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local dir=$1; shift
    # Configure output stays visible: its warnings matter.
    cmake -S "$top" -B "$dir" -G Ninja -DVELMORA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600)
}

if [[ $full -eq 1 ]]; then
    "$top/scripts/check-format.sh"
fi

run_suite "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [[ $full -eq 1 ]]; then
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$top/.ci/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_NO_PCH=OFF
    "$top/scripts/fuzz.sh"
fi
