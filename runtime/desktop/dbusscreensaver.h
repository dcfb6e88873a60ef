// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/awakeroute.h"

#include <QDBusConnection>

#include <memory>
#include <vector>

namespace runtime {

// Inhibition asked of the session bus's screen savers: org.freedesktop.ScreenSaver and the
// desktop portal's idle inhibition, each where a service owns the name (none is started for
// it). Calls never wait for their answer; an answer that comes after this route is gone
// lets go at once. With no bus or no service, nothing happens and nothing is said.
class DBusScreenSaver : public AwakeRoute {
public:
    // Null when there is no session bus to talk to.
    static std::unique_ptr<DBusScreenSaver> create();
    ~DBusScreenSaver() override;

    struct Inhibition;

private:
    explicit DBusScreenSaver(const QDBusConnection &bus);

    QDBusConnection bus_;
    std::vector<std::shared_ptr<Inhibition>> inhibitions_;
};

} // namespace runtime
