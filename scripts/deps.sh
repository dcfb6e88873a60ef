#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package that building, running and testing Kestrow needs, and
# any further packages named as arguments. Quiet when everything is there already; uses
# sudo when not run as root.
set -euo pipefail

packages=(
    # build
    g++ make cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6svg6 libmpv-dev libavutil-dev libavformat-dev libavcodec-dev libswscale-dev libasound2-dev
    clang-format
    # translations: Qt's lupdate and lrelease with their CMake functions, Qt's own translations
    # for its dialogs and buttons, gettext's msgfmt for the desktop entry and the metadata
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n gettext
    # the desktop: Wayland (Qt's plugin, the native surface for idle inhibition), the X screen
    # saver extension, the session bus
    qt6-wayland qt6-base-private-dev libwayland-dev wayland-protocols libxss-dev
    # packaging: icons drawn from the SVG, CPack's dependency reading
    librsvg2-bin dpkg-dev
    # playing: the engine's decoders come with libmpv; fonts for the window's text
    fonts-dejavu-core
    # drawing with OpenGL on a context of the engine's own: GLX on X11, EGL on Wayland (Mesa's
    # drivers, among them the software rasteriser the tests use)
    libgl1 libglx-mesa0 libegl1 libegl-mesa0 libgles2 libwayland-egl1 libgl1-mesa-dri
    # tests and benchmarks: a virtual X screen with a window manager, input, screenshots, clips
    xvfb x11-utils xdotool wmctrl imagemagick openbox ffmpeg mpv strace python3
    # a sound server of the tests' own, for a sound output that opens on a machine with no device
    pulseaudio
    # the same on a Wayland compositor (weston, headless) driven through a test module of ours
    weston libweston-10-dev libpixman-1-dev
    # tests of the package: the desktop's and Debian's validators, the manual page reader
    desktop-file-utils appstream man-db lintian
    # fuzzing our own readers: clang with libFuzzer and its sanitizer runtimes
    clang libclang-rt-14-dev
    # a private session bus for the tests of the desktop's media controls and screen saver
    dbus-daemon dbus-session-bus-common
    # the desktop's accessibility bus (its launcher and registry) and the AT-SPI client library
    # with its Python binding, through which the tests read the program as a screen reader does
    at-spi2-core gir1.2-atspi-2.0 python3-gi
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
# Through env: sudo drops the caller's environment.
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
