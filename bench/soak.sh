#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: Kestrow plays a long clip (an hour, 320x240) on a virtual X screen of its own, first
# through many full-screen switches, then on, while its memory, descriptors and threads are
# sampled. Not a test; bench/README.md has the latest result.
#     bash bench/soak.sh [minutes] [switches] [loop]    (60, 300 and no loop when not said)
# With loop, a number of seconds, the clip lasts that long and is played again at each end.
# TREE=dir uses a runnable tree already built instead of building build/bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
minutes=${1:-60}
switches=${2:-300}
loop=${3:-0}
"$root/scripts/deps.sh"
tree=${TREE:-}
if [ -z "$tree" ]; then
    nice cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF >/dev/null
    nice cmake --build "$build" -j 2 >/dev/null
    tree=$build/kestrow
fi
length=3660
clip=$build/clips/soak_240p.flv
if [ "$loop" != 0 ]; then
    length=$loop
    clip=$build/clips/soak_240p_${loop}s.flv
fi
mkdir -p "$build/clips"
if [ ! -s "$clip" ]; then
    echo "Making $clip" >&2
    nice ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=320x240:rate=25:duration=$length" \
        -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=$length" \
        -c:v flv1 -q:v 5 -c:a libmp3lame -b:a 48k "$clip.tmp.flv"
    mv "$clip.tmp.flv" "$clip"
fi
export KESTROW_SCREEN=1280x800 KESTROW_DISPLAYS="9 8 7 6 5 4 3"
nice "$root/scripts/with-display.sh" python3 -B "$root/bench/soak.py" --tree "$tree" \
    --clip "$clip" --minutes "$minutes" --switches "$switches" --loop "$loop" --out "$build/soak.md"
