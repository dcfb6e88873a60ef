/*
 * Makes the one PlayerSession on first request and owns the parts that controls share through it.
 */
#include "playersession.h"

#include "engineshelf.h"
#include "loudnessmemory.h"
#include "mprisservice.h"
#include "screenawake.h"

#include <QCoreApplication>
#include <QPointer>

namespace runtime {

PlayerSession *PlayerSession::instance() {
    static QPointer<PlayerSession> session;
    // The QPointer turns null when the application object deletes the session, so a later call
    // never returns a dangling pointer.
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

// Defined here because deleting the parts needs their complete types.
PlayerSession::~PlayerSession() = default;

void PlayerSession::rememberAudioOutput(const QString &output) {
    if (!output.isEmpty() && output != QLatin1String("null"))
        audioOutput_ = output;
}

} // namespace runtime
