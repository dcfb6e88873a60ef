// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the X screen for the benchmark, from outside the programs measured: tells when a
// video frame shows in a part of the screen, finds a program's window, and sends the clicks
// and keys that switch full screen. Every time it reports is CLOCK_MONOTONIC in nanoseconds,
// the clock Python's time.monotonic_ns() reads, so the driver can subtract its own stamps.
//
// Commands come on stdin, one a line; each gets one reply line on stdout:
//   size                               -> ok W H
//   until colour|blank MS R [R...]     -> ok NS | timeout      (R = x,y,w,h, all must hold)
//   moving MS R                        -> ok NS | timeout      (R's pixels change)
//   window PID MS [MAXW MAXH]          -> ok X Y W H | timeout (client area in root coordinates,
//                                         once it is at most MAXW x MAXH)
//   move X Y                           -> ok NS
//   click X Y                          -> ok NS                (time of the button press)
//   key KEYSYM                         -> ok NS                (time of the key press)
//
// A test-pattern frame is almost all saturated colour, while window backgrounds, borders and
// an empty video area are grey or black: "colour" holds when most sampled pixels of a region
// are saturated, "blank" when next to none are. Regions are sampled on a 4-pixel grid.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStep = 4;        // sampling grid
constexpr int kSaturated = 100; // max - min channel for a "colour" pixel
constexpr double kColourShare = 0.6;
constexpr double kBlankShare = 0.05;
constexpr long kPollNs = 2'000'000; // pause between two reads of the screen

Display *dpy = nullptr;
Window root = 0;

// Windows come and go while the screen is watched: a request on one that is gone fails, and
// the caller sees an empty answer instead of the program ending.
int IgnoreError(Display *, XErrorEvent *) {
    return 0;
}

std::int64_t Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void Pause() {
    timespec ts{0, kPollNs};
    nanosleep(&ts, nullptr);
}

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
};

bool ParseRegion(const std::string &text, Region &r) {
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4 && r.w > 0 &&
           r.h > 0;
}

// An image of a region's size in shared memory: reading the screen into it costs the X
// server and this program far less than XGetImage, which matters while the programs under
// test start on the same cores.
XImage *SharedImage(int w, int h) {
    static const bool available = XShmQueryExtension(dpy);
    static std::map<std::pair<int, int>, XImage *> images;
    if (!available)
        return nullptr;
    if (auto it = images.find({w, h}); it != images.end())
        return it->second;
    const int screen = DefaultScreen(dpy);
    auto *info = new XShmSegmentInfo{};
    XImage *image =
        XShmCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)),
                        ZPixmap, nullptr, info, unsigned(w), unsigned(h));
    if (image) {
        info->shmid =
            shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        info->shmaddr = image->data = static_cast<char *>(shmat(info->shmid, nullptr, 0));
        info->readOnly = False;
        const bool attached = info->shmid >= 0 && XShmAttach(dpy, info);
        XSync(dpy, False);
        if (info->shmid >= 0)
            shmctl(info->shmid, IPC_RMID, nullptr); // gone once both sides detach
        if (!attached)
            image = nullptr; // falls back to XGetImage for this size
    }
    images[{w, h}] = image;
    return image;
}

// The sampled pixels of a region, as 0xRRGGBB.
std::vector<std::uint32_t> Sample(const Region &r) {
    std::vector<std::uint32_t> pixels;
    XImage *shared = SharedImage(r.w, r.h);
    XImage *image = shared;
    if (!shared || !XShmGetImage(dpy, root, shared, r.x, r.y, AllPlanes))
        image = XGetImage(dpy, root, r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = kStep / 2; y < r.h; y += kStep) {
        const char *row = image->data + std::ptrdiff_t(y) * image->bytes_per_line;
        for (int x = kStep / 2; x < r.w; x += kStep) {
            // The usual 32-bit layout is read in place; XGetPixel handles any other.
            std::uint32_t pixel = 0;
            if (direct)
                std::memcpy(&pixel, row + std::ptrdiff_t(x) * 4, 4);
            else
                pixel = std::uint32_t(XGetPixel(image, x, y));
            pixels.push_back(pixel & 0xFFFFFFu);
        }
    }
    if (image != shared)
        XDestroyImage(image);
    return pixels;
}

double ColourShare(const Region &r) {
    const std::vector<std::uint32_t> pixels = Sample(r);
    if (pixels.empty())
        return 0;
    int saturated = 0;
    for (std::uint32_t p : pixels) {
        const int red = int(p >> 16) & 0xFF, green = int(p >> 8) & 0xFF, blue = int(p) & 0xFF;
        if (std::max({red, green, blue}) - std::min({red, green, blue}) >= kSaturated)
            ++saturated;
    }
    return double(saturated) / double(pixels.size());
}

std::string Until(bool colour, long ms, const std::vector<Region> &regions) {
    const std::int64_t deadline = Now() + std::int64_t(ms) * 1'000'000;
    for (;;) {
        const std::int64_t stamp = Now();
        bool all = true;
        for (const Region &r : regions) {
            const double share = ColourShare(r);
            if (colour ? share < kColourShare : share > kBlankShare) {
                all = false;
                break;
            }
        }
        if (all)
            return "ok " + std::to_string(stamp);
        if (stamp > deadline)
            return "timeout";
        Pause();
    }
}

std::string Moving(long ms, const Region &r) {
    const std::int64_t deadline = Now() + std::int64_t(ms) * 1'000'000;
    const std::vector<std::uint32_t> first = Sample(r);
    for (;;) {
        Pause();
        const std::int64_t stamp = Now();
        if (Sample(r) != first)
            return "ok " + std::to_string(stamp);
        if (stamp > deadline)
            return "timeout";
    }
}

// A window property of 32-bit items (CARDINAL or WINDOW), empty when absent.
std::vector<unsigned long> Property32(Window w, const char *name, Atom type) {
    std::vector<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The largest viewable client window of a process, from the window manager's client list,
// once it fits in maxW x maxH.
std::string FindWindow(long pid, long ms, long maxW, long maxH) {
    const std::int64_t deadline = Now() + std::int64_t(ms) * 1'000'000;
    for (;;) {
        long best = 0, width = 0, height = 0;
        std::string reply;
        for (unsigned long w : Property32(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
            const std::vector<unsigned long> owner = Property32(w, "_NET_WM_PID", XA_CARDINAL);
            XWindowAttributes a{};
            if (owner.empty() || long(owner[0]) != pid || !XGetWindowAttributes(dpy, w, &a) ||
                a.map_state != IsViewable)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child);
            if (long(a.width) * a.height > best) {
                best = long(a.width) * a.height;
                width = a.width;
                height = a.height;
                reply = "ok " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(a.width) + " " + std::to_string(a.height);
            }
        }
        if (!reply.empty() && width <= maxW && height <= maxH)
            return reply;
        if (Now() > deadline)
            return "timeout";
        Pause();
    }
}

std::string Run(const std::string &line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "size") {
        return "ok " + std::to_string(DisplayWidth(dpy, DefaultScreen(dpy))) + " " +
               std::to_string(DisplayHeight(dpy, DefaultScreen(dpy)));
    }
    if (command == "until" || command == "moving") {
        std::string condition;
        if (command == "until")
            in >> condition;
        long ms = 0;
        in >> ms;
        std::vector<Region> regions;
        for (std::string text; in >> text;) {
            Region r;
            if (!ParseRegion(text, r))
                return "error bad region " + text;
            regions.push_back(r);
        }
        if (regions.empty())
            return "error no region";
        if (command == "moving")
            return Moving(ms, regions.front());
        if (condition != "colour" && condition != "blank")
            return "error bad condition " + condition;
        return Until(condition == "colour", ms, regions);
    }
    if (command == "window") {
        long pid = 0, ms = 0, maxW = 1L << 30, maxH = 1L << 30;
        in >> pid >> ms;
        if (long w = 0, h = 0; in >> w >> h) { // optional
            maxW = w;
            maxH = h;
        }
        return FindWindow(pid, ms, maxW, maxH);
    }
    if (command == "move" || command == "click") {
        int x = 0, y = 0;
        in >> x >> y;
        XTestFakeMotionEvent(dpy, -1, x, y, 0);
        XSync(dpy, False);
        const std::int64_t stamp = Now();
        if (command == "click") {
            XTestFakeButtonEvent(dpy, 1, True, 0);
            XTestFakeButtonEvent(dpy, 1, False, 0);
            XSync(dpy, False);
        }
        return "ok " + std::to_string(stamp);
    }
    if (command == "key") {
        std::string name;
        in >> name;
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code)
            return "error unknown key " + name;
        const std::int64_t stamp = Now();
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        XSync(dpy, False);
        return "ok " + std::to_string(stamp);
    }
    return "error unknown command " + command;
}

} // namespace

int main() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xwatch: cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    root = DefaultRootWindow(dpy);
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty())
            std::cout << Run(line) << std::endl;
    }
    XCloseDisplay(dpy);
    return 0;
}
