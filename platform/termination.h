// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Ends the program the way closing its window does when the system asks it to end (SIGTERM,
// as at logout or from kill; SIGINT from the terminal; SIGHUP when the terminal goes): every
// window is closed, so its controls are torn down in order, and the event loop ends with
// status 0. The handler only wakes the event loop, which does the work. A further request
// while the program ends, by a signal or by its window, ends the process at once with status
// 128 plus the signal's number, also once the program has torn down; requests within a second
// of the first that came by a signal (a storm from one sender, or SIGTERM and SIGHUP together)
// are that one request.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(QObject *parent);
    ~TerminationSignals() override;

    // Whether the program is ending: the system asked, or the event loop is on its way out.
    static bool Ending();

private:
    void onSignal();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace platform
