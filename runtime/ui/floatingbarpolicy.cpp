// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/floatingbarpolicy.h"

namespace runtime {

// Decides whether the bar shows from the situation passed at each call and one single-shot timer,
// which acted() starts and whose timeout is passed on as afterActionEnded.
FloatingBarPolicy::FloatingBarPolicy(QObject *parent)
    : QObject(parent) {
    afterAction_.setSingleShot(true);
    afterAction_.setInterval(kAfterActionMs);
    connect(&afterAction_, &QTimer::timeout, this, &FloatingBarPolicy::afterActionEnded);
}

bool FloatingBarPolicy::wanted(const Situation &s) {
    return !s.fullScreen || s.pointerShown || !s.playing || s.partFocused;
}

bool FloatingBarPolicy::shows(const Situation &situation) const {
    return wanted(situation) || afterAction_.isActive();
}

bool FloatingBarPolicy::showsForActionAlone(const Situation &situation) const {
    return afterAction_.isActive() && !wanted(situation);
}

void FloatingBarPolicy::acted(const Situation &situation) {
    // Starting a running timer begins its interval anew, so after repeated actions the bar stays
    // until 2000 ms past the last.
    if (situation.fullScreen)
        afterAction_.start();
}

} // namespace runtime
