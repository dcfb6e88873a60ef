#!/usr/bin/env python3
"""Where Kestrow's time goes: one start and one full-screen switch, with a timeline.

Runs Kestrow with the apitrace preload library (bench/apitrace.cpp) on the X display in
$DISPLAY, watches the screen as bench.py does, and prints each traced call against the
process start and against the click on the full-screen hot spot. bench/run.sh --trace
builds what this needs and starts the display.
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
    os.environ["BENCH_TRACE_FILE"] = trace_path
    os.environ["LD_PRELOAD"] = args.preload
    program = bench.Kestrow(args.clip, workdir, args.tree)

    watcher.ask("move 0 0")
    bench.wait_clear(watcher, screen)
    watcher.send("until colour 30000 " + screen.centre)
    started = time.monotonic_ns()
    program.start()
    del os.environ["LD_PRELOAD"]
    shown = watcher.reply()
    try:
        if shown[0] != "ok":
            sys.exit("no first frame")
        first = int(shown[1])
        time.sleep(2)
        clicked = program.toggle_full_screen(watcher)
        full = watcher.stamp("until colour 10000 " + " ".join(screen.top))
        if clicked is None or full is None:
            sys.exit("no full-screen frame")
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
