#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmarks Kestrow side by side with mpv (and ffplay): builds a Release tree, makes the
# clips, starts a virtual X screen of its own with a window manager and runs bench.py on it.
# Results go to stdout and to build/bench/results.md. With --trace it runs trace.py instead:
# one start and one full-screen switch of Kestrow, with a timeline of its calls into libmpv.
# With --wayland it runs wayland.py: Kestrow's start to first frame on a headless weston beside
# the X screen (results in build/bench/wayland.md). With --paths it runs paths.py: the same clips
# with each render path (software, OpenGL, the program's choice; results in
# build/bench/paths.md).
# See bench/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/bench
build=$root/build/bench
runs=${RUNS:-5}
only=() # ONLY="TEXT ...": only the clips whose label contains one of the words
for text in ${ONLY:-}; do
    only+=(--only "$text")
done
mode=${1:-}
case $mode in
"" | --trace | --wayland | --paths) ;;
*)
    echo "usage: bench/run.sh [--trace | --wayland | --paths]" >&2
    exit 2
    ;;
esac

# On top of what the project needs: headers for the screen watcher and the trace library.
"$root/scripts/deps.sh" libx11-dev libxext-dev libxtst-dev libxcb1-dev

echo "Building Kestrow (Release) in $build" >&2
nice cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF >/dev/null
nice cmake --build "$build" -j 2 >/dev/null
nice g++ -std=c++20 -O2 -Wall -Wextra "$bench/xwatch.cpp" -o "$build/xwatch" -lX11 -lXext -lXtst
nice g++ -std=c++20 -O2 -Wall -Wextra -shared -fPIC "$bench/apitrace.cpp" \
    -o "$build/libapitrace.so" $(pkg-config --cflags mpv)
westonprobe=$build/tests/support/westonprobe/westonprobe.so
if [ "$mode" = --wayland ]; then
    # The tests' weston module, which lets the benchmark read weston's screen and windows:
    # the build's own target, left out of a build without tests unless asked for.
    nice cmake --build "$build" -j 2 --target kestrow_weston_probe >/dev/null
fi

# 30 s of a moving test pattern with a tone, made once; delete the folder to make them again.
# A clip of another length (an older benchmark's) is made again: mpv plays on through the
# full-screen switch, and the clip must outlast both 10 s measures with the switch between.
seconds=30
clips=$build/clips
mkdir -p "$clips"
clip() { # name, size, then the codec arguments
    local name=$1 size=$2 made
    shift 2
    if [ -s "$clips/$name" ]; then
        made=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$clips/$name" || true)
        [ "$(printf '%.0f' "${made:-0}" 2>/dev/null)" = "$seconds" ] && return 0
    fi
    echo "Making $name" >&2
    nice ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=$size:rate=25:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
        "$@" "$clips/$name.tmp.flv"
    mv "$clips/$name.tmp.flv" "$clips/$name"
}
clip sorenson_360p.flv 640x360 -c:v flv1 -q:v 3 -c:a libmp3lame -b:a 96k
clip h264_720p.flv 1280x720 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k
if [ "$mode" != --wayland ]; then # which needs only the two smaller ones
    clip h264_1080p.flv 1920x1080 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k
fi

# A sound server of our own, as a desktop has one: PulseAudio playing into a sink that goes
# nowhere, in a folder of its own, stopped by its process id when the script ends. Every
# program finds it through PULSE_SERVER and opens its default audio output on it.
pulse=$(mktemp -d "${TMPDIR:-/tmp}/kestrow-bench-pulse.XXXXXX")
env HOME="$pulse" XDG_RUNTIME_DIR="$pulse" PULSE_RUNTIME_PATH="$pulse" \
    nice pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
    --load=module-null-sink --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" &
pulse_pid=$!
trap 'kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; rm -rf "$pulse"' EXIT
for _ in $(seq 100); do
    [ -S "$pulse/native" ] && break
    kill -0 "$pulse_pid" 2>/dev/null || { echo "the sound server did not start" >&2; exit 1; }
    sleep 0.05
done
[ -S "$pulse/native" ] || { echo "the sound server did not start" >&2; exit 1; }
export PULSE_SERVER=unix:$pulse/native

# A display of our own with a common monitor's screen, counted down from :9 so as not to take
# the ones the test runs count up to (with-display.sh keeps below :10, where mpv turns shared
# memory off).
export KESTROW_SCREEN=1920x1080 KESTROW_DISPLAYS="9 8 7 6 5 4 3"
if [ "$mode" = --wayland ]; then
    KESTROW_WESTON_MODULE=$westonprobe nice "$root/scripts/with-display.sh" \
        python3 -B "$bench/wayland.py" --tree "$build/kestrow" --clips "$clips" \
        --xwatch "$build/xwatch" --runs "$runs" --out "$build/wayland.md"
elif [ "$mode" = --paths ]; then
    nice "$root/scripts/with-display.sh" python3 -B "$bench/paths.py" --tree "$build/kestrow" \
        --clips "$clips" --xwatch "$build/xwatch" --runs "${RUNS:-3}" "${only[@]}" \
        --out "$build/paths.md"
elif [ "$mode" = --trace ]; then
    nice "$root/scripts/with-display.sh" python3 -B "$bench/trace.py" --tree "$build/kestrow" \
        --clip "$clips/h264_720p.flv" --xwatch "$build/xwatch" --preload "$build/libapitrace.so"
else
    nice "$root/scripts/with-display.sh" python3 -B "$bench/bench.py" --tree "$build/kestrow" \
        --clips "$clips" --xwatch "$build/xwatch" --runs "$runs" "${only[@]}" \
        --out "$build/results.md"
fi
