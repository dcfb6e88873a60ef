// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop a person uses, seen and driven from outside, on either kind of display the
// end-to-end tests run the program on: an X screen with a window manager (through the X
// tools, see xscreen.h) or a Wayland compositor (weston, through the probe module in
// westonprobe/). Tests are written once against this and run as a table over both.
//
// A window is named by an opaque text: an X window id, or on Wayland the owner's process id
// and the window's surface.

#include "bar.h"
#include "bounds.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

namespace desk {

enum class Platform { X11, Wayland };

constexpr Platform kPlatforms[] = {Platform::X11, Platform::Wayland};

// For a _data function: the "platform" column, to add before any other column.
void AddPlatformColumn();
// A row for a platform, named after it and then name; its further columns follow with <<.
QTestData &Row(Platform platform, const char *name);
// The column and one row per platform, for a test with no other column.
void PlatformRows();

class Desk {
public:
    // The desk of a platform, whose display the test command has started.
    static Desk &Of(Platform platform);

    virtual ~Desk() = default;
    virtual Platform platform() const = 0;
    // Why the display cannot be used; empty when it can.
    virtual QString unavailable() = 0;
    // The environment a program started on this desk runs with.
    virtual QProcessEnvironment environment() const = 0;
    virtual QRect screen() = 0;

    // The visible top-level windows of a process.
    virtual QStringList windowsOf(qint64 pid) = 0;
    // The one of them named exactly title; empty when none is.
    QString windowOf(qint64 pid, const QString &title);
    // A modal dialog of the process, once it shows one beside its main window.
    virtual QString dialogOf(qint64 pid) = 0;
    virtual QString windowName(const QString &window) = 0;
    // The window's bounds with its frame, and its client area, on the screen. Wayland places
    // windows itself and tells no one: its places are what the compositor chose.
    virtual QRect outerGeometry(const QString &window) = 0;
    virtual QRect clientGeometry(const QString &window) = 0;
    virtual bool hasFrame(const QString &window) = 0;
    virtual bool isFullScreen(const QString &window) = 0;
    virtual bool isMaximized(const QString &window) = 0;
    // Asks for a new client size, as a person dragging the window's edge does.
    virtual void resize(const QString &window, QSize client) = 0;
    // Puts the window, with its frame, at a place on the screen, as dragging it there does.
    virtual void move(const QString &window, QPoint topLeft) = 0;
    // Maximises the window, as its frame's maximise button does.
    virtual void maximize(const QString &window) = 0;
    // Puts the window into full screen or takes it out, as the window manager's or the
    // compositor's own shortcut does, without the program asking.
    virtual void setFullScreen(const QString &window, bool on) = 0;
    // Gives the window the keyboard focus.
    virtual void activate(const QString &window) = 0;
    // Whether the window has the keyboard focus and its program has taken it: on Wayland, once
    // the program has answered the compositor's activation with a new frame. Qt makes a window
    // active only a round trip after the compositor's word, and keys typed before that reach a
    // window that is not yet active.
    virtual bool isActive(const QString &window) = 0;
    // Closes the window as the desktop does when asked to: its close button, its menu, a panel.
    virtual void close(const QString &window) = 0;

    virtual void movePointer(QPoint at) = 0;
    virtual void click(QPoint at, int button = 1) = 0;
    // Presses a mouse button at a place and keeps it down, or lets it go there: a drag's ends.
    virtual void press(QPoint at, int button = 1) = 0;
    virtual void release(QPoint at, int button = 1) = 0;
    // A key or a combination by its X keysym names, e.g. "Escape", "Return", "ctrl+o".
    virtual void key(const QString &keys) = 0;
    virtual void type(const QString &text) = 0;

    // How many idle inhibitors the window holds on Wayland's idle-inhibit protocol; -1 on X11,
    // which has no such thing.
    virtual int idleInhibitors(const QString &window) = 0;

    // Whether the mouse pointer shows, or a program over which it rests hid it.
    virtual bool pointerShows() = 0;

    virtual QColor pixelAt(QPoint at) = 0;
    // A picture of part of the screen; null when none could be taken.
    virtual QImage capture(const QRect &area) = 0;
};

// The bounds of waiting on what the screen shows and on the program (bounds.h).
using ::kAnswerBound;
using ::kPictureBound;
using ::kWindowBound;

// Whether two colours are alike within tolerance on each channel.
bool Near(const QColor &a, const QColor &b, int tolerance = 40);

} // namespace desk

Q_DECLARE_METATYPE(desk::Platform)
