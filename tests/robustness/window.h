#pragma once

// Drives the program's main window from outside through the window manager, as a person
// does: resizing it, pressing keys in it, clicking the control's full-screen button and
// closing it. The checks fail the current test (QTest) and return; callers look at
// QTest::currentTestFailed().

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace robust {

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
