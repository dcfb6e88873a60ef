#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds Kestrow for release in build/release, the tree that
# run.sh plays from and package.sh packs. Prints the build folder; the build's own output
# goes to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=$root/build/release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
echo "$build"
