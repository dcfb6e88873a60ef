// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace runtime {

class Engine;

// The engine of a control that went away, kept for the control that replaces it. A
// full-screen switch or opening another file destroys the playing control and creates the
// next one in the same turn of the event loop; the next one takes the engine, already running
// and with its file open, instead of starting one and opening the file again. An engine
// nobody takes is destroyed once that turn is over, so a control that goes for good lets go
// of its file at once. It also keeps the audio output that engines last played through, for
// the next engine to try first. Before the first control, it keeps the engine started ahead on
// the movie the host is expected to load first, until a control loads a movie: that control
// takes it when it is that movie, and it is let go otherwise. Part of the player session. GUI
// thread only.
class EngineShelf : public QObject {
    Q_OBJECT
public:
    EngineShelf();
    ~EngineShelf() override;

    // Keeps an engine for the next control, paused and cut off from the control it served.
    void shelve(std::unique_ptr<Engine> engine);
    // Keeps an engine that has opened a file ahead (Engine::openAhead) for the first control.
    void keepAhead(std::unique_ptr<Engine> engine);
    // The engine put aside in this turn, or else the one started ahead, if it holds the file of
    // this name, unchanged since it was opened, or null. That file may have lost its name
    // since, or its name may be another file's now: the engine holds the file it opened, and
    // plays on with it. The engine started ahead goes either way.
    std::unique_ptr<Engine> take(const QByteArray &absolutePath);

    // The audio output an engine last played through, tried first by the next engine; empty
    // until one did. The null output is never kept: it is no choice, and a device plugged in
    // meanwhile should be found.
    const QString &audioOutput() const { return audioOutput_; }
    void rememberAudioOutput(const QString &output);

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Engine> ahead_;
    QString audioOutput_;
};

} // namespace runtime
