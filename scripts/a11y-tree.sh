#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints Kestrow as a screen reader reads it: the program's accessible objects over the
# desktop's accessibility bus (AT-SPI), each with its role, name, value and what a reader says
# of its state, while the movie named (or the sample clip) plays, once paused by a press on
# play/pause through the bus, in a narrow window, and started with no sound device.
#
# Everything runs on a private session bus with an accessibility bus of its own, with a sound
# server of its own (none for the last start), and on a virtual X screen of its own when there
# is no X display. KESTROW_BIN names the program to read; the release build's by default
# (built when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec "$root/scripts/with-display.sh" "$0" "$@"
fi
"$root/scripts/deps.sh"
bin=${KESTROW_BIN:-}
[ -n "$bin" ] || bin=$("$root/scripts/release-build.sh")/kestrow/kestrow
clip=${1:-$("$root/scripts/sample-clip.sh")}
reader=("/usr/bin/python3" "$root/tests/support/atspireader.py")

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A session bus, the accessibility bus's launcher on it (told no display, so that it marks
# none as its own) and the registry of the programs on that bus.
dbus-daemon --session --nofork --print-address=3 3>"$work/address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/address" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/address")
services=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" GSETTINGS_BACKEND=memory)
"${services[@]}" /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 2>/dev/null &
pids+=($!)
# Asked for before it is there, the session bus would start a launcher of the desktop's own.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.1
done
"${services[@]}" /usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
pids+=($!)

# A sound server of its own, playing into a sink that goes nowhere: the movie has sound.
pulse=(env HOME="$work" XDG_RUNTIME_DIR="$work" PULSE_RUNTIME_PATH="$work")
"${pulse[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-level=error --load=module-null-sink \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/native" &
pids+=($!)
for _ in $(seq 50); do [ -S "$work/native" ] && break; sleep 0.1; done

program=""
# Starts the program on the clip with further variables; sets $program to its process id.
start() {
    env XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$@" "$bin" "$clip" \
        >/dev/null 2>&1 &
    program=$!
    pids+=("$program")
    for _ in $(seq 100); do
        "${reader[@]}" tree "$program" 2>/dev/null | grep -q "Kestrow Player" && break
        sleep 0.2
    done
    # A few seconds into the movie.
    sleep 3
}
show() {
    echo "== $1"
    "${reader[@]}" tree "$program"
    echo
}

start PULSE_SERVER="unix:$work/native"
show "playing"
"${reader[@]}" do "$program" Pause press || echo "(no play/pause button to press)"
sleep 1
show "paused (a press on play/pause through the bus)"
window=$(xdotool search --pid "$program" | tail -n1)
xdotool windowsize --sync "$window" 180 300
sleep 1
show "in a narrow window (180 pixels wide)"
kill "$program"

: >"$work/no-devices"
start ALSA_CONFIG_PATH="$work/no-devices" PULSE_SERVER=unix:/nonexistent/native \
    PIPEWIRE_REMOTE=/nonexistent
show "with no sound device"
