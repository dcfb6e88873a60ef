#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test: installs what is missing, checks that the sources keep the root
# .clang-format, builds twice (a normal build that treats warnings as errors, and one with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs CTest for each on a virtual X
# screen with a window manager and, beside it, a headless Wayland compositor; then builds the
# fuzz targets with clang and runs each for a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

# The formatting first: it fails in seconds, a build takes minutes. The build folders (build*
# at the root) hold generated code of Qt's and CMake's, which is not ours to format.
echo "Checking the formatting" >&2
find "$root" \( -path "$root/build*" -o -path "$root/.git" \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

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
# The fuzz targets, built with clang, each run for a few seconds from its seeds.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DKESTROW_FUZZ=ON -DKESTROW_WERROR=ON \
    >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs"
ctest --test-dir "$root/build/fuzz" --output-on-failure -j "$jobs"
echo "All tests passed."
