// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engineshelf.h"

#include "engine/engine.h"

#include <QTimer>

namespace runtime {

EngineShelf::EngineShelf() = default;

// Defined here because deleting through unique_ptr needs Engine complete, and the header only
// forward-declares it.
EngineShelf::~EngineShelf() = default;

void EngineShelf::shelve(std::unique_ptr<Engine> engine) {
    if (!engine)
        return;
    engine->disconnect();
    engine->hold();
    engine_ = std::move(engine);
    // Runs once control returns to the event loop; if take() has emptied engine_ by then, this
    // does nothing.
    QTimer::singleShot(0, this, [this] { engine_.reset(); });
}

void EngineShelf::keepAhead(std::unique_ptr<Engine> engine) {
    ahead_ = std::move(engine);
}

std::unique_ptr<Engine> EngineShelf::take(const QByteArray &absolutePath) {
    // Moved out first, so the engine started ahead dies on return even when engine_ is chosen.
    std::unique_ptr<Engine> ahead = std::move(ahead_);
    std::unique_ptr<Engine> engine = engine_ ? std::move(engine_) : std::move(ahead);
    if (engine && !engine->holds(absolutePath))
        engine.reset();
    return engine;
}

void EngineShelf::rememberAudioOutput(const QString &output) {
    // Either value leaves the last real output remembered.
    if (!output.isEmpty() && output != QLatin1String("null"))
        audioOutput_ = output;
}

} // namespace runtime
