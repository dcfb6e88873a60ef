#pragma once

#include <QStringList>

#include <span>

struct mpv_handle;

namespace runtime {

struct MpvOption {
    const char *name;
    const char *value;
};

// Sets the engine's configuration on a handle that is not yet initialised: no user files or
// scripts, no network, no playlists, no terminal or on-screen input, video handed to us
// through the render API, and no log unless the runtime's log is on. Returns "name=value: reason"
// for each option the engine refused; the engine still runs without those.
// The audio output an earlier engine played through, if any, is tried first.
QStringList ApplyEngineOptions(mpv_handle *handle);

// Remembers the audio output a running engine settled on (its "current-ao"), for the engines
// created after it; the null output, which plays to nowhere, is never remembered. GUI thread
// only, like engine creation.
void RememberAudioOutput(const char *output);

} // namespace runtime
