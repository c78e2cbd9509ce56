#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With CI set it also
# checks formatting and runs every test again under ASan and UBSan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local dir=$1; shift
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600)
}

if [[ -n "${CI:-}" ]]; then
    "$top/scripts/check-format.sh"
fi

run_suite "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [[ -n "${CI:-}" ]]; then
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$top/.ci/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_NO_PCH=OFF
    "$top/scripts/fuzz.sh"
fi
