// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace runtime {

class SettingsStore;

// The volume and mute the user last chose.
struct Loudness {
    int volume = 100; // percent, 0 to 100
    bool muted = false;
    bool operator==(const Loudness &) const = default;
};

// The volume and mute the user last chose, kept between controls and between runs in the
// settings store, so that neither the full-screen switch nor a new start brings the sound back
// to the player movie's volume. What this process chose holds for its next control whether or
// not the file could be written.
//
// A gesture (a drag of the slider, a key held down, a run of the desktop's volume changes)
// is saved once, when it settles: at once when the caller says it has ended, otherwise after
// kQuietMs without a change. GUI thread only.
class LoudnessMemory : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 1000;

    explicit LoudnessMemory(SettingsStore &store, QObject *parent = nullptr);

    // What the user last chose; the given volume, unmuted, where nothing (or nothing that
    // makes sense) was chosen.
    Loudness recall(int defaultVolume) const;
    void chooseVolume(int percent);
    void chooseMuted(bool muted);
    // The gesture has ended: what was chosen is saved now.
    void settle();

private:
    SettingsStore &store_;
    QTimer quiet_;
};

} // namespace runtime
