// SPDX-License-Identifier: GPL-3.0-or-later
#include "playersession.h"

#include "desktop/mprisservice.h"
#include "desktop/screenawake.h"
#include "engine/engineshelf.h"
#include "engine/renderchoice.h"
#include "player/loudnessmemory.h"
#include "player/movieplayer.h"
#include "player/settingsstore.h"

#include <QCoreApplication>
#include <QPointer>

namespace runtime {

// The QPointer clears when the application object deletes its child, so no dangling session is
// returned. A later call makes a new one if an application object exists then.
PlayerSession *PlayerSession::instance() {
    static QPointer<PlayerSession> session;
    if (!session && QCoreApplication::instance())
        session = new PlayerSession(QCoreApplication::instance());
    return session;
}

PlayerSession::PlayerSession(QObject *parent)
    : QObject(parent)
    , settings_(std::make_unique<SettingsStore>())
    , engines_(std::make_unique<EngineShelf>())
    , loudness_(std::make_unique<LoudnessMemory>(*settings_))
    , screenAwake_(std::make_unique<ScreenAwake>())
    , mediaControls_(std::make_unique<MprisService>()) {
    // Members are built in the order the header declares them, so settings_ is loaded before
    // loudness_ borrows it and before this line reads it.
    UseRendererSetting(settings_->value(Setting::Renderer));
}

PlayerSession::~PlayerSession() = default;

// The pointers stay owned by the session, so whoever holds them must not outlive it.
PlayerServices PlayerSession::playerServices() {
    return {engines_.get(), loudness_.get()};
}

} // namespace runtime
