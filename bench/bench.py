#!/usr/bin/env python3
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


def one_run(program, watcher, screen, xserver_pid):
    """Start to first frame, 10 s of playback, then the switch to full screen."""
    result = {}
    started, shown = start_to_first_frame(program, watcher, screen)
    proc = program.proc
    try:
        if shown is None:
            print(f"  {program.name}: no frame within 30 s", file=sys.stderr)
            return None
        result["start_ms"] = (shown - started) / 1e6

        # 10 s of playback from the first frame: the program's CPU time, and the X
        # server's, which draws what the program sends it.
        cpu0, x0, drop0 = cpu_seconds(proc.pid), cpu_seconds(xserver_pid), program.dropped()
        t0 = time.monotonic()
        time.sleep(PLAY_SECONDS)
        cpu1, x1, drop1 = cpu_seconds(proc.pid), cpu_seconds(xserver_pid), program.dropped()
        seconds = time.monotonic() - t0
        result["cpu_s"] = (cpu1 - cpu0) * PLAY_SECONDS / seconds
        result["cpu_pct"] = 100 * (cpu1 - cpu0) / seconds
        result["x_cpu_s"] = (x1 - x0) * PLAY_SECONDS / seconds
        result["peak_rss_mb"] = memory_mb(proc.pid, "VmHWM")
        result["dropped"] = None if drop0 is None or drop1 is None else drop1 - drop0

        switched = switch_to_full_screen(program, watcher, screen)
        if switched:
            result["fullscreen_ms"] = (switched[1] - switched[0]) / 1e6
        else:
            print(f"  {program.name}: no full-screen frame within 10 s", file=sys.stderr)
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
        video = program.video_region(watcher)
        result["plays"] = bool(video) and watcher.stamp(f"moving 3000 {video}") is not None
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
    ("peak_rss_mb", "peak RSS, MB", 0),
    ("dropped", "dropped frames in 10 s", 0),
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


def measure(args, watcher, screen, workdir):
    """Runs every program on every clip, A B A B, then the switch runs. Returns the run
    results by (clip label, program name) and the switch results by program name."""
    results = {}  # (clip label, program name) -> list of run results
    for label, name, size in CLIPS:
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

    headline_path = os.path.join(args.clips, "h264_720p.flv")
    switches = {}
    for program in [Kestrow(headline_path, workdir, args.tree), Mpv(headline_path, workdir)]:
        switches[program.name] = switch_run(program, watcher, screen)
        print(f"100 switches {program.name}: {switches[program.name]}", flush=True)
    return results, switches


def results_tables(results, switches):
    """The Markdown tables of the runs and of the switches, and the medians by (clip label,
    program name, measure)."""
    lines = []
    lines.append("| clip | measure | Kestrow | mpv --vo=x11 | ffplay | Kestrow / mpv |")
    lines.append("|---|---|---|---|---|---|")
    medians = {}
    for label, _, _ in CLIPS:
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
            lines.append(f"| {label} | {text} | {' | '.join(cells)} | {ratio} |")
    lines.append("")
    lines.append(f"{SWITCHES} full-screen switches in a row ({HEADLINE}; mpv with "
                 f"--loop-file=inf,")
    lines.append("so that it does not stop at the end of the clip):")
    lines.append("")
    lines.append("| program | switches done | time, s | RSS before, MB | RSS after, MB | "
                 "growth, MB | peak RSS, MB | still plays |")
    lines.append("|---|---|---|---|---|---|---|---|")
    for name, r in switches.items():
        before, after = r.get("rss_before_mb"), r.get("rss_after_mb")
        growth = f"{after - before:+.1f}" if before is not None and after is not None else "-"
        plays = "yes" if r.get("plays") else ("no: " + r.get("error", "no change on screen"))

        def num(key):
            return f"{r[key]:.1f}" if key in r else "-"

        lines.append(f"| {name} | {r.get('switches', 0)} | {num('seconds')} | "
                     f"{num('rss_before_mb')} | {num('rss_after_mb')} | {growth} | "
                     f"{num('peak_rss_mb')} | {plays} |")
    return lines, medians


def judge_targets(medians, switches):
    """The targets, read against this run's medians: (target, this run, met) rows."""
    def med(label, program, key):
        return medians.get((label, program, key))

    checks = []
    k, m = med(HEADLINE, "Kestrow", "start_ms"), med(HEADLINE, "mpv", "start_ms")
    if k is not None and m is not None:
        checks.append(("start to first frame, 720p: Kestrow <= mpv + 100 ms",
                       f"{k:.0f} vs {m + 100:.0f} ms", k <= m + 100))
    k = med(HEADLINE, "Kestrow", "fullscreen_ms")
    if k is not None:
        checks.append(("full-screen switch to first frame, 720p: <= 150 ms", f"{k:.0f} ms",
                       k <= 150))
    for label in ["H.264 + AAC 1280x720", "H.264 + AAC 1920x1080"]:
        k, m = med(label, "Kestrow", "cpu_s"), med(label, "mpv", "cpu_s")
        if k is not None and m:
            checks.append((f"CPU in 10 s, {label}: <= 1.0x mpv", f"{k / m:.2f}x", k <= m))
    k, m = med(HEADLINE, "Kestrow", "peak_rss_mb"), med(HEADLINE, "mpv", "peak_rss_mb")
    if k is not None and m is not None:
        checks.append(("peak RSS, 720p: <= mpv + 30 MB", f"{k:.0f} vs {m + 30:.0f} MB",
                       k <= m + 30))
    r = switches.get("Kestrow", {})
    if "rss_after_mb" in r:
        growth = r["rss_after_mb"] - r["rss_before_mb"]
        checks.append(("100 switches: RSS growth < 10 MB, no crash, still plays",
                       f"{growth:+.1f} MB, {r['switches']} done, plays: {bool(r.get('plays'))}",
                       growth < 10 and r["switches"] == SWITCHES and bool(r.get("plays"))))
    else:
        checks.append(("100 switches: RSS growth < 10 MB, no crash", r.get("error", "-"), False))
    return checks


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tree", required=True, help="Kestrow's runnable tree")
    parser.add_argument("--clips", required=True, help="folder of the benchmark clips")
    parser.add_argument("--xwatch", required=True, help="the xwatch executable")
    parser.add_argument("--xserver-pid", type=int,
                        default=int(os.environ.get("KESTROW_XVFB_PID", "0")),
                        help="the X server's process id (scripts/with-display.sh sets it)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", required=True, help="where to write the results (Markdown)")
    args = parser.parse_args()
    if args.xserver_pid <= 0:
        sys.exit("bench: the X server's process id is needed (--xserver-pid or "
                 "KESTROW_XVFB_PID, which scripts/with-display.sh sets)")

    watcher = Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-bench-")
    load_before = load_average()
    print(f"Measuring on {os.environ.get('DISPLAY')}; load average: {load_before}", flush=True)

    began = time.monotonic()
    results, switches = measure(args, watcher, screen, workdir)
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
    tables, medians = results_tables(results, switches)
    lines += tables
    lines.append("")
    lines.append("| target | this run | met |")
    lines.append("|---|---|---|")
    for text, value, met in judge_targets(medians, switches):
        lines.append(f"| {text} | {value} | {'yes' if met else 'NO'} |")

    write_report(lines, args.out)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
