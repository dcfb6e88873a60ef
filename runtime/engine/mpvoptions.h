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
// preferredAudioOutput (the one an earlier engine played through; empty for none) is tried
// first, the rest of the desktop's outputs after it.
QStringList ApplyEngineOptions(mpv_handle *handle, const QString &preferredAudioOutput);

// The outputs an engine tries, in order: preferred first, then the others of the list.
QByteArray AudioOutputList(const QString &preferred);

} // namespace runtime
