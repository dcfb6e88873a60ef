// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace runtime {

// What one control's player is doing, held in one place. The movie player alone writes it,
// from the user's actions and the engine's reports; the bar, the video area, the media
// controls, the screen-awake hold and the accessibility objects read it and follow its
// signals, and none of them keeps a copy. Setters skip unchanged values, so a signal always
// means a change, and they clean what they are given: times are finite and between 0 and
// kLongestSeconds, the volume a whole percent from 0 to 100. GUI thread only.
//
// How a request and a report meet. The volume, mute, speed and pause are asked of the engine, which
// takes each request later on its own thread and reports the value it then has; a report sent
// before it took the last request carries an older value. So:
// - a request shows at once (requestVolume, requestMuted, requestSpeed; the state for pause),
//   and counts as outstanding until the engine says it has taken it (volumeTaken, mutedTaken,
//   speedTaken, pauseTaken);
// - while a request of a fact is outstanding, a report of another value is older than it and
//   is dropped; a report of the requested value is taken;
// - once every request of a fact is taken, reports are taken as they come: the engine's own
//   changes (it pauses itself at the end) and, for a new engine, its first values (an engine
//   handed on from a control that went away reports the speed its movie played at);
// - a step (VolumeBy, SpeedStep, the wheel, a held key) builds on the value shown, the last one
//   asked for.
// A new engine starts with nothing outstanding (forgetRequests).
class PlaybackModel : public QObject {
    Q_OBJECT
public:
    // Far beyond any movie's length, and far enough inside a 64-bit count of microseconds that
    // sums and differences of such times cannot overflow.
    static constexpr double kLongestSeconds = 1e12;
    // A file whose playback ends more than this short of the length it states ends where its
    // data does: it is incomplete (an interrupted download). Real files end within a frame or
    // two of their length.
    static constexpr double kCutShortSeconds = 1;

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
    // The last volume above 0, where unmuting a volume of 0 goes back to.
    int audibleVolume() const { return audibleVolume_; }
    bool muted() const { return muted_; }
    // How fast the movie plays, as a factor: from kSlowestSpeed to kFastestSpeed, 1 its own
    // speed (playbackspeed.h).
    double speed() const { return speed_; }
    // Why nothing can be heard; empty while the sound plays through a device.
    const QString &soundProblem() const { return soundProblem_; }
    // The video asked for by the last load as an absolute path, its name as the file system
    // knows it (bytes), and the name the user knows; empty when none was asked for.
    const QString &videoPath() const { return videoPath_; }
    const QByteArray &videoLocalName() const { return videoLocalName_; }
    const QString &videoName() const { return videoName_; }
    // Whether the open file has pictures; a file with sound alone has none.
    bool hasVideo() const { return hasVideo_; }
    // The engine has given a picture since the load, though perhaps not yet at the shown size.
    bool hasPicture() const { return hasPicture_; }
    // An error or "loading" line shown over the video area; empty when none.
    const QString &message() const { return message_; }
    // A short line shown over the picture for a few seconds, for what the user should know
    // while the movie goes on (where a still went, a file that ends early); empty when none.
    const QString &notice() const { return notice_; }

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
    // The user's choice of volume (any number: it is made a whole percent from 0 to 100) and
    // of mute, shown at once; outstanding until the engine has taken it.
    void requestVolume(double percent);
    void requestMuted(bool muted);
    // The user's choice of speed (any number: it is held between the slowest and the fastest;
    // what is no number is ignored), shown at once; outstanding until the engine has taken it.
    void requestSpeed(double factor);
    // The user's play or pause has been asked of the engine (the state follows from the player).
    void requestPause(bool paused);
    // Where unmuting a volume of 0 goes while no volume above 0 has been chosen.
    void setAudibleVolume(int percent);
    // The engine has taken a request of that fact.
    void volumeTaken();
    void mutedTaken();
    void speedTaken();
    void pauseTaken();
    // The engine's reports; dropped while they are older than a request (see above).
    void reportVolume(double percent);
    void reportMuted(bool muted);
    void reportSpeed(double factor);
    void reportPaused(bool paused);
    // The position as playback moves on; at the end it stays the length.
    void reportPosition(double seconds);
    // The length the file states; never more than where its data was found to end.
    void reportDuration(double seconds);
    // The engine's end, and leaving it again by a seek. An end short of the length the file
    // states is where the data ends: the length follows it, and endedShort is told.
    void reportEndReached(bool atEnd);
    // A new engine, which has taken nothing of what was asked of another.
    void forgetRequests();
    void setSoundProblem(const QString &problem);
    void setVideo(const QString &path, const QByteArray &localName, const QString &name);
    void setHasVideo(bool hasVideo);
    void setHasPicture(bool hasPicture);
    void setMessage(const QString &message);
    void setNotice(const QString &notice);
    // The position jumped (a seek landed) rather than moved on with playback.
    void jumpTo(double seconds);
    // Back to a control with nothing loaded, at normal speed and with no notice; the volume and
    // mute stay, and what the engine has still to take.
    void reset();

signals:
    void stageChanged(runtime::PlaybackModel::Stage stage);
    void stateChanged(runtime::PlaybackModel::State state);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void bufferedChanged(double seconds);
    void volumeChanged(int percent);
    void mutedChanged(bool muted);
    void speedChanged(double factor);
    void soundProblemChanged(const QString &problem);
    void videoChanged();
    void hasVideoChanged(bool hasVideo);
    void messageChanged(const QString &message);
    void noticeChanged(const QString &notice);
    // playing() changed; it follows the stage, the state and the message.
    void playingChanged(bool playing);
    // A seek landed at seconds.
    void jumped(double seconds);
    // Playback ended where the file's data does, at the position, short of the length it
    // stated.
    void endedShort(double statedSeconds);

private:
    // Runs a change of the fields playing() depends on, and tells when playing() follows.
    template <typename Change> void changePlaying(Change change);
    void setVolume(int percent);
    void setMuted(bool muted);
    void setSpeed(double factor);

    Stage stage_ = Stage::Unplayable;
    State state_ = State::NotStarted;
    double position_ = 0;
    double duration_ = 0;
    double buffered_ = 0;
    int volume_ = 100;
    int audibleVolume_ = 100;
    bool muted_ = false;
    double speed_ = 1;
    // Requests of each fact the engine has not taken yet, and the last value asked for.
    int volumeAsked_ = 0;
    int mutedAsked_ = 0;
    int speedAsked_ = 0;
    int pauseAsked_ = 0;
    bool pausedAsked_ = false;
    QString soundProblem_;
    QString videoPath_;
    QByteArray videoLocalName_;
    QString videoName_;
    bool hasVideo_ = true;
    bool hasPicture_ = false;
    QString message_;
    QString notice_;
    // Where the file's data was found to end, short of its stated length; 0 while it was not.
    double dataEnd_ = 0;
};

} // namespace runtime
