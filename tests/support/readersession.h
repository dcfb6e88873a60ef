// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a test starts the program to read it as a screen reader does: a private session bus
// with the desktop's accessibility bus on it, a sound server for the movie's sound and a
// settings folder, all of the test's own.

#include "accessibilitybus.h"
#include "bounds.h"
#include "sessionbus.h"
#include "soundserver.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ReaderSession {
public:
    // Starts the accessibility bus and waits for the sound server; says why they cannot be
    // used, or nothing when they can.
    QString start() {
        if (!bus_.ready())
            return QStringLiteral("no private session bus (is dbus-daemon installed?)");
        a11y_ = std::make_unique<AccessibilityBus>(bus_);
        if (!a11y_->ready())
            return a11y_->problem();
        if (!config_.isValid())
            return QStringLiteral("no folder for the settings");
        if (!QTest::qWaitFor([this] { return sound_.listens(); }, kAnswerBound))
            return QStringLiteral("the sound server does not listen");
        return {};
    }

    const SessionBus &bus() const { return bus_; }
    // Once started.
    const AccessibilityBus &a11y() const { return *a11y_; }
    // "NAME=value" for a program started here: the buses, the sound server, the settings.
    QStringList environment() const {
        return {bus_.environment(), sound_.environment(),
                QStringLiteral("XDG_CONFIG_HOME=") + config_.path()};
    }

private:
    SessionBus bus_;
    std::unique_ptr<AccessibilityBus> a11y_;
    SoundServer sound_;
    QTemporaryDir config_;
};
