// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives the program's main window from outside through the window manager, as a person
// does: resizing it, pressing keys in it, clicking the control's full-screen button and
// closing it. The checks fail the current test (QTest) and return; callers look at
// QTest::currentTestFailed().

#include "bounds.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace robust {

class Launch;

// Waits for the launched program's window to come up with the file's name (the last part of
// its path) as the caption; returns the window, or fails the test and returns empty.
QString WaitForWindow(Launch &launch, const QByteArray &file);
// Waits for the program to end once its window was closed, and checks that it ended by
// itself with code 0. The words of a failure that it did not end are followed by context.
void CheckEndsCleanly(Launch &launch, const QString &context = {});

// The screen's size.
QSize ScreenSize();

// Gives the window the keyboard focus, then presses key (an xdotool key name).
void PressKey(const QString &window, const QString &key);
// Closes the window the way its title bar's close button does (the window manager's Alt+F4).
void CloseWindow(const QString &window);

// Checks that the window follows a resize to size, switches to full screen when the
// control's button is clicked and back with Esc, and ends at size again.
void CheckWindowAnswers(const QString &window, QSize size);

// One full-screen switch by the control's button: into full screen or out of it.
void CheckFullScreenSwitch(const QString &window, bool on);

} // namespace robust
