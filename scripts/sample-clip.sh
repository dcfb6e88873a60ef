#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the path of the sample clip, a 20-second movie with sound made in the release build's
# folder on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clip=$root/build/release/sample.flv
if [ ! -s "$clip" ]; then
    mkdir -p "$(dirname "$clip")"
    # Made beside and moved into place, so that an interrupted run leaves no half clip.
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=640x360:rate=25:duration=20" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip.tmp.flv"
    mv "$clip.tmp.flv" "$clip"
fi
echo "$clip"
