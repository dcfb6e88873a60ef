#!/usr/bin/env bash
# Benchmarks Kestrow side by side with mpv (and ffplay): builds a Release tree, makes the
# clips, starts a virtual X screen of its own with a window manager and runs bench.py on it.
# Results go to stdout and to build/bench/results.md. With --trace it runs trace.py instead:
# one start and one full-screen switch of Kestrow, with a timeline of its calls into libmpv.
# See bench/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/bench
build=$root/build/bench
runs=${RUNS:-5}
mode=${1:-}
case $mode in
"" | --trace) ;;
*)
    echo "usage: bench/run.sh [--trace]" >&2
    exit 2
    ;;
esac

"$root/scripts/deps.sh"
# What the benchmark alone needs on top: headers for its screen watcher and trace library.
missing=()
for p in libx11-dev libxext-dev libxtst-dev libxcb1-dev python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

echo "Building Kestrow (Release) in $build" >&2
nice cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF >/dev/null
nice cmake --build "$build" -j 2 >/dev/null
nice g++ -std=c++20 -O2 -Wall -Wextra "$bench/xwatch.cpp" -o "$build/xwatch" -lX11 -lXext -lXtst
nice g++ -std=c++20 -O2 -Wall -Wextra -shared -fPIC "$bench/apitrace.cpp" \
    -o "$build/libapitrace.so" $(pkg-config --cflags mpv)

# 20 s of a moving test pattern with a tone, made once; delete the folder to make them again.
clips=$build/clips
mkdir -p "$clips"
clip() { # name, size, then the codec arguments
    local name=$1 size=$2
    shift 2
    [ -s "$clips/$name" ] && return 0
    echo "Making $name" >&2
    nice ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=$size:rate=25:duration=20" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
        "$@" "$clips/$name.tmp.flv"
    mv "$clips/$name.tmp.flv" "$clips/$name"
}
clip sorenson_360p.flv 640x360 -c:v flv1 -q:v 3 -c:a libmp3lame -b:a 96k
clip h264_720p.flv 1280x720 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k
clip h264_1080p.flv 1920x1080 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k

# A display of our own, below :10 (mpv turns shared memory off above that), counted down
# from :9 so as not to take the ones the test runs count up to. The screen is a common
# monitor's.
display=""
for n in 9 8 7 6 5 4 3; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "bench: no free display below :10" >&2; exit 1; }

nice Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset +extension GLX >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY=$display
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "bench: Xvfb did not start on $display" >&2; exit 1; }
nice openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

echo "Measuring on $display; load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
if [ "$mode" = --trace ]; then
    nice python3 -B "$bench/trace.py" --tree "$build/kestrow" --clip "$clips/h264_720p.flv" \
        --xwatch "$build/xwatch" --preload "$build/libapitrace.so"
else
    nice python3 -B "$bench/bench.py" --tree "$build/kestrow" --clips "$clips" \
        --xwatch "$build/xwatch" --xserver-pid "$xvfb" --runs "$runs" --out "$build/results.md"
fi
