#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times Kestrow's start to first frame on weston and on the X screen, alternating.

bench/run.sh --wayland builds everything and runs this script on the screens of
scripts/with-display.sh: the X screen in $DISPLAY, watched by xwatch as bench.py does, and a
headless weston of the same size with the tests' probe module ($KESTROW_WESTON_PROBE),
watched through the probe (probewatch.py).
"""

import argparse
import datetime
import os
import signal
import sys
import tempfile
import time

import bench
import probewatch


def wayland_environment():
    """The environment a program finds on the weston desktop, without the X screen."""
    env = dict(os.environ, QT_QPA_PLATFORM="wayland",
               WAYLAND_DISPLAY=os.environ["KESTROW_WAYLAND_DISPLAY"],
               XDG_RUNTIME_DIR=os.environ["KESTROW_WAYLAND_RUNTIME"])
    env.pop("DISPLAY", None)
    return env


def start_on_weston(program, probe):
    """Starts the program on an empty weston desktop. Returns the start and the first frame at
    the centre of its video area (ns); the frame None when none came within 30 s.

    Weston's shell places a new window where it likes, so the place to watch is read from the
    window list on every reading, from the moment the window is there."""
    probe.move(0, 0)
    if not probe.until_no_windows(10000):
        sys.exit("the last run's window did not go away on weston")
    started = time.monotonic_ns()
    program.start()
    pid = program.proc.pid

    def centre():
        found = probe.video_centre(pid, bar=bench.BAR_HEIGHT)
        return [found] if found else None

    return started, probe.until(True, 30000, centre)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True, help="Kestrow's runnable tree")
    parser.add_argument("--clips", required=True, help="folder of the benchmark clips")
    parser.add_argument("--xwatch", required=True, help="the xwatch executable")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", required=True, help="where to write the results (Markdown)")
    args = parser.parse_args()
    if not os.environ.get("KESTROW_WESTON_PROBE"):
        sys.exit("bench: no weston probe (KESTROW_WESTON_PROBE, which scripts/with-display.sh "
                 "sets when KESTROW_WESTON_MODULE names the probe module)")

    watcher = bench.Watcher(args.xwatch)
    screen = bench.Screen(*map(int, watcher.ask("size")[1:]))
    probe = probewatch.ProbeWatcher(os.environ["KESTROW_WESTON_PROBE"])
    workdir = tempfile.mkdtemp(prefix="kestrow-bench-")
    load_before = bench.load_average()
    print(f"Measuring on {os.environ.get('DISPLAY')} and weston; load average: {load_before}",
          flush=True)

    clips = [("Sorenson + MP3 640x360", "sorenson_360p.flv"),
             ("H.264 + AAC 1280x720", "h264_720p.flv")]
    desktops = ["X11", "weston"]
    began = time.monotonic()
    times = {}  # (clip label, desktop) -> start to first frame of each run, ms (None: no frame)
    for label, name in clips:
        program = bench.Kestrow(os.path.join(args.clips, name), workdir, args.tree)
        for run in range(args.runs):
            for desktop in desktops:  # A B A B: drift in the machine's load hits both
                if desktop == "X11":
                    program.env = None
                    started, shown = bench.start_to_first_frame(program, watcher, screen)
                else:
                    program.env = wayland_environment()
                    started, shown = start_on_weston(program, probe)
                program.stop()
                ms = None if shown is None else (shown - started) / 1e6
                times.setdefault((label, desktop), []).append(ms)
                print(f"{label} run {run + 1} {desktop}: "
                      f"{'no frame within 30 s' if ms is None else f'{ms:.0f} ms'}", flush=True)
    watcher.close()
    probe.close()
    os.rmdir(workdir)
    load_after = bench.load_average()
    minutes = (time.monotonic() - began) / 60

    runs = f"{args.runs} run" + ("s" if args.runs != 1 else "")
    lines = [f"### Start to first frame on weston and on X11, {datetime.date.today().isoformat()}",
             "",
             f"Machine: {os.cpu_count()} cores, {bench.cpu_model()}; X screen "
             f"{screen.width}x{screen.height} (Xvfb) with openbox and weston",
             "(headless, pixman) of the same size.",
             f"Kestrow only, {runs} each, alternating; load average (1/5/15 min) {load_before} "
             f"before and {load_after} after; {minutes:.1f} min of measuring.",
             "",
             "Start to first frame, ms: medians, with min-max in brackets.",
             "",
             "| clip | X11 | weston | weston / X11 |",
             "|---|---|---|---|"]
    for label, _ in clips:
        x11, x11_median = bench.summary(times[(label, "X11")])
        weston, weston_median = bench.summary(times[(label, "weston")])
        ratio = f"{weston_median / x11_median:.2f}" if weston_median and x11_median else "-"
        lines.append(f"| {label} | {x11} | {weston} | {ratio} |")
    bench.write_report(lines, args.out)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
