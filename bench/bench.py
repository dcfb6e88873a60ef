#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures Kestrow side by side with mpv (and ffplay) on the X display in $DISPLAY.

bench/run.sh builds everything and runs this script on a screen of scripts/with-display.sh;
this script only measures. Every
time is taken from outside the programs, the same way for each: xwatch (bench/xwatch.cpp)
reads the screen and reports on CLOCK_MONOTONIC, which time.monotonic_ns() reads too.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
PLAY_SECONDS = 10.0
# After the first full-screen frame, the programs get this long to finish their switch
# (new buffers, the window manager's work) before the full-screen playback is measured.
FULL_SCREEN_SETTLE_SECONDS = 2.0
# How long a clip must last: mpv plays on through the switch, so it is still playing at the
# end of the full-screen measure only if the clip outlasts both measures, the settling and a
# generous allowance for the start and the switch.
CLIP_MIN_SECONDS = 2 * PLAY_SECONDS + FULL_SCREEN_SETTLE_SECONDS + 5
SWITCHES = 100
# Kestrow's control bar: the full-screen button's hot spot, from the client area's
# bottom-right corner, and the bar's height under the video.
HOT_SPOT = (45, 11)
BAR_HEIGHT = 22


class Watcher:
    """The xwatch process: one command line out, one reply line back."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)
        if self.proc.stdout.readline().strip() != "ready":
            sys.exit("xwatch did not start")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def reply(self):
        words = self.proc.stdout.readline().split()
        if not words or words[0] == "error":
            sys.exit("xwatch: " + " ".join(words))
        return words

    def ask(self, line):
        self.send(line)
        return self.reply()

    def stamp(self, line):
        """Runs a command that answers 'ok NS'; returns NS, or None on a timeout."""
        words = self.ask(line)
        return int(words[1]) if words[0] == "ok" else None

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def region(x, y, w, h):
    return f"{x},{y},{w},{h}"


class Screen:
    """The parts of the screen the measurements look at."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        # Every window here is centred, so a frame shows at the centre first.
        self.centre = region(width // 2 - 100, height // 2 - 50, 200, 100)
        # Along the top edge, where a window has its title bar and only a full-screen
        # video shows colour. Not at the left: the test pattern prints its clock there.
        self.top = [region(width // 2 - 100, 4, 200, 12), region(width - 260, 4, 200, 12)]


def cpu_seconds(pid):
    """User + system CPU time of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def memory_mb(pid, key):
    """VmRSS or VmHWM of a process, in MB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    return float("nan")


def alive(proc):
    return proc.poll() is None


def stop(proc):
    if alive(proc):
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Program:
    """A player under test: how to start it, switch it to full screen and read its drops."""

    name = ""

    def __init__(self, clip, workdir):
        self.clip = clip
        self.workdir = workdir
        self.proc = None
        self.env = None  # the environment to start it in; None for this process's own

    def command(self, loop=False):
        raise NotImplementedError

    def start(self, loop=False):
        self.proc = subprocess.Popen(self.command(loop), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr(),
                                     env=self.env)
        return self.proc

    def stderr(self):
        return subprocess.DEVNULL

    def toggle_full_screen(self, watcher):
        """Sends the user's full-screen action; returns its time."""
        raise NotImplementedError

    def client_area(self, watcher):
        """The program's window's client area on the screen (x, y, w, h), or None."""
        words = watcher.ask(f"window {self.proc.pid} 5000")
        return tuple(map(int, words[1:])) if words[0] == "ok" else None

    def video_region(self, watcher):
        """The screen region that shows the video, for the 'still plays' check."""
        area = self.client_area(watcher)
        return region(*area) if area else None

    def dropped(self):
        """Frames dropped so far, or None where they cannot be read from outside."""
        return None

    def stop(self):
        stop(self.proc)


class Kestrow(Program):
    name = "Kestrow"

    def __init__(self, clip, workdir, tree):
        super().__init__(clip, workdir)
        self.tree = tree

    def command(self, loop=False):
        return [os.path.join(self.tree, "kestrow"), self.clip]

    def toggle_full_screen(self, watcher):
        area = self.client_area(watcher)
        if not area:
            return None
        x, y, w, h = area
        return watcher.stamp(f"click {x + w - HOT_SPOT[0]} {y + h - HOT_SPOT[1]}")

    def video_region(self, watcher):
        area = self.client_area(watcher)
        if not area:
            return None
        x, y, w, h = area
        return region(x, y, w, h - BAR_HEIGHT)


class Mpv(Program):
    name = "mpv"

    def command(self, loop=False):
        # The IPC socket only lets the benchmark read the drop counters at the end.
        self.socket = os.path.join(self.workdir, "mpv.sock")
        extra = ["--loop-file=inf"] if loop else []
        return ["mpv", "--no-config", "--vo=x11", f"--input-ipc-server={self.socket}",
                *extra, self.clip]

    def toggle_full_screen(self, watcher):
        return watcher.stamp("key f")

    def property(self, name):
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.settimeout(2)
                s.connect(self.socket)
                s.sendall(json.dumps({"command": ["get_property", name]}).encode() + b"\n")
                data = b""
                while not data.endswith(b"\n"):
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    data += chunk
            for line in data.decode().splitlines():
                reply = json.loads(line)
                if "error" in reply and "event" not in reply:
                    return reply.get("data")
        except (OSError, ValueError):
            pass
        return None

    def dropped(self):
        # Frames the video output dropped plus those the decoder skipped to keep up.
        counts = [self.property("frame-drop-count"), self.property("decoder-frame-drop-count")]
        if any(c is None for c in counts):
            return None
        return sum(counts)


class Ffplay(Program):
    name = "ffplay"

    def __init__(self, clip, workdir, screen, size):
        super().__init__(clip, workdir)
        self.screen = screen
        self.size = size

    def command(self, loop=False):
        # SDL lets the window manager place the window; centre it as the others are.
        w, h = self.size
        left, top = (self.screen.width - w) // 2, (self.screen.height - h) // 2
        extra = ["-loop", "0"] if loop else []
        return ["ffplay", "-hide_banner", "-left", str(left), "-top", str(top), *extra,
                self.clip]

    def stderr(self):
        self.log = open(os.path.join(self.workdir, "ffplay.log"), "w+")
        return self.log

    def toggle_full_screen(self, watcher):
        return watcher.stamp("key f")

    def dropped(self):
        # ffplay's status line counts the frames it dropped ("fd=").
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            counts = re.findall(r"fd=\s*(\d+)", f.read())
        return int(counts[-1]) if counts else None

    def stop(self):
        super().stop()
        self.log.close()


def wait_clear(watcher, screen):
    """Waits until no video shows at the centre or the top (the last run is gone)."""
    if watcher.stamp("until blank 10000 " + " ".join([screen.centre, *screen.top])) is None:
        sys.exit("the screen did not clear after the last run")


def start_to_first_frame(program, watcher, screen):
    """Starts the program on a clear screen. Returns the start and the first frame at the
    centre of the screen (CLOCK_MONOTONIC ns); the frame None when none came within 30 s."""
    watcher.ask("move 0 0")
    wait_clear(watcher, screen)
    watcher.send("until colour 30000 " + screen.centre)
    started = time.monotonic_ns()
    program.start()
    shown = watcher.reply()
    return started, int(shown[1]) if shown[0] == "ok" else None


def switch_to_full_screen(program, watcher, screen):
    """Sends the user's full-screen action. Returns its time and that of the first full-screen
    frame along the top of the screen (ns), or None when either did not happen."""
    clicked = program.toggle_full_screen(watcher)
    full = watcher.stamp("until colour 10000 " + " ".join(screen.top))
    return (clicked, full) if clicked is not None and full is not None else None


def playback(program, xserver_pid):
    """PLAY_SECONDS of playback as it goes on: the program's CPU seconds (scaled to exactly
    PLAY_SECONDS), the same as % of one core, the X server's CPU seconds over the same time
    (it draws what the program sends it), and the frames dropped, where they can be read."""
    pid = program.proc.pid
    cpu0, x0, drop0 = cpu_seconds(pid), cpu_seconds(xserver_pid), program.dropped()
    t0 = time.monotonic()
    time.sleep(PLAY_SECONDS)
    cpu1, x1, drop1 = cpu_seconds(pid), cpu_seconds(xserver_pid), program.dropped()
    seconds = time.monotonic() - t0
    return {"cpu_s": (cpu1 - cpu0) * PLAY_SECONDS / seconds,
            "cpu_pct": 100 * (cpu1 - cpu0) / seconds,
            "x_cpu_s": (x1 - x0) * PLAY_SECONDS / seconds,
            "dropped": None if drop0 is None or drop1 is None else drop1 - drop0}


def still_moving(program, watcher):
    """Whether the program's video area still changes on the screen."""
    video = program.video_region(watcher)
    return bool(video) and watcher.stamp(f"moving 3000 {video}") is not None


def one_run(program, watcher, screen, xserver_pid, measure=playback):
    """Start to first frame, 10 s of playback, the switch to full screen, then 10 s of
    playback full screen. measure(program, xserver_pid) measures each 10 s."""
    result = {}
    started, shown = start_to_first_frame(program, watcher, screen)
    proc = program.proc
    try:
        if shown is None:
            print(f"  {program.name}: no frame within 30 s", file=sys.stderr)
            return None
        result["start_ms"] = (shown - started) / 1e6

        # 10 s of playback in the program's own window, from the first frame.
        result.update(measure(program, xserver_pid))
        result["peak_rss_mb"] = memory_mb(proc.pid, "VmHWM")

        switched = switch_to_full_screen(program, watcher, screen)
        if not switched:
            print(f"  {program.name}: no full-screen frame within 10 s", file=sys.stderr)
            return result
        result["fullscreen_ms"] = (switched[1] - switched[0]) / 1e6

        # 10 s of playback full screen, where every program shows the video at the screen's
        # size.
        time.sleep(FULL_SCREEN_SETTLE_SECONDS)
        full = measure(program, xserver_pid)
        peak = memory_mb(proc.pid, "VmHWM")
        # A program that stopped or froze in those 10 s used less CPU for a wrong reason:
        # its full-screen figures are left out.
        if not alive(proc) or not still_moving(program, watcher):
            print(f"  {program.name}: no moving video at the end of the full-screen "
                  f"{PLAY_SECONDS:.0f} s, its figures left out", file=sys.stderr)
            return result
        result.update({"fs_" + key: value for key, value in full.items()})
        result["fs_peak_rss_mb"] = peak
        return result
    finally:
        program.stop()


def back_in_window(program, watcher, screen):
    """Waits until a program that left full screen plays in its window again.

    What the screen shows right after the window shrinks can be a stale part of the
    full-screen picture, so this waits for the window's size, then for the picture to move.
    """
    smaller = f"window {program.proc.pid} 10000 {screen.width - 1} {screen.height - 1}"
    if watcher.ask(smaller)[0] != "ok":
        return False
    if watcher.stamp("until blank 10000 " + " ".join(screen.top)) is None:
        return False
    if watcher.stamp("until colour 10000 " + screen.centre) is None:
        return False
    video = program.video_region(watcher)
    return bool(video) and watcher.stamp(f"moving 10000 {video}") is not None


def switch_run(program, watcher, screen):
    """100 full-screen switches in a row: memory before and after, and still playing."""
    watcher.ask("move 0 0")
    wait_clear(watcher, screen)
    proc = program.start(loop=True)
    try:
        if watcher.stamp("until colour 30000 " + screen.centre) is None:
            return {"error": "no first frame"}
        time.sleep(2)  # let the memory of steady playback settle before reading it
        result = {"rss_before_mb": memory_mb(proc.pid, "VmRSS")}
        began = time.monotonic()
        done = 0
        for i in range(SWITCHES):
            entering = i % 2 == 0
            if program.toggle_full_screen(watcher) is None:
                break
            if entering:
                ok = watcher.stamp("until colour 10000 " + " ".join(screen.top))
            else:
                ok = back_in_window(program, watcher, screen)
            if not ok or not alive(proc):
                break
            done += 1
        result["switches"] = done
        result["seconds"] = time.monotonic() - began
        if not alive(proc):
            result["error"] = f"exited with {proc.returncode}"
            return result
        time.sleep(2)
        result["rss_after_mb"] = memory_mb(proc.pid, "VmRSS")
        result["peak_rss_mb"] = memory_mb(proc.pid, "VmHWM")
        result["plays"] = still_moving(program, watcher)
        return result
    finally:
        program.stop()


def summary(values, digits=0):
    """'median (min-max)' of the values that were measured."""
    values = [v for v in values if v is not None]
    if not values:
        return "-", None
    med = statistics.median(values)
    fmt = f"{{:.{digits}f}}"
    text = fmt.format(med)
    if len(values) > 1:
        text += f" ({fmt.format(min(values))}-{fmt.format(max(values))})"
    return text, med


MEASURES = [
    # key, label, digits
    ("start_ms", "start to first frame, ms", 0),
    ("fullscreen_ms", "full-screen switch to first frame, ms", 0),
    ("cpu_s", "CPU s in 10 s of playback", 2),
    ("cpu_pct", "CPU % of one core", 0),
    ("x_cpu_s", "X server CPU s in the same 10 s", 2),
    ("peak_rss_mb", "peak RSS in the window, MB", 0),
    ("dropped", "dropped frames in 10 s", 0),
    ("fs_cpu_s", "CPU s in 10 s full screen ({screen})", 2),
    ("fs_cpu_pct", "CPU % of one core, full screen", 0),
    ("fs_x_cpu_s", "X server CPU s in the same 10 s full screen", 2),
    ("fs_peak_rss_mb", "peak RSS including full screen, MB", 0),
    ("fs_dropped", "dropped frames in 10 s full screen", 0),
]


def load_average():
    return " / ".join(f"{v:.2f}" for v in os.getloadavg())


def tool_version(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=10).stdout
        return out.splitlines()[0].strip() if out else "?"
    except (OSError, subprocess.TimeoutExpired):
        return "?"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"


def write_report(lines, path):
    """Writes the report's lines to the file and to stdout."""
    report = "\n".join(lines) + "\n"
    with open(path, "w") as f:
        f.write(report)
    print()
    print(report)


CLIPS = [("Sorenson + MP3 640x360", "sorenson_360p.flv", (640, 360)),
         ("H.264 + AAC 1280x720", "h264_720p.flv", (1280, 720)),
         ("H.264 + AAC 1920x1080", "h264_1080p.flv", (1920, 1080))]
HEADLINE = "H.264 + AAC 1280x720"
LOW, HIGH = "Sorenson + MP3 640x360", "H.264 + AAC 1920x1080"
# The targets ask for medians of at least this many runs.
TARGET_RUNS = 5


def selected_clips(only):
    """The clips whose label contains one of the given texts; all of them without any."""
    if not only:
        return CLIPS
    return [clip for clip in CLIPS if any(text in clip[0] for text in only)]


def clip_seconds(path):
    """How long a clip lasts, in seconds, as ffprobe reads it."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                          "-of", "csv=p=0", path], capture_output=True, text=True)
    try:
        return float(out.stdout.strip())
    except ValueError:
        sys.exit(f"bench: ffprobe cannot read {path}: {out.stderr.strip()}")


def measure(args, clips, watcher, screen, workdir):
    """Runs every program on every clip, A B A B, then the switch runs when the headline clip
    is among the clips. Returns the run results by (clip label, program name) and the switch
    results by program name."""
    results = {}  # (clip label, program name) -> list of run results
    for label, name, size in clips:
        path = os.path.join(args.clips, name)
        programs = [Kestrow(path, workdir, args.tree), Mpv(path, workdir)]
        if label == HEADLINE:  # ffplay at one size keeps the whole run short
            programs.append(Ffplay(path, workdir, screen, size))
        for run in range(args.runs):
            for program in programs:  # A B A B: drift in the machine's load hits both
                r = one_run(program, watcher, screen, args.xserver_pid)
                results.setdefault((label, program.name), []).append(r or {})
                brief = ", ".join(f"{k}={v:.1f}" for k, v in (r or {}).items()
                                  if isinstance(v, float))
                print(f"{label} run {run + 1} {program.name}: {brief}", flush=True)

    switches = {}
    if HEADLINE not in [label for label, _, _ in clips]:
        return results, switches
    headline_path = os.path.join(args.clips, "h264_720p.flv")
    for program in [Kestrow(headline_path, workdir, args.tree), Mpv(headline_path, workdir)]:
        switches[program.name] = switch_run(program, watcher, screen)
        print(f"100 switches {program.name}: {switches[program.name]}", flush=True)
    return results, switches


def results_tables(results, switches, screen_size):
    """The Markdown tables of the runs and of the switches, and the medians by (clip label,
    program name, measure). screen_size ("WxH") goes into the full-screen labels."""
    lines = []
    lines.append("| clip | measure | Kestrow | mpv --vo=x11 | ffplay | Kestrow / mpv |")
    lines.append("|---|---|---|---|---|---|")
    medians = {}
    labels = [label for label, _, _ in CLIPS if (label, "Kestrow") in results]
    for label in labels:
        for key, text, digits in MEASURES:
            cells = []
            for program in ["Kestrow", "mpv", "ffplay"]:
                runs = results.get((label, program))
                if runs is None:
                    cells.append("")
                    continue
                cell, med = summary([r.get(key) for r in runs], digits)
                medians[(label, program, key)] = med
                cells.append(cell)
            k, m = medians.get((label, "Kestrow", key)), medians.get((label, "mpv", key))
            ratio = f"{k / m:.2f}" if k is not None and m else "-"
            text = text.format(screen=screen_size)
            lines.append(f"| {label} | {text} | {' | '.join(cells)} | {ratio} |")
    if not switches:
        return lines, medians
    lines.append("")
    lines.append(f"{SWITCHES} full-screen switches in a row ({HEADLINE}; mpv with "
                 f"--loop-file=inf,")
    lines.append("so that it does not stop at the end of the clip):")
    lines.append("")
    lines.append("| program | switches done | time, s | RSS before, MB | RSS after, MB | "
                 "growth, MB | peak RSS, MB | still plays |")
    lines.append("|---|---|---|---|---|---|---|---|")
    for name, r in switches.items():
        growth = rss_growth(r)
        plays = "yes" if r.get("plays") else ("no: " + r.get("error", "no change on screen"))

        def num(key):
            return f"{r[key]:.1f}" if key in r else "-"

        lines.append(f"| {name} | {r.get('switches', 0)} | {num('seconds')} | "
                     f"{num('rss_before_mb')} | {num('rss_after_mb')} | "
                     f"{'-' if growth is None else f'{growth:+.1f}'} | "
                     f"{num('peak_rss_mb')} | {plays} |")
    return lines, medians


def rss_growth(switch_result):
    """RSS after the switches less RSS before them, in MB; None when either is missing."""
    before, after = switch_result.get("rss_before_mb"), switch_result.get("rss_after_mb")
    return None if before is None or after is None else after - before


def judge_targets(medians, switches, screen_size):
    """The targets, read against this run's medians: rows of (target, clip, Kestrow, mpv,
    Kestrow / mpv, met), met being None where this run did not measure what it needs."""
    rows = []

    def row(target, label, key, unit, digits, bound, relative=True):
        """A target on one measure of one clip; bound(k, m) tells whether Kestrow's median k
        meets it against mpv's m (which only a relative target needs)."""
        k, m = medians.get((label, "Kestrow", key)), medians.get((label, "mpv", key))
        measured = k is not None and (m is not None or not relative)

        def cell(value):
            return "-" if value is None else f"{value:.{digits}f} {unit}"

        rows.append((target, label, cell(k), cell(m), f"{k / m:.2f}" if k is not None and m
                     else "-", bound(k, m) if measured else None))

    for label in [HEADLINE, LOW]:
        row("start to first frame: <= 0.85x mpv", label, "start_ms", "ms", 0,
            lambda k, m: k <= 0.85 * m)
    for label in [HEADLINE, HIGH]:
        row("full-screen switch to first full-screen frame: <= 60 ms", label,
            "fullscreen_ms", "ms", 0, lambda k, m: k <= 60, relative=False)
    for label in [LOW, HEADLINE, HIGH]:
        row(f"CPU s in 10 s full screen ({screen_size}): <= 0.9x mpv", label, "fs_cpu_s",
            "s", 2, lambda k, m: k <= 0.9 * m)
    for label in [LOW, HEADLINE, HIGH]:
        row("peak RSS in the window: <= mpv + 10 MB", label, "peak_rss_mb", "MB", 0,
            lambda k, m: k <= m + 10)

    def switched(name):
        r = switches.get(name)
        if r is None:
            return "-"
        growth = rss_growth(r)
        if growth is None:
            return r.get("error", "-")
        plays = "plays" if r.get("plays") else "does not play"
        return f"{growth:+.1f} MB, {r['switches']} done, {plays}"

    k = switches.get("Kestrow")
    met = None
    if k is not None:
        growth = rss_growth(k)
        met = (growth is not None and growth < 5 and k.get("switches") == SWITCHES
               and bool(k.get("plays")))
    rows.append((f"{SWITCHES} full-screen switches: RSS growth < 5 MB, all done, still plays",
                 HEADLINE, switched("Kestrow"), switched("mpv"), "-", met))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True, help="Kestrow's runnable tree")
    parser.add_argument("--clips", required=True, help="folder of the benchmark clips")
    parser.add_argument("--xwatch", required=True, help="the xwatch executable")
    parser.add_argument("--xserver-pid", type=int,
                        default=int(os.environ.get("KESTROW_XVFB_PID", "0")),
                        help="the X server's process id (scripts/with-display.sh sets it)")
    parser.add_argument("--runs", type=int, default=TARGET_RUNS)
    parser.add_argument("--only", action="append", metavar="TEXT",
                        help="measure only the clips whose label contains TEXT, e.g. 1280x720 "
                             "(may be given more than once; the 100 switches run only with "
                             f"the {HEADLINE} clip)")
    parser.add_argument("--out", required=True, help="where to write the results (Markdown)")
    args = parser.parse_args()
    if args.xserver_pid <= 0:
        sys.exit("bench: the X server's process id is needed (--xserver-pid or "
                 "KESTROW_XVFB_PID, which scripts/with-display.sh sets)")

    clips = selected_clips(args.only)
    if not clips:
        sys.exit("bench: --only matches none of the clips: " +
                 ", ".join(label for label, _, _ in CLIPS))
    for _, name, _ in clips:
        path = os.path.join(args.clips, name)
        seconds = clip_seconds(path)
        if seconds < CLIP_MIN_SECONDS:
            sys.exit(f"bench: {path} lasts {seconds:.1f} s; the full-screen measure needs "
                     f"at least {CLIP_MIN_SECONDS:.0f} s (delete the clips to make them again)")

    watcher = Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-bench-")
    load_before = load_average()
    print(f"Measuring on {os.environ.get('DISPLAY')}; load average: {load_before}", flush=True)

    began = time.monotonic()
    results, switches = measure(args, clips, watcher, screen, workdir)
    watcher.close()
    shutil.rmtree(workdir, ignore_errors=True)
    load_after = load_average()
    minutes = (time.monotonic() - began) / 60

    lines = []
    today = datetime.date.today().isoformat()
    lines.append(f"### Results of {today}")
    lines.append("")
    mpv_version = " ".join(tool_version(["mpv", "--version"]).split()[:2])
    ffplay_version = " ".join(tool_version(["ffplay", "-version"]).split()[2:3])
    lines.append(f"Machine: {os.cpu_count()} cores, {cpu_model()}; X screen {width}x{height} "
                 f"(Xvfb) with openbox; {mpv_version};")
    runs = f"{args.runs} run" + ("s" if args.runs != 1 else "")
    lines.append(f"ffplay {ffplay_version}. {runs} each, alternating; load average (1/5/15 min)")
    lines.append(f"{load_before} before and {load_after} after; {minutes:.1f} min of "
                 f"measuring.")
    lines.append("")
    lines.append("Medians, with min-max in brackets.")
    lines.append("")
    screen_size = f"{width}x{height}"
    tables, medians = results_tables(results, switches, screen_size)
    lines += tables
    lines.append("")
    if args.runs < TARGET_RUNS:
        lines.append(f"The targets ask for medians of at least {TARGET_RUNS} runs; these are "
                     f"of {runs}.")
        lines.append("")
    lines.append("| target | clip | Kestrow | mpv | Kestrow / mpv | met |")
    lines.append("|---|---|---|---|---|---|")
    for target, label, k, m, ratio, met in judge_targets(medians, switches, screen_size):
        verdict = "not measured" if met is None else ("yes" if met else "NO")
        lines.append(f"| {target} | {label} | {k} | {m} | {ratio} | {verdict} |")

    write_report(lines, args.out)


if __name__ == "__main__":
    # Stopped from outside, the script still goes through its finally blocks, which stop the
    # program under test.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
