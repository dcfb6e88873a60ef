// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>

// A program started by a test; it is killed by its id if the test leaves it running.
struct Running {
    QProcess process;
    ~Running() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};
