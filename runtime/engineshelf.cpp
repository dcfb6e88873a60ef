#include "engineshelf.h"

#include "engine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace runtime {

namespace {

// The one place an engine waits; a child of the application, so that an engine put aside
// as the program ends goes with the application object.
class Shelf : public QObject {
public:
    explicit Shelf(QObject *parent)
        : QObject(parent) {}

    std::unique_ptr<Engine> engine;
};

Shelf *TheShelf() {
    static QPointer<Shelf> shelf;
    if (!shelf && QCoreApplication::instance())
        shelf = new Shelf(QCoreApplication::instance());
    return shelf;
}

} // namespace

void ShelveEngine(std::unique_ptr<Engine> engine) {
    Shelf *shelf = TheShelf();
    if (!shelf || !engine)
        return; // the engine is destroyed here
    engine->disconnect();
    engine->setPaused(true);
    shelf->engine = std::move(engine);
    QTimer::singleShot(0, shelf, [shelf] { shelf->engine.reset(); });
}

std::unique_ptr<Engine> TakeShelvedEngine(const QByteArray &absolutePath,
                                          const FileIdentity &identity) {
    Shelf *shelf = TheShelf();
    if (!shelf)
        return nullptr;
    std::unique_ptr<Engine> engine = std::move(shelf->engine);
    if (engine && !engine->hasLoaded(absolutePath, identity))
        engine.reset();
    return engine;
}

} // namespace runtime
