#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: Kestrow plays a long clip (an hour, 320x240) on a virtual X screen of its own, first
# through many full-screen switches, then on, while its memory, descriptors and threads are
# sampled. Not a test; bench/README.md has the latest result.
#     bash bench/soak.sh [minutes] [switches]     (60 and 300 when not said)
# TREE=dir uses a runnable tree already built instead of building build/bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
minutes=${1:-60}
switches=${2:-300}
"$root/scripts/deps.sh"
tree=${TREE:-}
if [ -z "$tree" ]; then
    nice cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF >/dev/null
    nice cmake --build "$build" -j 2 >/dev/null
    tree=$build/kestrow
fi
clip=$build/clips/soak_240p.flv
mkdir -p "$build/clips"
if [ ! -s "$clip" ]; then
    echo "Making $clip" >&2
    nice ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=320x240:rate=25:duration=3660" \
        -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=3660" \
        -c:v flv1 -q:v 5 -c:a libmp3lame -b:a 48k "$clip.tmp.flv"
    mv "$clip.tmp.flv" "$clip"
fi
export KESTROW_SCREEN=1280x800 KESTROW_DISPLAYS="9 8 7 6 5 4 3"
nice "$root/scripts/with-display.sh" python3 -B "$root/bench/soak.py" --tree "$tree" \
    --clip "$clip" --minutes "$minutes" --switches "$switches" --out "$build/soak.md"
