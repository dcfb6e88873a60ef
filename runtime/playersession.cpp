#include "playersession.h"

#include "desktop/mprisservice.h"
#include "desktop/screenawake.h"
#include "engine/engineshelf.h"
#include "player/loudnessmemory.h"
#include "player/movieplayer.h"

#include <QCoreApplication>
#include <QPointer>

namespace runtime {

PlayerSession *PlayerSession::instance() {
    static QPointer<PlayerSession> session;
    if (!session && QCoreApplication::instance())
        session = new PlayerSession(QCoreApplication::instance());
    return session;
}

PlayerSession::PlayerSession(QObject *parent)
    : QObject(parent)
    , engines_(std::make_unique<EngineShelf>())
    , loudness_(std::make_unique<LoudnessMemory>())
    , screenAwake_(std::make_unique<ScreenAwake>())
    , mediaControls_(std::make_unique<MprisService>()) {}

PlayerSession::~PlayerSession() = default;

PlayerServices PlayerSession::playerServices() {
    return {engines_.get(), loudness_.get()};
}

} // namespace runtime
