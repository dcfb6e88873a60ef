#!/usr/bin/env bash
# Builds Kestrow and plays the file named, or a sample clip made on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/release-build.sh")

clip=${1:-}
if [ -z "$clip" ]; then
    clip=$build/sample.flv
    if [ ! -s "$clip" ]; then
        # Made beside and moved into place, so that an interrupted run leaves no half clip.
        ffmpeg -nostdin -hide_banner -loglevel error -y \
            -f lavfi -i "testsrc2=size=640x360:rate=25:duration=20" \
            -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
            -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip.tmp.flv"
        mv "$clip.tmp.flv" "$clip"
    fi
fi
exec "$build/kestrow/kestrow" "$clip"
