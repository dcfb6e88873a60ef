// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>

namespace runtime {

// One way of telling the desktop not to blank or lock the screen. A route keeps the screen
// awake for as long as it exists and lets go when destroyed; it never prints and never
// blocks.
class AwakeRoute {
public:
    virtual ~AwakeRoute() = default;

    // The top-level windows that show playing movies, for routes that inhibit per window.
    // Called whenever they change; a window may go away at any time.
    virtual void setWindows(const QList<QPointer<QWindow>> &windows) { Q_UNUSED(windows); }
};

} // namespace runtime
