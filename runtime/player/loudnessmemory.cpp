// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/loudnessmemory.h"

#include "player/settingsstore.h"

namespace runtime {

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

} // namespace

LoudnessMemory::LoudnessMemory(SettingsStore &store, QObject *parent)
    : QObject(parent)
    , store_(store) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &LoudnessMemory::settle);
}

Loudness LoudnessMemory::recall(int defaultVolume) const {
    Loudness loudness{defaultVolume, false};
    bool ok = false;
    const int volume = store_.value(Setting::Volume).toInt(&ok);
    // A missing or unreadable entry leaves ok false, which tells it from a stored 0; "150" parses
    // but is out of range, so the default stands.
    if (ok && volume >= 0 && volume <= 100)
        loudness.volume = volume;
    loudness.muted = store_.value(Setting::Muted) == kTrue;
    return loudness;
}

void LoudnessMemory::chooseVolume(int percent) {
    store_.setValue(Setting::Volume, QString::number(percent));
    // Starting again restarts the wait: changes at 0, 400 and 800 ms are saved once, at about 1800
    // ms.
    quiet_.start();
}

void LoudnessMemory::chooseMuted(bool muted) {
    store_.setValue(Setting::Muted, muted ? kTrue : kFalse);
    quiet_.start();
}

void LoudnessMemory::settle() {
    // Also reached from the timer itself; after a direct call, stopping it prevents a second save
    // of the same choice.
    quiet_.stop();
    store_.save();
}

} // namespace runtime
