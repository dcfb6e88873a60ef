#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures Kestrow's render paths side by side on the X display in $DISPLAY.

bench/run.sh --paths builds everything and runs this script on a screen of
scripts/with-display.sh. The same clips play with the path forced to software, forced to
OpenGL, and left to the program's choice; for each: start to first frame, 10 s of playback in
the window and full screen (CPU, the X server's CPU), the full-screen switch, peak memory,
frames dropped and the decoder in use (both from the runtime's log), and the processor
package's energy where the machine exposes it (RAPL, in watts over the playback).
"""

import argparse
import datetime
import glob
import os
import re
import shutil
import signal
import sys
import tempfile
import time

import bench

PATHS = [("software", "software"), ("OpenGL", "opengl"), ("automatic", "")]


def rapl_files():
    """The package energy counters (µJ) the kernel exposes and this user may read."""
    found = []
    for path in sorted(glob.glob("/sys/class/powercap/intel-rapl:*/energy_uj")):
        if os.path.basename(os.path.dirname(path)).count(":") == 1 and os.access(path, os.R_OK):
            found.append(path)
    return found


def rapl_joules(files):
    total = 0
    for path in files:
        with open(path) as f:
            total += int(f.read())
    return total / 1e6


class KestrowPath(bench.Kestrow):
    """Kestrow with one render path asked for, its runtime's log kept in a file."""

    def __init__(self, clip, workdir, tree, renderer):
        super().__init__(clip, workdir, tree)
        self.env = dict(os.environ, KESTROW_RENDERER=renderer,
                        QT_LOGGING_RULES="kestrow.runtime.info=true")
        self.log_path = os.path.join(workdir, "kestrow.log")

    def stderr(self):
        self.log = open(self.log_path, "w")
        return self.log

    def stop(self):
        super().stop()
        self.log.close()

    def logged(self):
        """The path taken, the decoders used, and the frames dropped, from the log."""
        with open(self.log_path, errors="replace") as f:
            text = f.read()
        path = re.search(r"rendering (with OpenGL|in software)", text)
        decoders = sorted(set(re.findall(r"decoder: (\S+)", text)))
        drops = [int(a) + int(b) for a, b in
                 re.findall(r"frames dropped: (\d+) by the output, (\d+) by the decoder", text)]
        return {"path": path.group(1) if path else "?",
                "decoder": ",".join(decoders) or "?",
                "dropped": sum(drops) if drops else None}


def measured_playback(program, xserver_pid, rapl):
    """bench.playback with the package's mean power over the same seconds, where readable."""
    j0, t0 = (rapl_joules(rapl), time.monotonic()) if rapl else (None, None)
    result = bench.playback(program, xserver_pid)
    if rapl:
        result["watts"] = (rapl_joules(rapl) - j0) / (time.monotonic() - t0)
    return result


def one_run(program, watcher, screen, xserver_pid, rapl):
    """bench.one_run's measures, with power, and what the log says."""
    result = bench.one_run(program, watcher, screen, xserver_pid,
                           lambda p, x: measured_playback(p, x, rapl)) or {}
    result.update(program.logged())
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--clips", required=True)
    parser.add_argument("--xwatch", required=True)
    parser.add_argument("--xserver-pid", type=int,
                        default=int(os.environ.get("KESTROW_XVFB_PID", "0")))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", action="append", metavar="TEXT")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.xserver_pid <= 0:
        sys.exit("bench: the X server's process id is needed (KESTROW_XVFB_PID)")
    clips = bench.selected_clips(args.only)

    watcher = bench.Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = bench.Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-paths-")
    rapl = rapl_files()
    load_before = bench.load_average()
    began = time.monotonic()
    results = {}
    for label, name, _ in clips:
        path = os.path.join(args.clips, name)
        for run in range(args.runs):
            for title, renderer in PATHS:  # A B C A B C: drift hits each alike
                program = KestrowPath(path, workdir, args.tree, renderer)
                r = one_run(program, watcher, screen, args.xserver_pid, rapl)
                results.setdefault((label, title), []).append(r)
                print(f"{label} run {run + 1} {title}: {r}", flush=True)
    watcher.close()
    shutil.rmtree(workdir, ignore_errors=True)

    rows = [("path taken", "path", None), ("decoder", "decoder", None),
            ("start to first frame, ms", "start_ms", 0),
            ("CPU, 10 s in the window, s", "cpu_s", 2),
            ("X server CPU, 10 s in the window, s", "x_cpu_s", 2),
            ("full-screen switch, ms", "fullscreen_ms", 0),
            (f"CPU, 10 s full screen {width}x{height}, s", "fs_cpu_s", 2),
            ("X server CPU, 10 s full screen, s", "fs_x_cpu_s", 2),
            ("frames dropped, whole run", "dropped", 0),
            ("peak memory, MB", "fs_peak_rss_mb", 0)]
    if rapl:
        rows += [("package power in the window, W", "watts", 1),
                 ("package power full screen, W", "fs_watts", 1)]
    lines = [f"### Render paths, {datetime.date.today().isoformat()}", "",
             f"Machine: {os.cpu_count()} cores, {bench.cpu_model()}; X screen {width}x{height} "
             f"(Xvfb) with openbox; {args.runs} runs each, alternating; load average "
             f"{load_before} before, {bench.load_average()} after; "
             f"{(time.monotonic() - began) / 60:.1f} min. Package power: "
             + ("RAPL" if rapl else "not exposed on this machine") + ".", "",
             "Medians, with min-max in brackets.", "",
             "| clip | measure | " + " | ".join(t for t, _ in PATHS) + " |",
             "|---|---|" + "---|" * len(PATHS)]
    for label, _, _ in clips:
        for title, key, digits in rows:
            cells = []
            for path_title, _ in PATHS:
                values = [r.get(key) for r in results.get((label, path_title), [])]
                if digits is None:
                    cells.append(" / ".join(sorted(set(str(v) for v in values if v))) or "-")
                else:
                    cells.append(bench.summary(values, digits)[0])
            lines.append(f"| {label} | {title} | " + " | ".join(cells) + " |")
    bench.write_report(lines, args.out)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
