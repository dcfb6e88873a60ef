#!/usr/bin/env bash
# Runs a command on a fresh virtual X screen (Xvfb) with a window manager (openbox), then
# stops both. The display number stays below 10: mpv turns shared memory off above that.
# KESTROW_SCREEN sets the screen size (1280x800), KESTROW_DISPLAYS the display numbers tried
# in turn (3 to 9). The command finds the X server's process id in KESTROW_XVFB_PID.
set -euo pipefail
screen=${KESTROW_SCREEN:-1280x800}
displays=${KESTROW_DISPLAYS:-3 4 5 6 7 8 9}

xvfb=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Up once it answers, and it must be our server that answers: another session may have taken
# the same free-looking display a moment earlier, and then ours exits and the next is tried.
started() {
    for _ in $(seq 100); do
        kill -0 "$xvfb" 2>/dev/null || return 1
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

display=""
for n in $displays; do
    [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] || continue
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp -noreset +extension GLX \
        >/dev/null 2>&1 &
    xvfb=$!
    if started; then
        display=$DISPLAY
        break
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
done
[ -n "$display" ] || { echo "with-display: no X screen could be started below :10" >&2; exit 1; }
export KESTROW_XVFB_PID=$xvfb

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
for _ in $(seq 100); do
    wm_up && break
    sleep 0.1
done
wm_up || { echo "with-display: openbox did not start" >&2; exit 1; }

"$@"
