/*
 * Passes a value on at once while the timer is stopped; while it runs, each push replaces the
 * pending value, which the timeout emits before starting another interval.
 */
#include "valuethrottle.h"

namespace runtime {

ValueThrottle::ValueThrottle(int intervalMs, QObject *parent)
    : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &ValueThrottle::onInterval);
}

void ValueThrottle::push(double value) {
    if (timer_.isActive()) {
        pending_ = value;
        hasPending_ = true;
        return;
    }
    emit passed(value);
    timer_.start();
}

void ValueThrottle::clear() {
    hasPending_ = false;
    timer_.stop();
}

void ValueThrottle::onInterval() {
    // An interval without a push leaves the timer stopped.
    if (!hasPending_)
        return;
    hasPending_ = false;
    emit passed(pending_);
    timer_.start();
}

} // namespace runtime
