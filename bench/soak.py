# SPDX-License-Identifier: GPL-3.0-or-later
"""Soak: Kestrow plays for a long time and switches to full screen and back many times, while
its resident memory, open file descriptors and threads are sampled. Run by bench/soak.sh on
a virtual X screen of its own; prints a table of the samples and a summary, and writes both
to the file given by --out.

With --loop SECONDS the clip is that long and is played again each time it ends, as a user
does, with a click on the picture: the engine has then read the whole file once, and what
still grows from loop to loop grows with the time played, not with the part of the file read."""

import argparse
import datetime
import os
import subprocess
import sys
import time

BAR_HEIGHT = 22
# The full-screen button's face, from the client area's bottom right corner.
HOT_SPOT = (45, 11)


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise KeyError(key)


def sample(pid, started, phase):
    return {
        "t": time.monotonic() - started,
        "phase": phase,
        "rss_mb": status(pid, "VmRSS") / 1024,
        "fds": len(os.listdir(f"/proc/{pid}/fd")),
        "threads": status(pid, "Threads"),
    }


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=False).stdout


def window_of(pid, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ids = run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()
        if ids:
            return ids[-1]
        time.sleep(0.2)
    return None


def client_area(window):
    """The window's client area on the screen: x, y, w, h."""
    info = run("xwininfo", "-id", window)
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))
    except KeyError:
        return None


def screen_size():
    for line in run("xdpyinfo").splitlines():
        if "dimensions:" in line:
            w, h = line.split()[1].split("x")
            return int(w), int(h)
    raise RuntimeError("no screen")


def wait_for(check, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.05)
    return False


def picture_grabber(window):
    """Reads the top of the video area, where the test pattern counts its frames: the middle
    can be still while the pattern plays (the bars behind its moving parts do not move)."""
    def grab():
        x, y, w, h = client_area(window)
        return subprocess.run(["import", "-window", "root", "-crop", f"{w}x40+{x}+{y}", "-depth",
                               "8", "ppm:-"], capture_output=True, check=False).stdout
    return grab


def moving(grab, timeout):
    first = grab()
    return wait_for(lambda: grab() != first, timeout)


def play_again(window, grab):
    """At the end the picture stays still, paused; a click on it plays the clip from its start."""
    x, y, w, h = client_area(window)
    run("xdotool", "mousemove", str(x + w // 2), str(y + (h - BAR_HEIGHT) // 2), "click", "1")
    return moving(grab, 3)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", required=True)
    parser.add_argument("--clip", required=True)
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--switches", type=int, default=300)
    parser.add_argument("--every", type=float, default=10, help="seconds between samples")
    parser.add_argument("--loop", type=float, default=0,
                        help="the clip's length in seconds: play it again at each end")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    screen = screen_size()
    # The window keeps the clip's size plus the bar; each switch is a click on the button
    # into full screen and Esc back, each waited for.
    proc = subprocess.Popen([os.path.join(args.tree, "kestrow"), args.clip],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    started = time.monotonic()
    window = window_of(proc.pid)
    if not window or not wait_for(lambda: client_area(window) is not None, 20):
        sys.exit("no window")
    time.sleep(2)
    samples = [sample(proc.pid, started, "start")]
    failed_switches = 0
    switch_times = []
    for i in range(args.switches):
        x, y, w, h = client_area(window)
        t0 = time.monotonic()
        run("xdotool", "mousemove", str(x + w - HOT_SPOT[0]), str(y + h - HOT_SPOT[1]), "click", "1")
        full = wait_for(lambda: (a := client_area(window)) and a[2:] == screen, 10)
        run("xdotool", "key", "Escape")
        back = wait_for(lambda: (a := client_area(window)) and a[2:] != screen, 10)
        switch_times.append(time.monotonic() - t0)
        if not (full and back):
            failed_switches += 1
        if proc.poll() is not None:
            break
        if (i + 1) % 10 == 0:
            samples.append(sample(proc.pid, started, f"switch {i + 1}"))
    samples.append(sample(proc.pid, started, "switches done"))

    grab = picture_grabber(window)
    end = started + args.minutes * 60
    loops = 0
    failed_loops = 0
    # The first play is timed from the start of the program, each loop after it from its click.
    loop_started = started
    while time.monotonic() < end and proc.poll() is None:
        wake = end
        if args.loop:
            wake = min(wake, loop_started + args.loop + 2)
        time.sleep(max(0.0, min(args.every, wake - time.monotonic())))
        if proc.poll() is not None:
            break
        if args.loop and time.monotonic() >= loop_started + args.loop + 2:
            # A picture still moving has not come to its end yet (a slow start, the switches).
            if moving(grab, 0.5):
                loop_started += 1
            else:
                loops += 1
                if not play_again(window, grab):
                    failed_loops += 1
                loop_started = time.monotonic()
        samples.append(sample(proc.pid, started, f"loop {loops}" if args.loop else "playing"))
    alive = proc.poll() is None
    still_moving = False
    if alive:
        # Still playing: the picture changes within a few seconds.
        still_moving = moving(grab, 10)
        proc.terminate()
        proc.wait(10)
    stderr = proc.stderr.read().decode(errors="replace").strip()

    lines = [f"Soak of {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC: "
             f"{(time.monotonic() - started) / 60:.1f} min, {len(switch_times)} full-screen "
             f"switches ({failed_switches} not seen through), clip {os.path.basename(args.clip)}",
             "",
             "| time (min) | phase | RSS (MB) | fds | threads |",
             "| ---: | --- | ---: | ---: | ---: |"]
    for s in samples:
        lines.append(f"| {s['t'] / 60:.1f} | {s['phase']} | {s['rss_mb']:.1f} | {s['fds']} | "
                     f"{s['threads']} |")
    play = [s for s in samples if s["phase"] == "playing" or s["phase"].startswith("loop")]
    lines.append("")
    first, last = samples[0], samples[-1]
    lines.append(f"RSS {first['rss_mb']:.1f} -> {last['rss_mb']:.1f} MB (peak "
                 f"{max(s['rss_mb'] for s in samples):.1f}), fds {first['fds']} -> {last['fds']} "
                 f"(max {max(s['fds'] for s in samples)}), threads {first['threads']} -> "
                 f"{last['threads']} (max {max(s['threads'] for s in samples)})")
    if play:
        lines.append(f"during the playback after the switches: RSS {play[0]['rss_mb']:.1f} -> "
                     f"{play[-1]['rss_mb']:.1f} MB over {(play[-1]['t'] - play[0]['t']) / 60:.1f} min")
    if args.loop:
        lines.append(f"the clip ({args.loop:g} s) played again {loops} times "
                     f"({failed_loops} not seen playing again)")
        # From the first loop on, the engine has read the whole file.
        play = [s for s in play if s["phase"] != "loop 0"]
    if len(play) > 1 and play[-1]["t"] > play[0]["t"]:
        growth = (play[-1]["rss_mb"] - play[0]["rss_mb"]) / (play[-1]["t"] - play[0]["t"]) * 600
        lines.append(f"RSS growth from {play[0]['t'] / 60:.1f} min to the end: "
                     f"{growth:+.2f} MB per 10 min")
    if switch_times:
        switch_times.sort()
        lines.append(f"switch there and back: median {switch_times[len(switch_times) // 2]:.2f} s, "
                     f"slowest {switch_times[-1]:.2f} s")
    lines.append(f"at the end: {'alive' if alive else 'ENDED (status %s)' % proc.returncode}, "
                 f"picture {'moving' if still_moving else 'NOT moving'}; stderr: "
                 f"{stderr[:400] if stderr else 'nothing'}")
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    with open(args.out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
