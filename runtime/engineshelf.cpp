/*
 * Hands a playing engine from one control to the next through a single slot: shelving fills it,
 * taking empties it, and a zero timer clears what is left.
 */
#include "engineshelf.h"

#include "engine.h"
#include "playersession.h"

#include <QTimer>

namespace runtime {

EngineShelf::EngineShelf() = default;

EngineShelf::~EngineShelf() = default;

void EngineShelf::shelve(std::unique_ptr<Engine> engine) {
    if (!engine)
        return;
    // Cut off first, so the pause below is not reported to the old control.
    engine->disconnect();
    engine->setPaused(true);
    engine_ = std::move(engine);
    QTimer::singleShot(0, this, [this] { engine_.reset(); });
}

std::unique_ptr<Engine> EngineShelf::take(const QByteArray &absolutePath,
                                          const FileIdentity &identity) {
    // Moving out empties the slot even on a mismatch, where the engine is destroyed here.
    std::unique_ptr<Engine> engine = std::move(engine_);
    if (engine && !engine->hasLoaded(absolutePath, identity))
        engine.reset();
    return engine;
}

void ShelveEngine(std::unique_ptr<Engine> engine) {
    if (PlayerSession *session = PlayerSession::instance())
        session->engines().shelve(std::move(engine));
}

std::unique_ptr<Engine> TakeShelvedEngine(const QByteArray &absolutePath,
                                          const FileIdentity &identity) {
    PlayerSession *session = PlayerSession::instance();
    return session ? session->engines().take(absolutePath, identity) : nullptr;
}

} // namespace runtime
