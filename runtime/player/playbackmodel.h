#pragma once

#include <QObject>
#include <QString>

namespace runtime {

// What one control's player is doing, held in one place. The player writes it from the
// engine's events; the bar, the video area, the media controls, the screen-awake hold and
// the accessibility objects read it and follow its signals, and none of them keeps a copy.
// Setters skip unchanged values, so a signal always means a change. GUI thread only.
class PlaybackModel : public QObject {
    Q_OBJECT
public:
    // How far the file has come: nothing to play (none given yet, or it failed), the engine
    // opening it, or open.
    enum class Stage { Unplayable, Opening, Loaded };
    Q_ENUM(Stage)
    // What playback does. NotStarted: waiting for its first play (a movie loaded without
    // autostart). Stopped: paused at the start by a stop. Ended: at the end, showing the last
    // picture.
    enum class State { NotStarted, Playing, Paused, Stopped, Ended };
    Q_ENUM(State)

    explicit PlaybackModel(QObject *parent = nullptr);

    Stage stage() const { return stage_; }
    State state() const { return state_; }
    double position() const { return position_; }
    double duration() const { return duration_; }
    // How far the engine has read ahead, in seconds of the movie.
    double buffered() const { return buffered_; }
    int volume() const { return volume_; } // percent, 0 to 100
    bool muted() const { return muted_; }
    // Why nothing can be heard; empty while the sound plays through a device.
    const QString &soundProblem() const { return soundProblem_; }
    // The video asked for by the last load as an absolute path, its name as the file system
    // knows it (bytes), and the name the user knows; empty when none was asked for.
    const QString &videoPath() const { return videoPath_; }
    const QByteArray &videoLocalName() const { return videoLocalName_; }
    const QString &videoName() const { return videoName_; }
    // Whether the open file has pictures; a file with sound alone has none.
    bool hasVideo() const { return hasVideo_; }
    // An error or "loading" line shown over the video area; empty when none.
    const QString &message() const { return message_; }

    bool playable() const { return stage_ != Stage::Unplayable; }
    // Not moving on: not started, paused, stopped or at the end.
    bool paused() const { return state_ != State::Playing; }
    bool loaded() const { return stage_ == Stage::Loaded; }
    // A movie is on the screen and moving: loaded, playing, no message.
    bool playing() const { return loaded() && state_ == State::Playing && message_.isEmpty(); }
    // The big play button over a movie that is not moving.
    bool showsPlayOverlay() const {
        return loaded() && state_ != State::Playing && message_.isEmpty();
    }
    // The loaded file has sound and no pictures: the video area shows its name instead.
    bool showsSoundPicture() const { return loaded() && !hasVideo_ && message_.isEmpty(); }
    // The mute button's face: muted, also at a volume of 0.
    bool showsMuted() const { return muted_ || volume_ == 0; }

    void setStage(Stage stage);
    void setState(State state);
    void setPosition(double seconds);
    void setDuration(double seconds);
    void setBuffered(double seconds);
    void setVolume(int percent);
    void setMuted(bool muted);
    void setSoundProblem(const QString &problem);
    void setVideo(const QString &path, const QByteArray &localName, const QString &name);
    void setHasVideo(bool hasVideo);
    void setMessage(const QString &message);
    // The position jumped (a seek landed) rather than moved on with playback.
    void jumpTo(double seconds);
    // Back to a control with nothing loaded; the volume and mute stay.
    void reset();

signals:
    void stageChanged(runtime::PlaybackModel::Stage stage);
    void stateChanged(runtime::PlaybackModel::State state);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void bufferedChanged(double seconds);
    void volumeChanged(int percent);
    void mutedChanged(bool muted);
    void soundProblemChanged(const QString &problem);
    void videoChanged();
    void hasVideoChanged(bool hasVideo);
    void messageChanged(const QString &message);
    // playing() changed; it follows the stage, the state and the message.
    void playingChanged(bool playing);
    // A seek landed at seconds.
    void jumped(double seconds);

private:
    // Runs a change of the fields playing() depends on, and tells when playing() follows.
    template <typename Change> void changePlaying(Change change);

    Stage stage_ = Stage::Unplayable;
    State state_ = State::NotStarted;
    double position_ = 0;
    double duration_ = 0;
    double buffered_ = 0;
    int volume_ = 100;
    bool muted_ = false;
    QString soundProblem_;
    QString videoPath_;
    QByteArray videoLocalName_;
    QString videoName_;
    bool hasVideo_ = true;
    QString message_;
};

} // namespace runtime
