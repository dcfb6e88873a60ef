#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Ends the program the way closing its window does when the system asks it to end (SIGTERM,
// as at logout or from kill; SIGINT from the terminal; SIGHUP when the terminal goes): every
// window is closed, so its controls are torn down in order, and the event loop ends with
// status 0. The handler only wakes the event loop, which does the work.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(QObject *parent);
    ~TerminationSignals() override;

private:
    void onSignal();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace platform
