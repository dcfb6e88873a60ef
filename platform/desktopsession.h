// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program asks of the desktop session it runs in, answered in one place for the
// program and its player runtime alike. Inline, as the runtime module builds against the
// platform's headers alone.

#include <QFileInfo>
#include <QGuiApplication>
#include <QString>

namespace platform {

// Whether the windows go to a Wayland compositor (one of Qt's Wayland platforms), rather
// than to an X server. A program under XWayland is on X11 here.
inline bool IsWaylandSession() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether a session bus has been named to the process: by its address, or by the bus socket
// in the user's runtime directory, where the bus library looks next. Without either, the bus
// library would start a bus of its own for the X display (autolaunch), and the program
// starts no services.
inline bool SessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

} // namespace platform
