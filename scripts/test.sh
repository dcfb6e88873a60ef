#!/usr/bin/env bash
# Runs every test: installs what is missing, builds twice (a normal build that treats
# warnings as errors, and one with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# CTest for each on a virtual X screen with a window manager and, beside it, a headless
# Wayland compositor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

jobs=$(nproc)
run_suite() { # build dir, cmake options...
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DKESTROW_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    KESTROW_WESTON_MODULE=$dir/tests/support/westonprobe/westonprobe.so \
        "$root/scripts/with-display.sh" \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite "$root/build/test"
run_suite "$root/build/test-sanitize" -DKESTROW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "All tests passed."
