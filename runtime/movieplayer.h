#pragma once

#include "playermovie.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace runtime {

class ControlBar;
class Engine;
class ValueThrottle;

// The player movie at work: reads the URL the host loads, checks the movie and the video
// file, runs the engine and keeps the bar and the on-screen message up to date. The engine
// starts with the first video and not before.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    explicit MoviePlayer(ControlBar &bar, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // Replaces whatever was loaded. Problems show as the message; nothing is thrown.
    void loadMovie(const QString &url);

    // Starts or resumes playback, from the start again when at the end: the user's play.
    // Harmless when nothing is loaded.
    void play();
    // The host's play, which it sends again whenever it resizes the control: starts a movie
    // that has not started yet. Once it has (at once by autostart, or by the host's play, or
    // by the user's play, pause or stop), the movie stays as the user and its end left it.
    void start();
    void pause();
    void togglePause();
    // Pauses at the start; playing again starts from there.
    void stop();
    void rewind();
    // Mutes, or unmutes what shows as muted: a volume of 0 comes back to the last one heard.
    void toggleMute();
    void seekBy(double seconds);
    void seekTo(double seconds);
    // To a fraction of the duration: 0 the start, 1 the end.
    void seekToFraction(double fraction);
    // The user's choice of volume (0 to 100), remembered for the next control.
    void setVolume(int percent);
    // Turns the volume up or down by percent points; turning it up unmutes.
    void changeVolume(int points);

    // A video is loaded or loading, with no problem so far.
    bool playable() const;
    // The engine has opened the video: it plays, or shows it paused.
    bool loaded() const;
    bool paused() const { return paused_; }
    bool muted() const { return muted_; }
    // Stopped since the last stop(), until playback starts again.
    bool stopped() const { return stopped_; }
    // The video asked for by the last load, as an absolute path in the bytes the file system
    // knows it by; empty when none was.
    const QByteArray &videoPath() const { return videoPath_; }
    // The video's file name as the user knows it.
    const QString &videoName() const { return videoName_; }
    double seekStep() const { return movie_.seekStep; }
    double seekStepLarge() const { return movie_.seekStepLarge; }
    // An error or "loading" line to show over the video area; empty when none.
    const QString &message() const { return message_; }
    // The big play button over a paused video.
    bool showsPlayOverlay() const;
    // The loaded file has sound and no pictures: the video area shows its name instead.
    bool showsSoundPicture() const;
    // A movie is on the screen and moving: loaded, not paused, not at its end, no message.
    bool playing() const { return playing_; }

    // Renders the current frame at size (device pixels) with the given pixel ratio.
    void renderFrame(QSize size, qreal devicePixelRatio);
    const QImage &frame() const { return frame_; }
    // The engine has a picture to show, though perhaps not yet at the shown size.
    bool hasPicture() const { return hasPicture_; }

signals:
    // A new frame is waiting to be rendered.
    void frameReady();
    // The message, the overlay or the frame changed.
    void viewChanged();
    void playingChanged(bool playing);

private:
    void resetState();
    void fail(const QString &message);
    void setMessage(const QString &message);
    void startEngine();
    void onPaused(bool paused);
    void onMuted(bool muted);
    void setMuted(bool muted);
    void onSeekRequested(double seconds, bool final);
    void onPlaybackFailed(const QString &reason);
    void updatePlaying();

    ControlBar &bar_;
    std::unique_ptr<Engine> engine_;
    ValueThrottle *positions_;
    PlayerMovie movie_;
    QByteArray videoPath_;
    QString videoName_;
    QString message_;
    QImage frame_;
    bool paused_ = true;
    // Whether the movie has been started since it was loaded (see start()).
    bool begun_ = false;
    // The volume last asked for, and the last one above 0.
    int volume_ = 100;
    int audibleVolume_ = 100;
    bool muted_ = false;
    bool atEnd_ = false;
    bool stopped_ = false;
    bool hasPicture_ = false;
    bool soundOnly_ = false; // the engine found no video track in the loaded file
    // How far the video has come: nothing to play (none yet, or it failed), the engine
    // opening it, or open and playing or paused.
    enum class Stage { Unplayable, Opening, Loaded };
    Stage stage_ = Stage::Unplayable;
    bool playing_ = false;
};

} // namespace runtime
