// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Looks at and drives the X screen from outside, as a person would, with the X tools
// (xdotool, xwininfo, xprop, ImageMagick's import). For end-to-end tests of the program.

#include "bar.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace xscreen {

// Runs a tool and returns what it printed; empty when it failed or took over 10 s.
QString Run(const QString &program, const QStringList &args);

// The visible top-level windows of a process, by X window id.
QStringList WindowsOf(qint64 pid);
// The one of them named exactly name; empty when there is none.
QString WindowOf(qint64 pid, const QString &name);
QString WindowName(const QString &window);
// The window's outer bounds on the screen: its client area plus the frame drawn around it.
QRect OuterGeometry(const QString &window);
// The client area on the screen.
QRect ClientGeometry(const QString &window);
// The window manager's state atoms for the window (_NET_WM_STATE_FULLSCREEN, ..._ABOVE).
QStringList WindowState(const QString &window);
// Whether the window has a frame (a border) around its client area.
bool HasFrame(const QString &window);
// Whether the window manager shows the window full screen.
bool IsFullScreen(const QString &window);
// Asks the window manager for a new client size.
void Resize(const QString &window, QSize size);
// Gives the window the keyboard focus and returns once it has it.
void Activate(const QString &window);
// A picture of the window's client area, 8 bits a channel; null when none could be taken.
QImage Capture(const QString &window);

QColor PixelAt(int x, int y);
// The same pixel read through this process's own connection to the X server: a few
// milliseconds instead of a tool's start, fast enough to time what the screen shows. Needs
// the test to run on the X screen (not offscreen).
QColor GrabPixel(int x, int y);
// Whether two colours are alike within tolerance on each channel.
bool Near(const QColor &a, const QColor &b, int tolerance = 40);

// The bar's full-screen button, for callers that knew it here (bar.h).
using desk::FullScreenButton;

// Moves the pointer to a place on the screen and returns once it is there.
void MovePointer(int x, int y);
void Click(int x, int y, int button = 1);
void Key(const QString &key);
void Type(const QString &text);

// The window ids of all visible windows whose name is exactly name.
QStringList WindowsNamed(const QString &name);

} // namespace xscreen
