#!/usr/bin/env python3
"""Measures Kestrow's look ahead on the X display in $DISPLAY: how long the picture of a
moment takes to come once the pointer rests on the seek bar, what it costs in memory, and
whether the movie that plays drops frames for it.

bench/run.sh --lookahead builds everything and runs this script on a screen of
scripts/with-display.sh. Each clip plays twice per run, alternating: once with the pointer
resting on the video area now and then (the program as it was before the look ahead, as far
as memory and dropped frames go), once with it resting on the seek bar at the same times, at
moments far apart in the movie. The times come from the runtime's log, which writes for each
picture it decodes how long after the pointer came to that moment it was handed to the
control to paint (a moment whose keyframe is cached comes at once and writes nothing); peak
memory is the process's VmHWM at the end, the dropped frames the engine's own count over the
whole run, from the same log.
"""

import argparse
import datetime
import os
import re
import shutil
import signal
import statistics
import sys
import tempfile
import time

import bench
import paths

# Where the pointer rests on the seek bar, as fractions of its length, in this order: far
# apart, so that each lands on another keyframe where the clip has them a few seconds apart.
RESTS = [0.9, 0.1, 0.5, 0.75, 0.3, 0.6, 0.2, 0.95, 0.4, 0.05, 0.85, 0.55, 0.15, 0.7, 0.35, 0.8]
REST_SECONDS = 0.6
# Before the first rest: the movie plays on for a while, as it does when a person reaches for
# the bar.
LEAD_SECONDS = 2.0
# The look ahead's targets: time to picture (ms) by clip, and memory above the program without.
TARGET_MS = {"Sorenson + MP3 640x360": 100, "H.264 + AAC 1920x1080": 150}
TARGET_MEMORY_MB = 20
# Kestrow's seek bar in its window, when the bar has room for all its parts: from 67 pixels in
# from the left to 153 in from the right, 11 pixels above the bottom.
SEEK_LEFT, SEEK_RIGHT_IN, SEEK_UP = 67, 153, 11


class KestrowLogged(paths.KestrowPath):
    """Kestrow with its runtime's log kept in a file, rendering as it chooses."""

    def __init__(self, clip, workdir, tree):
        super().__init__(clip, workdir, tree, "")

    def pictures(self):
        """The pictures the look ahead made: (ms after the pointer came, ms decoding) each."""
        with open(self.log_path, errors="replace") as f:
            text = f.read()
        return [(int(after), int(decoding)) for after, decoding in re.findall(
            r"look ahead: picture of [\d.]+ s after (\d+) ms, decoded in (\d+) ms", text)]


def one_run(program, watcher, screen, over_seek_bar):
    """Plays the clip with the pointer resting on the seek bar or on the picture; returns the
    peak memory (MB), the dropped frames and the pictures' times (after, decoding) in ms."""
    _, shown = bench.start_to_first_frame(program, watcher, screen)
    try:
        if shown is None:
            print(f"  {program.name}: no frame within 30 s", file=sys.stderr)
            return None
        area = program.client_area(watcher)
        if not area:
            return None
        x, y, w, h = area
        time.sleep(LEAD_SECONDS)
        for i, fraction in enumerate(RESTS):
            if over_seek_bar:
                left, right = x + SEEK_LEFT, x + w - SEEK_RIGHT_IN
                point = (left + round(fraction * (right - left)), y + h - SEEK_UP)
            else:
                # Two places on the picture by turns: a move, as on the bar.
                point = (x + w // 2 + (20 if i % 2 else -20), y + h // 2)
            watcher.ask(f"move {point[0]} {point[1]}")
            time.sleep(REST_SECONDS)
        peak = bench.memory_mb(program.proc.pid, "VmHWM")
    finally:
        program.stop()
    return {"peak_rss_mb": peak, "dropped": program.logged()["dropped"],
            "pictures": program.pictures()}


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--clips", required=True)
    parser.add_argument("--xwatch", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", action="append", metavar="TEXT")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    clips = bench.selected_clips(args.only)

    watcher = bench.Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = bench.Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-lookahead-")
    load_before = bench.load_average()
    began = time.monotonic()
    results = {}
    for label, name, _ in clips:
        path = os.path.join(args.clips, name)
        for run in range(args.runs):
            for over in (False, True):  # A B A B: drift hits each alike
                r = one_run(KestrowLogged(path, workdir, args.tree), watcher, screen, over)
                results.setdefault((label, over), []).append(r)
                where = "seek bar" if over else "picture"
                print(f"{label} run {run + 1} on the {where}: {r}", flush=True)
    watcher.close()
    shutil.rmtree(workdir, ignore_errors=True)

    lines = [f"### Look ahead, {datetime.date.today().isoformat()}", "",
             f"Machine: {os.cpu_count()} cores, {bench.cpu_model()}; X screen {width}x{height} "
             f"(Xvfb) with openbox; {args.runs} runs each, alternating; {len(RESTS)} rests of "
             f"{REST_SECONDS} s on the seek bar a run; load average {load_before} before, "
             f"{bench.load_average()} after; {(time.monotonic() - began) / 60:.1f} min.", "",
             "Time to picture: from the pointer coming to a moment whose keyframe is not "
             "cached to its picture handed to the control, over every such rest of every run "
             "(the first of a run includes opening the file). Memory and drops: medians, "
             "min-max in brackets.", "",
             "| clip | pictures decoded | time to picture, ms: median / 90 % / max | first of a "
             "run, ms | decoding, ms (median) | target | peak RSS without / with, MB | more, MB "
             "(target) | frames dropped without / with |",
             "|---|---|---|---|---|---|---|---|---|"]
    for label, _, _ in clips:
        without = [r for r in results.get((label, False), []) if r]
        with_ = [r for r in results.get((label, True), []) if r]
        pictures = [p for r in with_ for p in r["pictures"]]
        firsts = [r["pictures"][0][0] for r in with_ if r["pictures"]]
        if pictures:
            after = [a for a, _ in pictures]
            times = (f"{statistics.median(after):.0f} / {percentile(after, 90):.0f} / "
                     f"{max(after):.0f}")
            decoding = f"{statistics.median(d for _, d in pictures):.0f}"
            first = bench.summary(firsts)[0]
        else:
            times = decoding = first = "-"
        target = TARGET_MS.get(label)
        met = "-"
        if target and pictures:
            met = f"{target} ms: " + ("met" if percentile(after, 90) <= target else "not met")
        rss_without, mid_without = bench.summary([r["peak_rss_mb"] for r in without])
        rss_with, mid_with = bench.summary([r["peak_rss_mb"] for r in with_])
        more = "-"
        if mid_without is not None and mid_with is not None:
            extra = mid_with - mid_without
            more = (f"{extra:+.0f} ({TARGET_MEMORY_MB}: "
                    + ("met" if extra <= TARGET_MEMORY_MB else "not met") + ")")
        drops = (bench.summary([r["dropped"] for r in without])[0] + " / "
                 + bench.summary([r["dropped"] for r in with_])[0])
        lines.append(f"| {label} | {len(pictures)} | {times} | {first} | {decoding} | {met} | "
                     f"{rss_without} / {rss_with} | {more} | {drops} |")
    bench.write_report(lines, args.out)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
