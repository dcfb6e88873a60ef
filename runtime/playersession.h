// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace runtime {

class EngineShelf;
class LoudnessMemory;
class MprisService;
class ScreenAwake;
class SettingsStore;
struct PlayerServices;

// What outlives one control: the user's settings, the engine put aside for the next control,
// the audio output that worked, the remembered volume and mute, the media controls on the
// session bus and the hold that keeps the screen awake. Controls come and go (every full-screen
// switch and every file opened replaces the control); these stay for the process.
//
// The lifetime rule, the same for every part: the session is made on first use as a child
// of the application object and goes with it, after every control has gone; without an
// application object there is none (instance() is null) and nothing is kept. A part never
// needs the window system or the session bus when it goes: what it holds there is let go
// when the application quits (the screen-awake hold) or left to the end of the process
// (the bus name, the Wayland binding). The settings are read once, as the session is made,
// and the renderer setting is handed down to the engines' render choice then, before any
// engine starts. GUI thread only.
class PlayerSession : public QObject {
    Q_OBJECT
public:
    static PlayerSession *instance();
    ~PlayerSession() override;

    SettingsStore &settings() { return *settings_; }
    EngineShelf &engines() { return *engines_; }
    LoudnessMemory &loudness() { return *loudness_; }
    MprisService &mediaControls() { return *mediaControls_; }
    ScreenAwake &screenAwake() { return *screenAwake_; }
    // What each control's player borrows from the session.
    PlayerServices playerServices();

private:
    explicit PlayerSession(QObject *parent);

    // First made and last gone: the volume memory saves through it.
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<EngineShelf> engines_;
    std::unique_ptr<LoudnessMemory> loudness_;
    std::unique_ptr<ScreenAwake> screenAwake_;
    std::unique_ptr<MprisService> mediaControls_;
};

} // namespace runtime
