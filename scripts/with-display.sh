#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a fresh virtual X screen (Xvfb) with a window manager (openbox), then
# stops both. The display number stays below 10: mpv turns shared memory off above that.
# KESTROW_SCREEN sets the screen size (1280x800), KESTROW_DISPLAYS the display numbers tried
# in turn (3 to 9). The command finds the X server's process id in KESTROW_XVFB_PID.
#
# With KESTROW_WESTON_MODULE naming the tests' weston probe module, a Wayland compositor of the
# same size runs beside it (weston, headless, software rendering) with that module loaded; the
# command finds it through KESTROW_WAYLAND_DISPLAY, KESTROW_WAYLAND_RUNTIME (its runtime
# folder) and KESTROW_WESTON_PROBE (the module's socket). WAYLAND_DISPLAY itself stays unset,
# so that programs keep to the X screen unless told otherwise.
set -euo pipefail
screen=${KESTROW_SCREEN:-1280x800}
displays=${KESTROW_DISPLAYS:-3 4 5 6 7 8 9}

xvfb=""
wm=""
weston=""
wayland_runtime=""
cleanup() {
    [ -n "$weston" ] && kill "$weston" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    # Not "[ ... ] && rm": under set -e a false test as the trap's last command would turn
    # the command's success into the script's exit status 1.
    if [ -n "$wayland_runtime" ]; then rm -rf "$wayland_runtime"; fi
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

if [ -n "${KESTROW_WESTON_MODULE:-}" ]; then
    wayland_runtime=$(mktemp -d)
    chmod 700 "$wayland_runtime"
    export KESTROW_WAYLAND_RUNTIME=$wayland_runtime
    export KESTROW_WAYLAND_DISPLAY=kestrow-wayland
    export KESTROW_WESTON_PROBE=$wayland_runtime/probe
    # A desk with a keyboard on it: weston's default input method is an on-screen keyboard
    # that covers the lower part of the screen whenever a text box has the focus, and the keys
    # typed into a text box take a way round through it. An empty path leaves it out.
    printf '[input-method]\npath=\n' >"$wayland_runtime/weston.ini"
    XDG_RUNTIME_DIR=$wayland_runtime KESTROW_WESTON_PROBE=$KESTROW_WESTON_PROBE \
        weston --config="$wayland_runtime/weston.ini" --backend=headless-backend.so \
        --use-pixman --socket="$KESTROW_WAYLAND_DISPLAY" \
        --width="${screen%x*}" --height="${screen#*x}" --idle-time=0 \
        --modules="$KESTROW_WESTON_MODULE" --log="$wayland_runtime/weston.log" \
        >/dev/null 2>&1 &
    weston=$!
    for _ in $(seq 100); do
        [ -S "$KESTROW_WESTON_PROBE" ] && break
        kill -0 "$weston" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "$KESTROW_WESTON_PROBE" ] || {
        echo "with-display: weston did not start" >&2
        cat "$wayland_runtime/weston.log" >&2 2>/dev/null || true
        exit 1
    }
fi

"$@"
