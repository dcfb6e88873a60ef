// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private session bus for one test: a dbus-daemon of its own, so that what a test sees
// and does on the bus touches no desktop, and the programs a test starts find it through
// DBUS_SESSION_BUS_ADDRESS.

#include "running.h"

#include <QDBusConnection>
#include <QString>
#include <QVariant>

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Whether the bus runs and this test is connected to it.
    bool ready() const { return connection_.isConnected(); }
    QString address() const { return address_; }
    // "DBUS_SESSION_BUS_ADDRESS=..." for a program's environment.
    QString environment() const;
    QDBusConnection &connection() { return connection_; }

    bool hasName(const QString &name) const;
    // Ends the daemon at once (SIGKILL), as a crash would; the bus is gone for good.
    void kill();

    // A property of an object's interface, with nested values (maps in variants) unpacked;
    // invalid when it cannot be read.
    QVariant property(const QString &service, const QString &path, const QString &interface,
                      const QString &name) const;

private:
    QString ConnectionName() const;

    Running daemon_;
    QString address_;
    QDBusConnection connection_;
};
