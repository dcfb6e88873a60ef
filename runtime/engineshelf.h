#pragma once

#include <QObject>

#include <memory>

namespace runtime {

class Engine;
struct FileIdentity;

// The engine of a control that went away, kept for the control that replaces it. A
// full-screen switch or opening another file destroys the playing control and creates the
// next one in the same turn of the event loop; the next one takes the engine, already running
// and with its file open, instead of starting one and opening the file again. An engine
// nobody takes is destroyed once that turn is over, so a control that goes for good lets go
// of its file at once. Part of the player session. GUI thread only.
class EngineShelf : public QObject {
    Q_OBJECT
public:
    EngineShelf();
    ~EngineShelf() override;

    // Keeps an engine for the next control, paused and cut off from the control it served.
    void shelve(std::unique_ptr<Engine> engine);
    // The engine put aside in this turn if it has this file loaded, or null.
    std::unique_ptr<Engine> take(const QByteArray &absolutePath, const FileIdentity &identity);

private:
    std::unique_ptr<Engine> engine_;
};

// The session's shelf; without an application object an engine is destroyed at once and
// none is ever taken.
void ShelveEngine(std::unique_ptr<Engine> engine);
std::unique_ptr<Engine> TakeShelvedEngine(const QByteArray &absolutePath,
                                          const FileIdentity &identity);

} // namespace runtime
