// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk.h"

#include "xscreen.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <map>

namespace desk {

namespace {

// ---- X11: the X tools on the test command's X screen ----

class XDesk : public Desk {
public:
    Platform platform() const override { return Platform::X11; }
    // Looks only at whether the variable is set; no connection to the display is tried.
    QString unavailable() override {
        return qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("no X display (DISPLAY)")
                                                      : QString();
    }
    // The plugin is named outright and the Wayland variable taken away, so that a program started
    // from a Wayland session still opens its windows on the X screen.
    QProcessEnvironment environment() const override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }
    QRect screen() override {
        const QString info = xscreen::Run(QStringLiteral("xdpyinfo"), {});
        // xdpyinfo prints a line such as "dimensions:    1280x720 pixels (...)". The 11 skips the
        // word and its colon, section() keeps "1280x720", and the split gives the two numbers.
        // With no output at all the list is empty and the rectangle null.
        const auto at = info.indexOf(QLatin1String("dimensions:"));
        const QStringList size =
            info.mid(at + 11).trimmed().section(u' ', 0, 0).split(u'x', Qt::SkipEmptyParts);
        return size.size() == 2 ? QRect(0, 0, size[0].toInt(), size[1].toInt()) : QRect();
    }
    QStringList windowsOf(qint64 pid) override { return xscreen::WindowsOf(pid); }
    // Goes by the type the window declares, asking xprop once for each window, and returns the
    // first dialog found, or an empty string.
    QString dialogOf(qint64 pid) override {
        for (const QString &window : xscreen::WindowsOf(pid)) {
            if (xscreen::Run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                    .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
                return window;
        }
        return {};
    }
    QString windowName(const QString &window) override { return xscreen::WindowName(window); }
    QRect outerGeometry(const QString &window) override { return xscreen::OuterGeometry(window); }
    QRect clientGeometry(const QString &window) override { return xscreen::ClientGeometry(window); }
    bool hasFrame(const QString &window) override { return xscreen::HasFrame(window); }
    bool isFullScreen(const QString &window) override { return xscreen::IsFullScreen(window); }
    // Both directions must be set: a window maximised only in height or only in width does not
    // count.
    bool isMaximized(const QString &window) override {
        const QStringList state = xscreen::WindowState(window);
        return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    void resize(const QString &window, QSize client) override { xscreen::Resize(window, client); }
    void move(const QString &window, QPoint topLeft) override {
        // With --sync xdotool returns only after the window has moved, so that a geometry read
        // next is not the old one.
        xscreen::Run(QStringLiteral("xdotool"),
                     {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                      QString::number(topLeft.x()), QString::number(topLeft.y())});
    }
    void activate(const QString &window) override { xscreen::Activate(window); }
    bool isActive(const QString &window) override {
        const QString active =
            xscreen::Run(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        bool ok = false;
        // xprop answers like "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1c00007". Base 0 takes the
        // 0x prefix, while window is read as decimal, so the two are compared as numbers:
        // 0x1c00007 equals "29360135". An answer with no number after the # leaves ok false, and
        // no window counts as active.
        const qulonglong id = active.section(u'#', 1).trimmed().toULongLong(&ok, 0);
        return ok && id == window.toULongLong();
    }
    // Openbox closes the active window on Alt+F4, as its close button does.
    void close(const QString &window) override {
        // The keys go to the active window, whichever it is, so this one must be made active first
        // or another would be closed.
        xscreen::Activate(window);
        xscreen::Key(QStringLiteral("alt+F4"));
    }
    void maximize(const QString &window) override {
        // With -i wmctrl takes window as an id and not as a title to search for. The states are
        // added, not toggled, so a window already maximised stays so.
        xscreen::Run(QStringLiteral("wmctrl"),
                     {QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-b"),
                      QStringLiteral("add,maximized_vert,maximized_horz")});
    }
    // Adds or removes the state instead of toggling it, so the result does not depend on the state
    // before.
    void setFullScreen(const QString &window, bool on) override {
        xscreen::Run(QStringLiteral("wmctrl"),
                     {QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-b"),
                      on ? QStringLiteral("add,fullscreen") : QStringLiteral("remove,fullscreen")});
    }
    void movePointer(QPoint at) override { xscreen::MovePointer(at.x(), at.y()); }
    void click(QPoint at, int button) override { xscreen::Click(at.x(), at.y(), button); }
    // xdotool presses where the pointer is, hence the move first. The button stays down until
    // release(), which makes a drag possible.
    void press(QPoint at, int button) override {
        xscreen::MovePointer(at.x(), at.y());
        xscreen::Run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousedown"), QString::number(button)});
    }
    // Moves before letting go: press() at one point and release() at another is a drag from the
    // first to the second.
    void release(QPoint at, int button) override {
        xscreen::MovePointer(at.x(), at.y());
        xscreen::Run(QStringLiteral("xdotool"),
                     {QStringLiteral("mouseup"), QString::number(button)});
    }
    void key(const QString &keys) override { xscreen::Key(keys); }
    void type(const QString &text) override { xscreen::Type(text); }
    // -1 says that there is no count to be had here, which keeps it apart from a real count of 0.
    int idleInhibitors(const QString &) override { return -1; }
    // The pointer's picture through this process's own connection: a hidden pointer is one
    // with no pixel to show.
    bool pointerShows() override {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display *display = x11 ? x11->display() : nullptr;
        XFixesCursorImage *image = display ? XFixesGetCursorImage(display) : nullptr;
        // Without an X11 connection of Qt's or without an image the pointer counts as showing, so
        // a failed query is not taken for a hidden pointer.
        if (!image)
            return true;
        // One unsigned long holds one pixel as ARGB, with alpha in bits 24 to 31: 0xff000000,
        // opaque black, shifts to 255 and shows, while 0 shifts to 0 and does not. Any alpha above
        // 0 is enough.
        const unsigned long *pixel = image->pixels;
        const bool shows = std::any_of(pixel, pixel + image->width * image->height,
                                       [](unsigned long argb) { return (argb >> 24) != 0; });
        // The pixels belong to the image, so they must be looked through before it is freed.
        XFree(image);
        return shows;
    }
    QColor pixelAt(QPoint at) override { return xscreen::PixelAt(at.x(), at.y()); }
    // import takes the area as width, height and offset, so a 300 by 200 area at (10, 20) is
    // "300x200+10+20". The PNG comes back on standard output, with no file in between.
    QImage capture(const QRect &area) override {
        QProcess import;
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                      QStringLiteral("%1x%2+%3+%4")
                          .arg(area.width())
                          .arg(area.height())
                          .arg(area.x())
                          .arg(area.y()),
                      QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("png:-")});
        // A null image stands for each failure: import missing, too slow or ending with an error.
        if (!import.waitForFinished(10000) || import.exitCode() != 0)
            return {};
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }
};

// ---- Wayland: weston with the probe module, started by the test command ----

// The evdev code of a key, and whether it needs shift, on the US layout weston uses.
struct KeyStroke {
    // 0 also marks a character for which StrokeOf() has no entry.
    int code = 0;
    bool shift = false;
};

// Looks the character up in a table made once, at the first call. A character that is not in it
// gives code 0 without shift.
KeyStroke StrokeOf(QChar c) {
    static const std::map<char16_t, KeyStroke> keys = [] {
        std::map<char16_t, KeyStroke> m;
        const char *rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
        const char *shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
        // The code of the first key in each row. Codes run on by one along a row, so a key's code
        // is its row's first plus its index: "e" is 16 + 2 = 18, and "%" is 2 + 4 = 6 with shift.
        // The strings in rows and shifted must match in length and order, since one index serves
        // both.
        const int firsts[] = {2, 16, 30, 44};
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; rows[r][i]; ++i) {
                m[char16_t(rows[r][i])] = {firsts[r] + i, false};
                m[char16_t(shifted[r][i])] = {firsts[r] + i, true};
            }
        }
        // These keys lie outside the four runs above and are entered by hand.
        m[u'`'] = {41, false};
        m[u'~'] = {41, true};
        m[u'\\'] = {43, false};
        m[u'|'] = {43, true};
        m[u' '] = {57, false};
        return m;
    }();
    const auto it = keys.find(c.unicode());
    return it == keys.end() ? KeyStroke{} : it->second;
}

// Takes the names that key() is given. The table comes first, then a single character by its place
// on the keyboard, in lower case: "F" and "f" both give 33. Only the code is kept, so shift has to
// be named in the stroke itself, as in "shift+f". A longer name that is not in the table gives 0.
int CodeOfName(const QString &name) {
    static const std::map<QString, int> names = {
        {QStringLiteral("Escape"), 1},
        {QStringLiteral("Return"), 28},
        {QStringLiteral("ctrl"), 29},
        {QStringLiteral("shift"), 42},
        {QStringLiteral("alt"), 56},
        {QStringLiteral("space"), 57},
        {QStringLiteral("Tab"), 15},
        {QStringLiteral("BackSpace"), 14},
        {QStringLiteral("bracketleft"), 26},
        {QStringLiteral("bracketright"), 27},
        {QStringLiteral("comma"), 51},
        {QStringLiteral("period"), 52},
        {QStringLiteral("Left"), 105},
        {QStringLiteral("Right"), 106},
        {QStringLiteral("Up"), 103},
        {QStringLiteral("Down"), 108},
        {QStringLiteral("F4"), 62},
        {QStringLiteral("XF86AudioPlay"), 164},
        {QStringLiteral("XF86AudioPause"), 201},
        {QStringLiteral("XF86AudioStop"), 166},
        {QStringLiteral("XF86AudioNext"), 163},
        {QStringLiteral("XF86AudioPrev"), 165},
    };
    const auto it = names.find(name);
    if (it != names.end())
        return it->second;
    return name.size() == 1 ? StrokeOf(name.at(0).toLower()).code : 0;
}

// The evdev code of a mouse button by its X number: 1 left, 2 middle, 3 right.
int ButtonCode(int button) {
    // The evdev order is not X's: right (0x111) comes before middle (0x112). Any number other than
    // 2 or 3 gives the left button, 0x110.
    return button == 3 ? 0x111 : button == 2 ? 0x112 : 0x110;
}

// Qt's own window frame on a compositor that leaves frames to its clients, as weston does.
constexpr QMargins kQtFrame(3, 30, 3, 3);

class WestonDesk : public Desk {
public:
    Platform platform() const override { return Platform::Wayland; }

    QString unavailable() override {
        if (qEnvironmentVariableIsEmpty("KESTROW_WESTON_PROBE"))
            return QStringLiteral("no Wayland compositor (KESTROW_WESTON_PROBE)");
        // The probe is really asked, so a variable that is set but leads to no answering
        // compositor still counts as unavailable.
        return request(QStringLiteral("screen")).startsWith(QLatin1String("ok"))
                   ? QString()
                   : QStringLiteral("the compositor's probe does not answer");
    }
    QProcessEnvironment environment() const override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        // A display given by name is looked up in XDG_RUNTIME_DIR, so the two variables have to
        // change together. Both come from the test command's own variables, not from the session
        // the test runs in.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"),
                   qEnvironmentVariable("KESTROW_WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                   qEnvironmentVariable("KESTROW_WAYLAND_RUNTIME"));
        // Nothing of the X screen: the program must not lean on it.
        env.remove(QStringLiteral("DISPLAY"));
        // Under the sanitizers, no leak report at the end: Qt's Wayland plugin starts Mesa's
        // EGL, whose driver keeps an allocation and is unloaded before LeakSanitizer reports,
        // so that no suppression can name it (its frames point into no library). The program's
        // own leaks are looked for in the runtime's tests and on the X screen.
        if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty())
            env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
        return env;
    }
    QRect screen() override {
        // The answer has the form "ok 1280 720", three fields. An empty answer splits into one
        // field and gives a null rectangle.
        const QStringList size = request(QStringLiteral("screen")).split(u' ');
        return size.size() == 3 ? QRect(0, 0, size[1].toInt(), size[2].toInt()) : QRect();
    }

    QStringList windowsOf(qint64 pid) override {
        QStringList ids;
        for (const Window &w : windows()) {
            if (w.pid == pid)
                ids.append(w.id);
        }
        return ids;
    }
    // A modal dialog is the newer of the process's two windows: there is no parent to read.
    // Newer by when the compositor saw its surface made, not by the surface's id, which the
    // program may have taken over from an object it had let go.
    QString dialogOf(qint64 pid) override {
        QList<Window> mine;
        for (const Window &w : windows()) {
            if (w.pid == pid)
                mine.append(w);
        }
        // A process with one window has only its main window, which must not be taken for a
        // dialog.
        if (mine.size() < 2)
            return {};
        return std::max_element(mine.begin(), mine.end(),
                                [](const Window &a, const Window &b) { return a.made < b.made; })
            ->id;
    }
    QString windowName(const QString &window) override { return find(window).title; }
    QRect outerGeometry(const QString &window) override { return find(window).bounds; }
    // The bounds take in the frame that Qt draws, so it is taken off: bounds of 806 by 633 at
    // (100, 100) give a client area of 800 by 600 at (103, 130). In full screen there is no frame
    // and the bounds are the client area.
    QRect clientGeometry(const QString &window) override {
        const Window w = find(window);
        return w.fullScreen ? w.bounds : w.bounds - kQtFrame;
    }
    bool hasFrame(const QString &window) override {
        const Window w = find(window);
        // valid is needed because a window that is not found has fullScreen false too, and would
        // otherwise seem to have a frame.
        return w.valid && !w.fullScreen;
    }
    bool isFullScreen(const QString &window) override { return find(window).fullScreen; }
    bool isMaximized(const QString &window) override { return find(window).maximized; }
    int idleInhibitors(const QString &window) override { return find(window).inhibitors; }
    void resize(const QString &window, QSize client) override {
        const Window w = find(window);
        // The reverse of clientGeometry(): the probe is given the outer size, so a client area of
        // 800 by 600 is asked for as 806 by 633. The request names the window by its process id
        // alone, as those of move() and setFullScreen() do, where close() names the surface too.
        const QSize outer = client.grownBy(kQtFrame);
        request(
            QStringLiteral("resize %1 %2 %3").arg(w.pid).arg(outer.width()).arg(outer.height()));
    }
    void move(const QString &window, QPoint topLeft) override {
        const Window w = find(window);
        request(QStringLiteral("place %1 %2 %3").arg(w.pid).arg(topLeft.x()).arg(topLeft.y()));
    }
    // The maximise button of Qt's frame, second from the right.
    void maximize(const QString &window) override {
        const Window w = find(window);
        // The point is worked out from the bounds, which a window that is gone does not have. For
        // bounds of 806 by 633 at (100, 100), the top right pixel is (905, 100) and the click goes
        // to (866, 115).
        if (w.valid)
            click(w.bounds.topRight() + QPoint(-39, 15), 1);
    }
    // The compositor asks the window to close, as its frame's close button would (which a
    // window has not in full screen).
    void close(const QString &window) override {
        const Window w = find(window);
        if (w.valid)
            request(QStringLiteral("close %1 %2").arg(w.pid).arg(w.surface));
    }
    void setFullScreen(const QString &window, bool on) override {
        const Window w = find(window);
        request(QStringLiteral("fullscreen %1 %2").arg(w.pid).arg(on ? 1 : 0));
    }
    // Weston's shell gives the focus to the window clicked: its title bar, here.
    void activate(const QString &window) override {
        const Window w = find(window);
        // In full screen there is no title bar, and the click would land in the program's own
        // picture, so nothing is done. Otherwise it goes to the middle of the width, 8 pixels
        // down, within the frame's 30 pixels at the top.
        if (w.valid && !w.fullScreen)
            click(w.bounds.topLeft() + QPoint(w.bounds.width() / 2, 8), 1);
    }

    // The compositor's state of the window, which becomes current once the program has
    // acknowledged it and drawn a frame in it.
    bool isActive(const QString &window) override { return find(window).activated; }

    void movePointer(QPoint at) override {
        request(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()));
    }
    // press() brings the pointer to the point, so the release needs no move of its own.
    void click(QPoint at, int button) override {
        press(at, button);
        request(QStringLiteral("button %1 0").arg(ButtonCode(button)));
    }
    void press(QPoint at, int button) override {
        movePointer(at);
        request(QStringLiteral("button %1 1").arg(ButtonCode(button)));
    }
    void release(QPoint at, int button) override {
        movePointer(at);
        request(QStringLiteral("button %1 0").arg(ButtonCode(button)));
    }
    // Presses the keys in the order named and lets them go in reverse, so modifiers are held
    // around the last key: "ctrl+shift+f" becomes "29:1 42:1 33:1 33:0 42:0 29:0".
    void key(const QString &keys) override {
        QList<int> codes;
        // The + only separates names, so the plus sign itself has to be given as its key with
        // shift: "shift+=".
        for (const QString &name : keys.split(u'+'))
            codes.append(CodeOfName(name));
        QStringList stroke;
        for (int code : codes)
            stroke.append(QStringLiteral("%1:1").arg(code));
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            stroke.append(QStringLiteral("%1:0").arg(*it));
        strike(stroke);
    }
    // Each character is a request of its own, sent after the answer to the one before. 42 is the
    // left shift, held only around a character that needs it: "a" is "30:1 30:0" and "A" is "42:1
    // 30:1 30:0 42:0".
    void type(const QString &text) override {
        for (QChar c : text) {
            const KeyStroke key = StrokeOf(c);
            const QString tap = QStringLiteral("%1:1 %1:0").arg(key.code);
            strike({key.shift ? QStringLiteral("42:1 ") + tap + QStringLiteral(" 42:0") : tap});
        }
    }

    bool pointerShows() override {
        // Only the plain answer "ok hidden" means hidden. An empty answer, from a probe that did
        // not reply, counts as showing, as a failed query does on X11.
        return request(QStringLiteral("pointer")) != QLatin1String("ok hidden");
    }

    // Each call is a whole capture of one pixel, by way of the probe and a file; to look at many
    // pixels, one capture() of the area is cheaper. An invalid colour means that the capture
    // failed.
    QColor pixelAt(QPoint at) override {
        const QImage pixel = capture(QRect(at, QSize(1, 1)));
        return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
    }
    QImage capture(const QRect &area) override {
        if (!shots_.isValid())
            return {};
        // The probe writes the picture to this path and then answers. Every capture uses the same
        // file, which works because QImage reads the whole of it before the next request can be
        // sent.
        const QString path = shots_.filePath(QStringLiteral("shot.ppm"));
        if (!request(QStringLiteral("capture %1 %2 %3 %4 %5")
                         .arg(area.x())
                         .arg(area.y())
                         .arg(area.width())
                         .arg(area.height())
                         .arg(path))
                 .startsWith(QLatin1String("ok")))
            return {};
        return QImage(path);
    }

private:
    struct Window {
        // False in a Window made by default, which is what find() returns when there is no match.
        bool valid = false;
        QString id;
        uint surface = 0;
        qint64 pid = 0;
        // The outer bounds, with Qt's frame when there is one.
        QRect bounds;
        bool fullScreen = false;
        bool maximized = false;
        bool activated = false;
        int inhibitors = 0;
        // When the compositor saw the window's surface made, among all surfaces.
        unsigned long made = 0;
        QString title;
    };

    // Asks the probe anew on each call, so nothing here goes stale between two calls. A probe that
    // does not answer gives an empty list, the same as a screen without windows.
    QList<Window> windows() {
        QList<Window> all;
        const QString answer = request(QStringLiteral("windows"));
        if (!answer.startsWith(QLatin1String("ok ")))
            return all;
        // Past "ok " come the windows, parted by the record separator 0x1e, as the whole answer
        // must fit on one line. The fields of a record are parted by spaces, the title last: "7
        // 4120 100 100 806 633 0 0 1 0 12 My clip" is surface 7 of process 4120, active, made 12th
        // in order, titled "My clip".
        for (const QString &record : answer.mid(3).split(QChar(0x1e))) {
            const QStringList f = record.split(u' ');
            // Eleven fields come before the title. A window without a title may have no more than
            // those, so eleven must be enough.
            if (f.size() < 11)
                continue;
            Window w;
            w.valid = true;
            w.surface = f[0].toUInt();
            w.pid = f[1].toLongLong();
            // The process id goes first, as in "4120:7". find() compares the whole string, so
            // callers should pass ids on as they got them.
            w.id = f[1] + u':' + f[0];
            w.bounds = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
            w.fullScreen = f[6] == QLatin1String("1");
            w.maximized = f[7] == QLatin1String("1");
            w.activated = f[8] == QLatin1String("1");
            w.inhibitors = f[9].toInt();
            w.made = f[10].toULong();
            // Taken from the record and not from f, because a title may have spaces of its own:
            // all from field 11 on belongs to it.
            w.title = record.section(u' ', 11);
            all.append(w);
        }
        return all;
    }
    // A window that has gone gives a default Window: not valid, with an empty title, null bounds,
    // every state false and process id 0. Methods that act on the window's place check valid
    // first.
    Window find(const QString &id) {
        for (const Window &w : windows()) {
            if (w.id == id)
                return w;
        }
        return {};
    }
    // A whole stroke in one request, pressed and released together as a quick tap is.
    void strike(const QStringList &codes) { request(QStringLiteral("keys ") + codes.join(u' ')); }
    // One request and its answer line; empty when the probe cannot be reached or does not
    // answer in time. A connection that timed out is dropped, so that its late answer is not
    // taken for the answer to the next request.
    QString request(const QString &line) {
        // Connects at the first request and keeps the connection for those after it. A connection
        // that was lost or dropped is made again here, by the next request.
        if (socket_.state() != QLocalSocket::ConnectedState) {
            socket_.connectToServer(qEnvironmentVariable("KESTROW_WESTON_PROBE"));
            if (!socket_.waitForConnected(5000))
                return {};
        }
        socket_.write(line.toUtf8() + '\n');
        socket_.waitForBytesWritten(5000);
        // An answer may come in pieces, so it is read only once its line is whole. The ten seconds
        // apply to each wait for more data, not to the answer as a whole.
        while (!socket_.canReadLine()) {
            if (!socket_.waitForReadyRead(10000)) {
                socket_.abort();
                return {};
            }
        }
        return QString::fromUtf8(socket_.readLine()).trimmed();
    }

    QLocalSocket socket_;
    QTemporaryDir shots_;
};

} // namespace

// Must come before the first Row(), as QTest wants its columns before any row, and before the
// test's other columns, as Row() fills in the platform first.
void AddPlatformColumn() {
    QTest::addColumn<Platform>("platform");
}

// Returns the row with only the platform in it, so that the caller streams in the rest:
// Row(Platform::X11, "seek") << 0.5 makes a row named "x11: seek".
QTestData &Row(Platform platform, const char *name) {
    const char *prefix = platform == Platform::X11 ? "x11" : "wayland";
    return QTest::addRow("%s: %s", prefix, name) << platform;
}

// For a test whose only data is the platform: it adds the column itself, so AddPlatformColumn()
// must not be called as well.
void PlatformRows() {
    AddPlatformColumn();
    QTest::newRow("x11") << Platform::X11;
    QTest::newRow("wayland") << Platform::Wayland;
}

Desk &Desk::Of(Platform platform) {
    // Both desks are made at the first call, whichever is asked for, and last until the program
    // ends, so the reference may be kept. Making the Wayland one sets up its temporary folder but
    // does not yet reach for the probe.
    static XDesk x11;
    static WestonDesk wayland;
    if (platform == Platform::X11)
        return x11;
    return wayland;
}

// The title must match in full, case included, and the first match wins. Empty when the process
// has no such window, or none yet, so a test can call this repeatedly until the window comes up.
QString Desk::windowOf(qint64 pid, const QString &title) {
    for (const QString &window : windowsOf(pid)) {
        if (windowName(window) == title)
            return window;
    }
    return {};
}

bool Near(const QColor &a, const QColor &b, int tolerance) {
    return xscreen::Near(a, b, tolerance);
}

} // namespace desk
