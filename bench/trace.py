#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where Kestrow's time goes: one start and one full-screen switch, with a timeline.

Runs Kestrow with the apitrace preload library (bench/apitrace.cpp) on the X display in
$DISPLAY, watches the screen as bench.py does, and prints each traced call against the
process start and against the click on the full-screen hot spot. bench/run.sh --trace
builds what this needs and runs it on a screen of scripts/with-display.sh.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

import bench


def timeline(trace_path, origin, until):
    """The traced calls between two CLOCK_MONOTONIC times, relative to origin, in ms."""
    rows = []
    with open(trace_path) as f:
        for line in f:
            start, ms, call, *argument = line.split()
            start = int(start)
            if origin <= start <= until:
                rows.append(((start - origin) / 1e6, float(ms), call, " ".join(argument)))
    rows.sort()
    shown = []
    sizes = set()
    for at, ms, call, argument in rows:
        if call == "dlopen":
            # Only modules that take a while: Qt looks up many small plugins.
            if ms < 2 or not argument:
                continue
            argument = os.path.basename(argument)
        if call == "render":
            # The first frame drawn at each size is what matters here.
            if argument == "skip" or argument in sizes:
                continue
            sizes.add(argument)
        shown.append(f"  {at:8.1f} ms  {ms:7.1f} ms  {call} {argument}")
    return shown


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--clip", required=True)
    parser.add_argument("--xwatch", required=True)
    parser.add_argument("--preload", required=True, help="the apitrace library")
    args = parser.parse_args()

    watcher = bench.Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = bench.Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-trace-")
    trace_path = os.path.join(workdir, "trace.txt")
    program = bench.Kestrow(args.clip, workdir, args.tree)
    program.env = {**os.environ, "BENCH_TRACE_FILE": trace_path, "LD_PRELOAD": args.preload}

    started, first = bench.start_to_first_frame(program, watcher, screen)
    try:
        if first is None:
            sys.exit("no first frame")
        time.sleep(2)
        switched = bench.switch_to_full_screen(program, watcher, screen)
        if switched is None:
            sys.exit("no full-screen frame")
        clicked, full = switched
    finally:
        program.stop()

    print(f"Start: first frame on screen at {(first - started) / 1e6:.1f} ms "
          f"after the process started")
    print("    at         took      call")
    print("\n".join(timeline(trace_path, started, first)))
    print()
    print(f"Full-screen switch: first full-screen frame on screen at "
          f"{(full - clicked) / 1e6:.1f} ms after the click")
    print("    at         took      call")
    print("\n".join(timeline(trace_path, clicked, full)))
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
