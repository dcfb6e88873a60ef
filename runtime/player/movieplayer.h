// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"
#include "player/playbackmodel.h"
#include "player/playermovie.h"
#include "player/stillsaver.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>

namespace runtime {

class Engine;
class EngineShelf;
class LoudnessMemory;

// What a player borrows from what outlives it, handed down by whoever makes the player. Either
// may be null (a player on its own): then every engine is new and goes with the player, and
// the volume is nobody's to remember.
struct PlayerServices {
    EngineShelf *engines = nullptr;
    LoudnessMemory *loudness = nullptr;
};

// The player movie at work: reads the URL the host loads, checks the movie and the video
// file, runs the engine and keeps the playback model up to date from the engine's events.
// The engine starts with the first video and not before.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    explicit MoviePlayer(PlayerServices services = {}, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // What the player is doing; everything that shows it reads it here.
    const PlaybackModel &model() const { return model_; }

    // Replaces whatever was loaded. Problems show as the model's message; nothing is thrown.
    void loadMovie(const QString &url);

    // The one way in for what the user asks: the keys, the bar, the menu, a screen reader's
    // actions and the desktop's media controls all send their actions here. Harmless when
    // nothing is loaded.
    void act(const Action &action);

    // The host's play, which it sends again whenever it resizes the control: starts a movie
    // that has not started yet. Once it has (at once by autostart, or by the host's play, or
    // by the user's play, pause or stop), the movie stays as the user and its end left it.
    void start();

    double seekStep() const { return movie_.seekStep; }
    double seekStepLarge() const { return movie_.seekStepLarge; }

    // Whether the engine renders on the processor: then a frame goes straight into the memory
    // that shows it (renderInto), and frame() is only filled by renderFrame.
    bool rendersDirectly() const;
    // Renders the current frame (the new one, or the last one again) into area of target (device
    // pixels, 32 bits a pixel as Format_RGB32 lays them out). Returns whether it rendered.
    bool renderInto(QImage &target, const QRect &area);
    // Renders the current frame at size (device pixels) with the given pixel ratio into the
    // player's own frame; an empty size consumes the frame without drawing it.
    void renderFrame(QSize size, qreal devicePixelRatio);
    const QImage &frame() const { return frame_; }

signals:
    // A new frame is waiting to be rendered.
    void frameReady();
    // The user asked for full screen or its end, which is the window's to switch.
    void fullScreenRequested();
    // The user asked to close the window the movie plays in.
    void closeRequested();
    // The user asked what the file is, which the control's window tells.
    void fileInfoRequested();

private:
    // Starts or resumes playback, from the start again when at the end: the user's play.
    void play();
    void pause();
    void togglePause();
    // Pauses at the start; playing again starts from there.
    void stop();
    void rewind();
    // Mutes, or unmutes what shows as muted: a volume of 0 comes back to the last one heard.
    void toggleMute();
    void seekBy(double seconds);
    // While dragging final is false; the release seeks exactly.
    void seekTo(double seconds, bool final = true);
    // Pauses, and shows the next frame or the one before.
    void stepFrame(bool forward);
    // To a fraction of the duration: 0 the start, 1 the end.
    void seekToFraction(double fraction);
    // The user's choice of volume (0 to 100), remembered for the next control once the
    // gesture it belongs to settles.
    void setVolume(double percent);
    // How fast the movie plays, as a factor of its own speed; for the movie, not remembered.
    void setSpeed(double factor);
    // Turns the volume up or down by percent points; turning it up unmutes.
    void changeVolume(double points);
    // The gesture that changed the volume has ended (the slider let go).
    void settleVolume();

    // Asks the engine for the picture shown, to save.
    void saveStill();
    void onStillTaken(const QImage &still);
    void onStillFailed(const QString &reason);
    void onStillWritten(const StillWritten &result);
    // Shows a notice over the picture for a few seconds.
    void notify(const QString &notice);

    void resetState();
    void fail(const QString &message);
    void startEngine();
    void onPlaybackFailed(const QString &reason);
    void setMuted(bool muted);
    void pauseEngine(bool paused);

    PlayerServices services_;
    PlaybackModel model_;
    std::unique_ptr<Engine> engine_;
    PlayerMovie movie_;
    QImage frame_;
    // The stills asked of the engine and not given yet, in order: the movie and the time.
    struct StillAsked {
        QString movieName;
        double seconds;
    };
    std::deque<StillAsked> stillsAsked_;
    StillSaver stills_;
    QTimer noticeShown_;
};

} // namespace runtime
