#!/usr/bin/env bash
# Runs a command on a fresh virtual X screen (Xvfb) with a window manager (openbox), then
# stops both. The display number stays below 10: mpv turns shared memory off above that.
# KESTROW_SCREEN sets the screen size (1280x800), KESTROW_DISPLAYS the display numbers tried
# in turn (3 to 9). The command finds the X server's process id in KESTROW_XVFB_PID.
set -euo pipefail
screen=${KESTROW_SCREEN:-1280x800}
displays=${KESTROW_DISPLAYS:-3 4 5 6 7 8 9}

display=""
for n in $displays; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "with-display: no free display below :10" >&2; exit 1; }

Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp -noreset +extension GLX >/dev/null 2>&1 &
xvfb=$!
export KESTROW_XVFB_PID=$xvfb
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY=$display

for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "with-display: Xvfb did not start" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

"$@"
