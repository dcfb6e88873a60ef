#pragma once

#include <QObject>
#include <QTimer>

namespace runtime {

// Passes on a stream of values at most once per interval: the first value at once, then the
// latest one at the end of each interval, so the last value always arrives.
class ValueThrottle : public QObject {
    Q_OBJECT
public:
    explicit ValueThrottle(int intervalMs, QObject *parent = nullptr);

    void push(double value);
    // Forgets a value waiting to be passed on (e.g. when a new file starts).
    void clear();

signals:
    void passed(double value);

private:
    void onInterval();

    QTimer timer_;
    double pending_ = 0;
    bool hasPending_ = false;
};

} // namespace runtime
