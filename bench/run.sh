#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmarks Kestrow side by side with mpv (and ffplay): builds a Release tree, makes the
# clips, starts a virtual X screen of its own with a window manager and runs bench.py on it.
# Results go to stdout and to build/bench/results.md. With --trace it runs trace.py instead:
# one start and one full-screen switch of Kestrow, with a timeline of its calls into libmpv.
# With --wayland it runs wayland.py: Kestrow's start to first frame on a headless weston beside
# the X screen (results in build/bench/wayland.md). With --paths it runs paths.py: the same clips
# with each render path (software, OpenGL, the program's choice; results in
# build/bench/paths.md). With --lookahead it runs lookahead.py: the look ahead's time to
# picture on the seek bar, its memory and the frames the playing movie drops for it (results
# in build/bench/lookahead.md). With --fidelity it runs fidelity.py: still clips full screen in
# Kestrow (each of its conversions), mpv, VLC and MPlayer, the screen against FFmpeg's best
# conversion, beside the players' full-screen CPU (results in build/bench/fidelity.md).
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
"" | --trace | --wayland | --paths | --lookahead | --fidelity) ;;
*)
    echo "usage: bench/run.sh [--trace | --wayland | --paths | --lookahead | --fidelity]" >&2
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

if [ "$mode" = --fidelity ]; then
    # The players the picture is compared with, from Debian's packages: VLC with its X11
    # output, MPlayer. VLC refuses to run as root, so it runs as a user of its own.
    if ! command -v cvlc >/dev/null || ! command -v mplayer >/dev/null; then
        sudo=""
        [ "$(id -u)" = 0 ] || sudo=sudo
        $sudo apt-get install -y --no-install-recommends vlc-bin vlc-plugin-base \
            vlc-plugin-video-output mplayer >/dev/null
    fi
    vlc_user=${VLC_USER:-$(id -un)}
    if [ "$(id -u)" = 0 ] && [ -z "${VLC_USER:-}" ]; then
        vlc_user=kestrow-bench
        id "$vlc_user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$vlc_user"
    fi
    # Still pictures: colour bars over a zone plate and a frame of the moving pattern, each
    # with its colour matrix stated in the file (BT.601 for 360p, BT.709 above; limited
    # range), without loss, so that every frame is the same picture.
    still() { # name, size, the matrix for the conversion, then its name in the file
        local name=$1 size=$2 matrix=$3 stated=$4 w h
        [ -s "$clips/$name" ] && return 0
        w=${size%x*} h=${size#*x}
        echo "Making $name" >&2
        local half="$((w / 2))x$((h / 2))"
        # The zone plate's rings reach the finest the half-size tile can hold at its edge.
        local k="PI/2/$((w / 4))"
        nice ffmpeg -nostdin -hide_banner -loglevel error -y \
            -f lavfi -i "smptehdbars=size=${w}x$((h / 2)):duration=1" \
            -f lavfi -i "nullsrc=size=$half:duration=1,format=gray,geq=lum='128+110*cos($k*((X-W/2)*(X-W/2)+(Y-H/2)*(Y-H/2)))'" \
            -f lavfi -i "testsrc2=size=$half:duration=1" \
            -filter_complex "[0]format=rgb24[a];[1]format=rgb24[b];[2]format=rgb24[c];[b][c]hstack[d];[a][d]vstack" \
            -frames:v 1 "$clips/$name.png"
        nice ffmpeg -nostdin -hide_banner -loglevel error -y -loop 1 -framerate 25 -t 30 \
            -i "$clips/$name.png" \
            -vf "scale=out_color_matrix=$matrix:out_range=tv:flags=bicubic+accurate_rnd+full_chroma_int,format=yuv420p" \
            -c:v libx264 -qp 0 -preset veryfast -colorspace "$stated" -color_primaries "$stated" \
            -color_trc "$stated" -color_range tv "$clips/$name.tmp.flv"
        mv "$clips/$name.tmp.flv" "$clips/$name"
        rm -f "$clips/$name.png"
    }
    still still_360p.flv 640x360 bt601 smpte170m
    still still_720p.flv 1280x720 bt709 bt709
    still still_1080p.flv 1920x1080 bt709 bt709
    fidelity=(python3 -B "$bench/fidelity.py" measure --tree "$build/kestrow" --clips "$clips"
        --xwatch "$build/xwatch" --vlc-user "$vlc_user" --runs "${RUNS:-3}" "${only[@]}")
    [ -n "${CONVERSIONS:-}" ] && fidelity+=(--conversions "$CONVERSIONS")
    [ -n "${CPU_CONVERSIONS:-}" ] && fidelity+=(--cpu-conversions "$CPU_CONVERSIONS")
    [ -n "${KEEP:-}" ] && fidelity+=(--keep "$KEEP")
    # Full screen shows a still at its own size on a screen of its size, and the two smaller
    # ones scaled on the main benchmark's screen, where the CPU is measured too.
    export KESTROW_DISPLAYS="9 8 7 6 5 4 3"
    parts=()
    for size in 640x360 1280x720 1920x1080; do
        cost=()
        [ "$size" = 1920x1080 ] && [ "${COST:-yes}" = yes ] && cost=(--cost)
        KESTROW_SCREEN=$size nice "$root/scripts/with-display.sh" "${fidelity[@]}" "${cost[@]}" \
            --json "$build/fidelity-$size.json"
        parts+=("$build/fidelity-$size.json")
    done
    python3 -B "$bench/fidelity.py" report --out "$build/fidelity.md" "${parts[@]}"
    exit 0
fi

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
elif [ "$mode" = --lookahead ]; then
    nice "$root/scripts/with-display.sh" python3 -B "$bench/lookahead.py" --tree "$build/kestrow" \
        --clips "$clips" --xwatch "$build/xwatch" --runs "${RUNS:-3}" "${only[@]}" \
        --out "$build/lookahead.md"
elif [ "$mode" = --trace ]; then
    nice "$root/scripts/with-display.sh" python3 -B "$bench/trace.py" --tree "$build/kestrow" \
        --clip "$clips/h264_720p.flv" --xwatch "$build/xwatch" --preload "$build/libapitrace.so"
else
    nice "$root/scripts/with-display.sh" python3 -B "$bench/bench.py" --tree "$build/kestrow" \
        --clips "$clips" --xwatch "$build/xwatch" --runs "$runs" "${only[@]}" \
        --out "$build/results.md"
fi
