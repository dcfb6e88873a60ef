# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches the Wayland screen for the benchmark, as xwatch does the X screen.

It talks to the weston module of the end-to-end tests (tests/support/westonprobe/probe.c)
on its socket ($KESTROW_WESTON_PROBE): "windows" lists the top-level windows with their
owner's process id and place, "capture X Y W H PATH" writes a part of the screen as a binary
PPM, "move X Y" moves the pointer. A part of the screen "shows video" and "is clear" by
xwatch's rule, on xwatch's sampling grid: at least 60 % (at most 5 %) of the pixels sampled
every 4 pixels have channels at least 100 apart. The time of a reading is taken just before
the capture is asked for, on CLOCK_MONOTONIC, the clock xwatch and the driver use.
"""

import os
import socket
import sys
import tempfile
import time

STEP = 4  # sampling grid
SATURATED = 100  # max - min channel for a "colour" pixel
COLOUR_SHARE = 0.6
BLANK_SHARE = 0.05
POLL_S = 0.002  # pause between two readings, as xwatch's
# Qt draws the window frame itself on weston: its margins around the client area.
QT_FRAME = (3, 30, 3, 3)  # left, top, right, bottom


def colour_share(ppm):
    """The share of saturated pixels on the sampling grid of a binary PPM picture, in the
    probe's layout: "P6\\nW H\\n255\\n" and then the pixels."""
    magic, size, maxval, pixels = ppm.split(b"\n", 3)
    width, height = map(int, size.split())
    if magic != b"P6" or maxval != b"255" or len(pixels) < width * height * 3:
        return 0.0
    first = STEP // 2 * 3  # the grid's first pixel in a row, as in xwatch
    saturated = total = 0
    for y in range(STEP // 2, height, STEP):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for r, g, b in zip(row[first::STEP * 3], row[first + 1::STEP * 3],
                           row[first + 2::STEP * 3]):
            total += 1
            if max(r, g, b) - min(r, g, b) >= SATURATED:
                saturated += 1
    return saturated / total if total else 0.0


class ProbeWatcher:
    """One connection to the probe: one request line out, one answer line back."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.settimeout(10)
        self.sock.connect(path)
        self.file = self.sock.makefile("rw")
        # The pictures go through memory, not the disk.
        folder = "/dev/shm" if os.path.isdir("/dev/shm") else None
        fd, self.shot = tempfile.mkstemp(prefix="kestrow-bench-", suffix=".ppm", dir=folder)
        os.close(fd)

    def ask(self, line):
        self.file.write(line + "\n")
        self.file.flush()
        answer = self.file.readline().strip()
        if not answer.startswith("ok"):
            sys.exit(f"probe: {line}: {answer or 'no answer'}")
        return answer.split(" ", 1)[1] if " " in answer else ""

    def size(self):
        return tuple(map(int, self.ask("screen").split()))

    def move(self, x, y):
        self.ask(f"move {x} {y}")

    def windows(self):
        """(pid, x, y, width, height) of each top-level window, frame included."""
        found = []
        for record in filter(None, self.ask("windows").split("\x1e")):
            fields = record.split(" ")
            found.append(tuple(map(int, fields[1:6])))
        return found

    def video_centre(self, pid, width=200, height=100, bar=0):
        """The centre of a process's video area (its largest window's client area less the
        bar below the video), as x,y,w,h; None while it has no window."""
        mine = [w for w in self.windows() if w[0] == pid]
        if not mine:
            return None
        _, x, y, w, h = max(mine, key=lambda w: w[3] * w[4])
        left, top, right, bottom = QT_FRAME
        x, y, w, h = x + left, y + top, w - left - right, h - top - bottom - bar
        return (x + (w - width) // 2, y + (h - height) // 2, width, height)

    def share(self, x, y, w, h):
        self.ask(f"capture {x} {y} {w} {h} {self.shot}")
        with open(self.shot, "rb") as f:
            return colour_share(f.read())

    def until(self, colour, ms, regions):
        """Waits until every region shows video (colour) or is clear (not colour). regions is
        a function giving the regions, or None while they are not there yet. Returns the time
        of the reading that held (ns), or None after ms."""
        deadline = time.monotonic_ns() + ms * 1_000_000
        while True:
            stamp = time.monotonic_ns()
            parts = regions()
            if parts is not None and all(
                    (s >= COLOUR_SHARE) if colour else (s <= BLANK_SHARE)
                    for s in (self.share(*r) for r in parts)):
                return stamp
            if stamp > deadline:
                return None
            time.sleep(POLL_S)

    def until_no_windows(self, ms):
        """Waits until the screen has no top-level window (the last run's is gone)."""
        deadline = time.monotonic() + ms / 1000
        while self.windows():
            if time.monotonic() > deadline:
                return False
            time.sleep(POLL_S)
        return True

    def close(self):
        self.file.close()
        self.sock.close()
        os.unlink(self.shot)
