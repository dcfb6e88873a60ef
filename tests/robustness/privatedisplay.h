// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A display server of one test's own, on either platform: an X server (Xvfb) or a Wayland
// compositor (weston, headless), which the test may take away under a program without
// touching the displays every other test shares.

#include "desk.h"
#include "running.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace robust {

class PrivateDisplay {
public:
    explicit PrivateDisplay(desk::Platform platform);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Why the server is not there; empty while it runs.
    QString unavailable() const { return problem_; }
    // "NAME=value" entries that put a program on this display rather than the shared one
    // (desk::Start::environment).
    QStringList environment() const { return environment_; }
    // Ends the server at once (SIGKILL), as a crash or a lost session would, and waits for it.
    void kill();

private:
    void startX();
    void startWeston();

    desk::Platform platform_;
    Running server_;
    QTemporaryDir runtime_;
    QString display_;
    QStringList environment_;
    QString problem_;
};

} // namespace robust
