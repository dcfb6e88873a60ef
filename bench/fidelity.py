#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The picture's fidelity beside its cost: Kestrow with each of its conversions, mpv, VLC and
MPlayer, full screen on the X display in $DISPLAY.

bench/run.sh --fidelity runs this once for each screen size (the size of each still clip, so
that full screen shows it at its own size, and 1920x1080, where the smaller ones are scaled)
with "measure", each writing what it found to a JSON file, and then "report" over those files.

- Fidelity: each player shows a still clip full screen; the screen is grabbed (ffmpeg's
  x11grab) and compared with a reference FFmpeg makes from the same decoded frame at the
  highest quality (zimg, spline36, error diffusion), with ffmpeg's psnr and ssim filters.
- Cost: on the screen of the main benchmark's size, each player plays the moving clips of the
  main benchmark full screen; its CPU seconds over 10 s after a settling time.
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import bench

# After the first full-screen frame: time for the program to finish its switch, and for
# Kestrow's floating bar to go with the resting pointer, before the screen is grabbed.
GRAB_SETTLE_SECONDS = 4.0
# The full-screen CPU measure: this long after the first full-screen frame, for 10 s.
CPU_SETTLE_SECONDS = 3.0
# "Not told apart from the reference": luma PSNR and SSIM at or above these, and the colour
# bars within this many levels, is taken as a picture a person does not tell from the
# reference on these clips. Judged on luma: the eye sees detail in it, while a 4:2:0 clip's
# hard edges of saturated colour differ by tens of levels between any two good chroma
# filters (the RGB figures are printed beside).
PSNR_SEEN_DB = 40.0
SSIM_SEEN = 0.98
BAR_SEEN_LEVELS = 4.0

# label, file, size, the colour matrix the file states (zscale's name)
STILLS = [("360p BT.601", "still_360p.flv", (640, 360), "170m"),
          ("720p BT.709", "still_720p.flv", (1280, 720), "709"),
          ("1080p BT.709", "still_1080p.flv", (1920, 1080), "709")]

# The conversions Kestrow's software path may use (KESTROW_CONVERSION); "" is its own choice.
CONVERSIONS = ["", "sws-fast-bicubic", "sws-fast-spline", "sws-fast-bilinear",
               "sws-fast-fast-bilinear", "sws-bilinear", "zimg-bilinear",
               "zimg-bilinear-nodither"]
# The cost of the choice beside the next cheaper conversion and the one the path used before.
CPU_CONVERSIONS = ["", "sws-fast-bicubic", "zimg-bilinear"]


class Kestrow(bench.Kestrow):
    def __init__(self, clip, workdir, tree, conversion):
        super().__init__(clip, workdir, tree)
        self.conversion = conversion
        self.name = f"Kestrow {conversion}" if conversion else "Kestrow (its choice)"
        self.env = dict(os.environ)
        self.env.pop("KESTROW_CONVERSION", None)
        if conversion:
            self.env["KESTROW_CONVERSION"] = conversion

    def full_screen(self, watcher, screen):
        """Starts the program and takes it to full screen: False when it did not get there."""
        self.start()
        if not self.client_area(watcher):
            return False
        time.sleep(1.0)  # the first frame in the window, before the click
        return self.toggle_full_screen(watcher) is not None and wait_full(watcher, screen)


class FullScreenAtStart(bench.Program):
    """A player told to start full screen on its command line."""

    def full_screen(self, watcher, screen):
        self.start()
        return wait_full(watcher, screen)


class Mpv(FullScreenAtStart):
    name = "mpv --vo=x11"

    def command(self, loop=False):
        return ["mpv", "--no-config", "--vo=x11", "--fs", "--no-osc", "--osd-level=0",
                self.clip]


class Vlc(FullScreenAtStart):
    """VLC refuses to run as root: it runs as the unprivileged user run.sh makes, which the
    X server (no access control on its local socket) lets in."""

    name = "VLC xcb_x11"

    def __init__(self, clip, workdir, user):
        super().__init__(clip, workdir)
        self.user = user
        self.env = dict(os.environ, HOME=os.path.expanduser(f"~{user}"))

    def command(self, loop=False):
        # setpriv changes the user and then runs VLC in its own process: the process id
        # measured is VLC's.
        return ["setpriv", f"--reuid={self.user}", f"--regid={self.user}", "--init-groups",
                "cvlc", "--vout=xcb_x11", "--fullscreen", "--no-osd", "--no-video-title-show",
                "--no-snapshot-preview", "--quiet", self.clip]


class Mplayer(FullScreenAtStart):
    name = "MPlayer -vo x11 -zoom"

    def command(self, loop=False):
        return ["mplayer", "-really-quiet", "-noconfig", "all", "-vo", "x11", "-zoom", "-fs",
                "-osdlevel", "0", self.clip]


def players(clip, workdir, args, conversions):
    found = [Kestrow(clip, workdir, args.tree, c) for c in conversions]
    return found + [Mpv(clip, workdir), Vlc(clip, workdir, args.vlc_user),
                    Mplayer(clip, workdir)]


def top_of_picture(screen):
    """Along the top of the screen, inside the still's colour bars and the moving pattern:
    colour shows there only once a picture fills the screen."""
    return bench.region(screen.width * 3 // 8, 4, screen.width // 4, 12)


def still_moving(watcher, screen):
    """Whether the full-screen picture still changes: a frozen player costs less for the
    wrong reason."""
    return watcher.stamp(f"moving 3000 {screen.centre}") is not None


def wait_full(watcher, screen):
    return watcher.stamp(f"until colour 15000 {top_of_picture(screen)}") is not None


def grab(path, screen):
    """The whole screen as an RGB picture, without the pointer."""
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "x11grab", "-draw_mouse", "0",
                    "-video_size", f"{screen.width}x{screen.height}",
                    "-i", os.environ["DISPLAY"], "-frames:v", "1", "-pix_fmt", "rgb24", path],
                   check=True)


def reference(clip, matrix, size, path):
    """The clip's first frame as FFmpeg converts it at its best: zimg, the file's matrix and
    limited range, spline36 to the size shown (for luma and chroma alike), error diffusion."""
    w, h = size
    scale = (f"zscale=w={w}:h={h}:filter=spline36:dither=error_diffusion:matrixin={matrix}:"
             f"rangein=limited:chromalin=left,format=gbrp,format=rgb24")
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                    "-i", clip, "-frames:v", "1", "-vf", scale, path], check=True)


def metrics(shown, ref, convert):
    """ffmpeg's psnr and ssim of two pictures, each first converted by the filters given."""
    run = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-i", shown, "-i", ref,
                          "-lavfi", f"[0:v]{convert},split[a1][a2];[1:v]{convert},split[b1][b2];"
                          f"[a1][b1]psnr[p];[a2][b2]ssim[s]",
                          "-map", "[p]", "-f", "null", "-", "-map", "[s]", "-f", "null", "-"],
                         capture_output=True, text=True)
    found = {}
    for key, pattern in [("psnr", r"PSNR .*average:([0-9.]+|inf)"),
                         ("psnr_y", r"PSNR y:([0-9.]+|inf)"),
                         ("ssim", r"SSIM .*All:([0-9.]+)"), ("ssim_y", r"SSIM Y:([0-9.]+)")]:
        values = re.findall(pattern, run.stderr)
        if values:
            found[key] = float(values[-1])
    return found


def pixels(path):
    """A picture's RGB bytes, row by row."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                           "rgb24", "-"], capture_output=True, check=True).stdout


def bar_error(shown, ref, size):
    """The largest difference, in levels of 255, of any channel of the mean of a 5x5 patch at
    the centre of each of the top row's seven colour bars: a wrong matrix, range or gamut."""
    w, h = size
    a, b = pixels(shown), pixels(ref)
    worst = 0
    for i in range(7):
        cx, cy = int(w * (1 / 8 + (i + 0.5) * 3 / 28)), h // 10
        for c in range(3):
            mean = []
            for data in (a, b):
                patch = [data[((cy + dy) * w + cx + dx) * 3 + c]
                         for dy in range(-2, 3) for dx in range(-2, 3)]
                mean.append(sum(patch) / len(patch))
            worst = max(worst, abs(mean[0] - mean[1]))
    return worst


def compare(shown, ref, size):
    """Against the reference: PSNR (dB, the mean over R, G and B) and SSIM of the RGB
    picture; PSNR and SSIM of its luma (BT.709 weights, full range), where detail shows to
    the eye; and the colour bars' largest error."""
    found = metrics(shown, ref, "format=rgb24")
    luma = metrics(shown, ref, "format=rgb24,scale=out_color_matrix=bt709:out_range=pc:"
                               "flags=accurate_rnd+full_chroma_inp,format=yuv444p")
    found.update({k: v for k, v in luma.items() if k.endswith("_y")})
    found["bars"] = bar_error(shown, ref, size)
    return found


def seen_as_reference(found):
    """Whether a person would not tell the picture from the reference, by the thresholds."""
    return (found.get("psnr_y", 0) >= PSNR_SEEN_DB and found.get("ssim_y", 0) >= SSIM_SEEN
            and found.get("bars", 255) <= BAR_SEEN_LEVELS)


def fidelity(args, watcher, screen, workdir):
    """Every player on every still clip that fits the screen: shown at its own size where the
    screen is the clip's size, scaled up where it is larger."""
    rows = []
    for label, name, size, matrix in STILLS:
        if size[0] > screen.width or size[1] > screen.height:
            continue
        case = "own size" if size == (screen.width, screen.height) else "scaled"
        clip = os.path.join(args.clips, name)
        ref = os.path.join(workdir, f"ref-{name}.png")
        reference(clip, matrix, (screen.width, screen.height), ref)
        for program in players(clip, workdir, args, args.conversions):
            bench.wait_clear(watcher, screen)
            watcher.ask("move 0 0")
            found = {"still": label, "case": case, "shown": f"{screen.width}x{screen.height}",
                     "player": program.name}
            try:
                if program.full_screen(watcher, screen):
                    time.sleep(GRAB_SETTLE_SECONDS)
                    shot = os.path.join(workdir, "grab.png")
                    grab(shot, screen)
                    if args.keep:
                        keep = os.path.join(args.keep, f"{name}-{screen.width}-"
                                            f"{program.name.replace(' ', '_')}.png")
                        subprocess.run(["cp", shot, keep], check=False)
                    found.update(compare(shot, ref, (screen.width, screen.height)))
            finally:
                program.stop()
            print(f"{label} {case}: {program.name}: " +
                  " ".join(f"{k}={v:.4g}" for k, v in found.items() if isinstance(v, float)),
                  flush=True)
            rows.append(found)
    return rows


def cost(args, watcher, screen, workdir):
    """Full-screen CPU seconds in 10 s of each player on each moving clip, A B C D A B C D."""
    rows = []
    for label, name, _ in bench.selected_clips(args.only):
        clip = os.path.join(args.clips, name)
        for run in range(args.runs):
            for program in players(clip, workdir, args, args.cpu_conversions):
                bench.wait_clear(watcher, screen)
                watcher.ask("move 0 0")
                found = {"clip": label, "player": program.name, "run": run}
                try:
                    if program.full_screen(watcher, screen):
                        time.sleep(CPU_SETTLE_SECONDS)
                        measured = bench.playback(program, args.xserver_pid)
                        if still_moving(watcher, screen):
                            found["cpu_s"] = measured["cpu_s"]
                            found["x_cpu_s"] = measured["x_cpu_s"]
                        else:
                            print(f"  {program.name}: the picture stopped; left out",
                                  file=sys.stderr)
                finally:
                    program.stop()
                print(f"{label} run {run + 1} {program.name}: cpu={found.get('cpu_s')}",
                      flush=True)
                rows.append(found)
    return rows


def measure(args):
    watcher = bench.Watcher(args.xwatch)
    width, height = map(int, watcher.ask("size")[1:])
    screen = bench.Screen(width, height)
    workdir = tempfile.mkdtemp(prefix="kestrow-fidelity-")
    os.chmod(workdir, 0o755)  # VLC, as another user, reads nothing here but must enter it
    load = [bench.load_average()]
    try:
        found = {"fidelity": fidelity(args, watcher, screen, workdir), "cost": []}
        if args.cost:
            found["cost"] = cost(args, watcher, screen, workdir)
    finally:
        watcher.close()
        subprocess.run(["rm", "-rf", workdir], check=False)
    load.append(bench.load_average())
    found["load"] = load
    with open(args.json, "w") as f:
        json.dump(found, f)


def cheapest_reference(costs, clip):
    """The lower median full-screen CPU of VLC and MPlayer on a clip, or None."""
    meds = [costs.get((clip, name)) for name in (Vlc.name, Mplayer.name)]
    meds = [m for m in meds if m]
    return min(meds) if meds else None


def package_version(package):
    """A Debian package's version (VLC will not even say its own as root)."""
    return bench.tool_version(["dpkg-query", "-W", "-f", "${Version}\\n", package])


def report(args):
    parts = []
    for path in args.json:
        with open(path) as f:
            parts.append(json.load(f))
    fidelity_rows = [r for p in parts for r in p["fidelity"]]
    cost_rows = [r for p in parts for r in p["cost"]]
    names = []
    for r in fidelity_rows + cost_rows:
        if r["player"] not in names:
            names.append(r["player"])

    lines = [f"### Fidelity and cost, {datetime.date.today().isoformat()}", ""]
    lines.append(f"Machine: {os.cpu_count()} cores, {bench.cpu_model()}; Xvfb with openbox; "
                 f"{' '.join(bench.tool_version(['mpv', '--version']).split()[:2])}; "
                 f"VLC {package_version('vlc-bin')}; MPlayer {package_version('mplayer')}.")
    lines.append("Load average (1/5/15 min) at the start and end of each screen: " +
                 "; ".join(" -> ".join(p["load"]) for p in parts) + ".")
    lines.append("")

    # Cost: medians (min-max) per clip, and the ratio to the cheaper of VLC and MPlayer.
    costs = {}
    clips = []
    for r in cost_rows:
        if r["clip"] not in clips:
            clips.append(r["clip"])
    if cost_rows:
        runs = max(r["run"] for r in cost_rows) + 1
        lines.append(f"Full-screen CPU seconds in 10 s ({runs} runs each, alternating; "
                     f"median (min-max)), and the median's ratio to the cheaper of VLC and "
                     f"MPlayer in the same run:")
        lines.append("")
        lines.append("| player | " + " | ".join(clips) + " |")
        lines.append("|---|" + "---|" * len(clips))
        for name in names:
            for clip in clips:
                values = [r.get("cpu_s") for r in cost_rows
                          if r["player"] == name and r["clip"] == clip]
                costs[(clip, name)] = bench.summary(values, 2)[1]
        for name in [n for n in names if any(r["player"] == n for r in cost_rows)]:
            cells = []
            for clip in clips:
                values = [r.get("cpu_s") for r in cost_rows
                          if r["player"] == name and r["clip"] == clip]
                text, med = bench.summary(values, 2)
                cheapest = cheapest_reference(costs, clip)
                if med is not None and cheapest:
                    text += f", {med / cheapest:.2f}x"
                cells.append(text)
            lines.append(f"| {name} | " + " | ".join(cells) + " |")
        lines.append("")

    cases = []
    for r in fidelity_rows:
        key = (r["still"], r["case"], r["shown"])
        if key not in cases:
            cases.append(key)
    lines.append(f"Fidelity against the reference: luma PSNR in dB / luma SSIM / the colour "
                 f"bars' largest error in levels, then RGB PSNR / SSIM. Bold: not told apart "
                 f"(luma >= {PSNR_SEEN_DB:.0f} dB and {SSIM_SEEN}, bars <= "
                 f"{BAR_SEEN_LEVELS:.0f} levels).")
    lines.append("")
    lines.append("| player | " + " | ".join(f"{s} {c} ({shown})" for s, c, shown in cases) +
                 " |")
    lines.append("|---|" + "---|" * len(cases))
    for name in names:
        cells = []
        for still, case, shown in cases:
            found = [r for r in fidelity_rows if r["player"] == name and r["still"] == still
                     and r["case"] == case and r["shown"] == shown]
            if not found or found[0].get("psnr_y") is None:
                cells.append("-")
                continue
            f = found[0]
            text = f"{f['psnr_y']:.1f} / {f['ssim_y']:.3f} / {f['bars']:.0f}"
            if seen_as_reference(f):
                text = f"**{text}**"
            cells.append(f"{text}; {f.get('psnr', 0):.1f} / {f.get('ssim', 0):.3f}")
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    bench.write_report(lines, args.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    sub = parser.add_subparsers(dest="command", required=True)
    m = sub.add_parser("measure")
    m.add_argument("--tree", required=True)
    m.add_argument("--clips", required=True)
    m.add_argument("--xwatch", required=True)
    m.add_argument("--xserver-pid", type=int,
                   default=int(os.environ.get("KESTROW_XVFB_PID", "0")))
    m.add_argument("--vlc-user", required=True, help="the unprivileged user VLC runs as")
    m.add_argument("--runs", type=int, default=3)
    m.add_argument("--only", action="append", metavar="TEXT")
    m.add_argument("--cost", action="store_true", help="measure the full-screen CPU too")
    m.add_argument("--conversions", type=lambda s: s.split(","), default=CONVERSIONS,
                   help="Kestrow's conversions for the fidelity, comma-separated")
    m.add_argument("--cpu-conversions", type=lambda s: s.split(","), default=CPU_CONVERSIONS,
                   help="Kestrow's conversions for the cost, comma-separated")
    m.add_argument("--keep", help="a folder to keep the grabs in")
    m.add_argument("--json", required=True)
    r = sub.add_parser("report")
    r.add_argument("--out", required=True)
    r.add_argument("json", nargs="+")
    args = parser.parse_args()
    if args.command == "measure":
        measure(args)
    else:
        report(args)


if __name__ == "__main__":
    main()
