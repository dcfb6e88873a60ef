#pragma once

namespace runtime {

// The volume and mute the user last chose, kept per user between controls and between runs,
// so that neither the full-screen switch nor a new start brings the sound back to the
// player movie's volume. GUI thread only.
struct Loudness {
    int volume = 100; // percent, 0 to 100
    bool muted = false;
};

// What the user last chose; the given volume, unmuted, when nothing was chosen yet or the
// settings cannot be read.
Loudness RememberedLoudness(int defaultVolume);

void RememberVolume(int percent);
void RememberMuted(bool muted);

} // namespace runtime
