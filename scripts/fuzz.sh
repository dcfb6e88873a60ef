#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for as long as asked (seconds each; 60 when not said), one after
# another, in a build tree of its own made with clang (build/fuzz). What a target finds new is
# kept in build/fuzz/corpus/<target> and builds on the seeds in tests/fuzz/corpus; a failing
# input is written to build/fuzz/findings/ and the script ends with status 1. An input is
# a finding when it takes over 60 s: on a busy machine (the script runs under nice) 10 s can
# pass without the target getting a turn.
#     bash scripts/fuzz.sh [seconds] [target...]      e.g. bash scripts/fuzz.sh 600 playerurl
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(playermovie playerurl classregistry controlbar)
"$root/scripts/deps.sh"

build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKESTROW_FUZZ=ON -DKESTROW_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
mkdir -p "$build/findings"
failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    log=$build/findings/$target.log
    if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$corpus" "$root/tests/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        grep -E '^Done|stat::number_of_executed_units|cov:' "$log" | tail -3
    else
        failed+=("$target")
        grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" || tail -20 "$log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs and logs in $build/findings)"
    exit 1
fi
echo "No findings."
