// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/movieplayer.h"

#include "base/regularfile.h"
#include "engine/engine.h"
#include "engine/engineshelf.h"
#include "player/loudnessmemory.h"
#include "player/playbackspeed.h"
#include "player/playerurl.h"
#include "player/timetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

using Stage = PlaybackModel::Stage;
using State = PlaybackModel::State;

// How long a notice shows: long enough to read a folder's path.
constexpr int kNoticeMs = 4000;

} // namespace

MoviePlayer::MoviePlayer(PlayerServices services, QObject *parent)
    : QObject(parent)
    , services_(services) {
    noticeShown_.setSingleShot(true);
    noticeShown_.setInterval(kNoticeMs);
    connect(&noticeShown_, &QTimer::timeout, this, [this] { model_.setNotice(QString()); });
    connect(&stills_, &StillSaver::written, this, &MoviePlayer::onStillWritten);
    connect(&model_, &PlaybackModel::endedShort, this, [this](double stated) {
        //: A notice over the picture of a file cut short (an interrupted download); %1 is the
        //: time its data ends at, %2 the length the file states, as "0:09" and "0:30".
        notify(tr("The file is incomplete: it ends at %1 of the %2 it says it lasts.")
                   .arg(FormatTime(model_.duration(), stated), FormatTime(stated, stated)));
    });
}

MoviePlayer::~MoviePlayer() {
    // The control that replaces this one may carry on with the engine.
    if (engine_ && services_.engines)
        services_.engines->shelve(std::move(engine_));
}

void MoviePlayer::loadMovie(const QString &url) {
    resetState();

    const PlayerUrl parsed = ParsePlayerUrl(url);
    // Names go to the file system as the bytes the URL carries, relative ones from the
    // current folder's own bytes; as text (Qt's decoding of file names) they are only shown.
    const QByteArray currentDir = CurrentDirName();
    const QByteArray movieName = FileUrlToLocalName(parsed.movieUrl, currentDir);
    if (movieName.isNull())
        //: A message over the video area; %1 is the player movie's URL.
        return fail(tr("Cannot load the player movie \"%1\": only local files can be loaded.")
                        .arg(parsed.movieUrl));
    const PlayerMovieLoad movie = LoadPlayerMovie(movieName);
    if (!movie.movie)
        //: %1 is the player movie's name, %2 why it cannot be read ("it is damaged (line 3).").
        return fail(tr("Cannot load the player movie \"%1\": %2")
                        .arg(DisplayName(QFile::decodeName(movieName)), movie.problem));
    movie_ = *movie.movie;

    if (parsed.fileUrl.isEmpty())
        //: The player URL names no video.
        return fail(tr("No video was given to play."));
    const QByteArray videoPath = FileUrlToLocalName(parsed.fileUrl, currentDir);
    if (videoPath.isNull())
        //: %1 is the video's URL.
        return fail(tr("Cannot play \"%1\": only local files can be played.").arg(parsed.fileUrl));
    const QString path = QFile::decodeName(videoPath);
    model_.setVideo(path, videoPath, DisplayName(path));
    // The engine of a control that went away in this turn (the full-screen switch) plays on
    // with the file it holds open, whatever became of the name since: a file removed or
    // replaced meanwhile plays on as it played; so does one started ahead on this movie before
    // the first control. Any other file is opened and checked here.
    const bool ownEngine = engine_ != nullptr;
    if (!engine_ && services_.engines)
        engine_ = services_.engines->take(videoPath);
    // A movie starts at normal speed, but for the one a handed-on engine plays: it goes on at
    // the speed it had, which the engine reports.
    const bool handedOn = !ownEngine && engine_;
    RegularFile video;
    if (!engine_ || !engine_->holds(videoPath)) {
        video = OpenRegularFile(videoPath);
        if (!video.file)
            //: %1 is the video's name, %2 why it cannot be played: "the file does not exist.",
            //: "it is not a video file.", ...
            return fail(tr("Cannot play \"%1\": %2").arg(model_.videoName(), video.problem));
    }
    if (!engine_) {
        QString error;
        engine_ = Engine::create(services_.engines ? services_.engines->audioOutput() : QString(),
                                 &error);
        if (!engine_)
            //: %1 is why: "the engine could not be created", or the engine's own words.
            return fail(tr("The video engine could not start (%1).").arg(error));
    }
    if (!ownEngine)
        startEngine();
    model_.setStage(Stage::Opening);
    // Autostart counts as the movie's first play.
    model_.setState(parsed.autostart ? State::Playing : State::NotStarted);
    model_.requestPause(!parsed.autostart);
    if (!handedOn)
        setSpeed(kNormalSpeed);
    if (const QString refused = engine_->open(videoPath, std::move(video), !parsed.autostart);
        !refused.isEmpty())
        //: %1 is the video's name, %2 the engine's own words for why it refused it.
        return fail(tr("Cannot play \"%1\": %2.").arg(model_.videoName(), refused));
    //: Over the video area until the first picture; %1 is the video's name.
    model_.setMessage(tr("Loading \"%1\"\u2026").arg(model_.videoName()));
}

void MoviePlayer::startEngine() {
    Engine *e = engine_.get();
    connect(e, &Engine::frameReady, this, &MoviePlayer::frameReady);
    connect(e, &Engine::fileLoaded, this, [this] {
        model_.setStage(Stage::Loaded);
        model_.setMessage(QString());
    });
    connect(e, &Engine::playbackFailed, this, &MoviePlayer::onPlaybackFailed);
    connect(e, &Engine::positionChanged, &model_, &PlaybackModel::reportPosition);
    connect(e, &Engine::seeked, &model_, &PlaybackModel::jumpTo);
    connect(e, &Engine::durationChanged, &model_, &PlaybackModel::reportDuration);
    connect(e, &Engine::bufferedChanged, &model_, &PlaybackModel::setBuffered);
    // The engine's reports and its word that it took a request meet in the model, by its rule.
    model_.forgetRequests();
    connect(e, &Engine::pausedChanged, &model_, &PlaybackModel::reportPaused);
    connect(e, &Engine::endReachedChanged, &model_, &PlaybackModel::reportEndReached);
    connect(e, &Engine::mutedChanged, &model_, &PlaybackModel::reportMuted);
    connect(e, &Engine::volumeChanged, &model_, &PlaybackModel::reportVolume);
    connect(e, &Engine::speedChanged, &model_, &PlaybackModel::reportSpeed);
    connect(e, &Engine::pauseTaken, &model_, &PlaybackModel::pauseTaken);
    connect(e, &Engine::mutedTaken, &model_, &PlaybackModel::mutedTaken);
    connect(e, &Engine::volumeTaken, &model_, &PlaybackModel::volumeTaken);
    connect(e, &Engine::speedTaken, &model_, &PlaybackModel::speedTaken);
    connect(e, &Engine::soundProblemChanged, &model_, &PlaybackModel::setSoundProblem);
    connect(e, &Engine::videoPresenceKnown, &model_, &PlaybackModel::setHasVideo);
    connect(e, &Engine::stillTaken, this, &MoviePlayer::onStillTaken);
    connect(e, &Engine::stillFailed, this, &MoviePlayer::onStillFailed);
    // What was asked of another engine comes from none.
    stillsAsked_.clear();
    if (EngineShelf *shelf = services_.engines)
        connect(e, &Engine::audioOutputSettled, shelf, &EngineShelf::rememberAudioOutput);
    // A new control starts with the volume and mute the user last chose (the movie's volume
    // before any), whatever engine it was given.
    const int fallback = movie_.volume;
    LoudnessMemory *memory = services_.loudness;
    const Loudness loudness = memory ? memory->recall(fallback) : Loudness{fallback, false};
    // Unmuting a remembered volume of 0 goes to the movie's own.
    if (loudness.volume == 0 && fallback > 0)
        model_.setAudibleVolume(fallback);
    model_.requestMuted(loudness.muted);
    model_.requestVolume(loudness.volume);
    e->setMuted(model_.muted());
    e->setVolume(model_.volume());
}

void MoviePlayer::resetState() {
    frame_ = QImage();
    model_.reset();
}

void MoviePlayer::fail(const QString &message) {
    // A movie that cannot start runs no engine.
    engine_.reset();
    resetState();
    model_.setMessage(message);
}

void MoviePlayer::onPlaybackFailed(const QString &reason) {
    // The engine reports this from its own event loop, so it stays (idle) until the next
    // load or the end of the control rather than being destroyed under its own feet.
    const QString name = model_.videoName();
    resetState();
    model_.setMessage(tr("Cannot play \"%1\": %2").arg(name, reason));
}

void MoviePlayer::act(const Action &action) {
    const double amount = action.amount;
    switch (action.kind) {
    case PlayerAction::TogglePause:
        return togglePause();
    case PlayerAction::Play:
        return play();
    case PlayerAction::Pause:
        return pause();
    case PlayerAction::Stop:
        return stop();
    case PlayerAction::Rewind:
        return rewind();
    case PlayerAction::GoToFraction:
        return seekToFraction(amount);
    case PlayerAction::SeekBy:
        return seekBy(amount);
    case PlayerAction::StepBy:
        return seekBy(amount * movie_.seekStep);
    case PlayerAction::LargeStepBy:
        return seekBy(amount * movie_.seekStepLarge);
    case PlayerAction::SeekTo:
        return seekTo(amount, true);
    case PlayerAction::FrameStep:
        return stepFrame(amount > 0);
    case PlayerAction::ScrubTo:
        return seekTo(amount, false);
    case PlayerAction::VolumeBy:
        return changeVolume(amount);
    case PlayerAction::SetVolume:
        setVolume(amount);
        return settleVolume();
    case PlayerAction::SlideVolume:
        return setVolume(amount);
    case PlayerAction::SettleVolume:
        return settleVolume();
    case PlayerAction::ToggleMute:
        return toggleMute();
    case PlayerAction::SaveStill:
        return saveStill();
    case PlayerAction::SpeedStep:
        if (model_.playable())
            setSpeed(SpeedAfterSteps(model_.speed(), int(amount)));
        return;
    case PlayerAction::SetSpeed:
        if (model_.playable())
            setSpeed(amount);
        return;
    case PlayerAction::ToggleFullScreen:
        emit fullScreenRequested();
        return;
    case PlayerAction::CloseWindow:
        emit closeRequested();
        return;
    case PlayerAction::ShowFileInfo:
        emit fileInfoRequested();
        return;
    case PlayerAction::Nothing:
        return;
    }
}

void MoviePlayer::play() {
    if (!model_.playable())
        return;
    if (model_.state() == State::Ended)
        engine_->seekTo(0, true);
    // A movie without sound may have lost it (its sound server went away) or never found a
    // device: playing is the moment to try the devices again.
    engine_->reviveSound();
    model_.setState(State::Playing);
    pauseEngine(false);
}

void MoviePlayer::start() {
    if (model_.state() == State::NotStarted)
        play();
}

void MoviePlayer::pause() {
    if (!model_.playable())
        return;
    if (model_.state() == State::NotStarted || model_.state() == State::Playing)
        model_.setState(State::Paused);
    pauseEngine(true);
}

void MoviePlayer::togglePause() {
    if (!model_.playable())
        return;
    if (model_.state() == State::Playing)
        pause();
    else
        play();
}

void MoviePlayer::stop() {
    if (!model_.playable())
        return;
    pauseEngine(true);
    engine_->seekTo(0, true);
    model_.setState(State::Stopped);
}

void MoviePlayer::rewind() {
    if (model_.playable())
        engine_->seekTo(0, true);
}

void MoviePlayer::toggleMute() {
    if (!model_.playable())
        return;
    const bool unmute = model_.showsMuted();
    setMuted(!unmute);
    if (unmute && model_.volume() == 0)
        setVolume(model_.audibleVolume());
}

void MoviePlayer::pauseEngine(bool paused) {
    model_.requestPause(paused);
    engine_->setPaused(paused);
}

void MoviePlayer::setMuted(bool muted) {
    // Shown at once; the engine's report follows with the same.
    model_.requestMuted(muted);
    engine_->setMuted(muted);
    if (LoudnessMemory *memory = services_.loudness) {
        memory->chooseMuted(muted);
        // A click or a key: the gesture is over as it happens.
        memory->settle();
    }
}

void MoviePlayer::seekBy(double seconds) {
    if (!model_.playable() || !std::isfinite(seconds))
        return;
    // Past the end is the end, exactly.
    if (const double duration = model_.duration();
        duration > 0 && model_.position() + seconds >= duration)
        return seekTo(duration);
    engine_->seekBy(seconds);
}

void MoviePlayer::seekTo(double seconds, bool final) {
    if (!model_.playable() || !std::isfinite(seconds))
        return;
    // Within the movie: the engine counts a negative target from the end.
    const double duration = model_.duration();
    seconds = std::clamp(seconds, 0.0, duration > 0 ? duration : PlaybackModel::kLongestSeconds);
    engine_->seekTo(seconds, final);
    // The engine finds its end only by playing into it: a paused movie sent to its end plays
    // the last moment, and stops there on its last picture, ended.
    if (final && model_.duration() > 0 && seconds >= model_.duration())
        pauseEngine(false);
}

void MoviePlayer::stepFrame(bool forward) {
    // A file of sound alone has no frames; at the end there is no next one.
    if (!model_.loaded() || !model_.hasVideo() || (forward && model_.state() == State::Ended))
        return;
    if (model_.state() != State::Ended)
        model_.setState(State::Paused);
    pauseEngine(true);
    engine_->stepFrame(forward);
}

void MoviePlayer::seekToFraction(double fraction) {
    seekTo(model_.duration() * std::clamp(fraction, 0.0, 1.0));
}

void MoviePlayer::setVolume(double percent) {
    if (!model_.playable() || std::isnan(percent))
        return;
    // Shown at once, so that a key held down steps on from each step, not from the last one
    // the engine has reported; the model makes it a volume.
    model_.requestVolume(percent);
    engine_->setVolume(model_.volume());
    if (LoudnessMemory *memory = services_.loudness)
        memory->chooseVolume(model_.volume());
}

void MoviePlayer::setSpeed(double factor) {
    if (std::isnan(factor))
        return;
    // Shown at once, so that a held key steps on from each step; the model holds it within the
    // engine's range.
    model_.requestSpeed(factor);
    engine_->setSpeed(model_.speed());
}

void MoviePlayer::changeVolume(double points) {
    if (!model_.playable())
        return;
    setVolume(model_.volume() + points);
    // Turning the sound up is a wish to hear it.
    if (points > 0 && model_.muted())
        setMuted(false);
}

void MoviePlayer::settleVolume() {
    if (LoudnessMemory *memory = services_.loudness)
        memory->settle();
}

void MoviePlayer::saveStill() {
    if (!model_.loaded() || !model_.hasVideo())
        return;
    // Named after the moment asked for, the one on the screen.
    stillsAsked_.push_back({model_.videoName(), model_.position()});
    engine_->takeStill();
}

void MoviePlayer::onStillTaken(const QImage &still) {
    if (stillsAsked_.empty())
        return;
    const StillAsked asked = stillsAsked_.front();
    stillsAsked_.pop_front();
    stills_.save(still, asked.movieName, asked.seconds);
}

void MoviePlayer::onStillFailed(const QString &reason) {
    if (stillsAsked_.empty())
        return;
    stillsAsked_.pop_front();
    onStillWritten({{}, reason});
}

void MoviePlayer::onStillWritten(const StillWritten &result) {
    if (!result.problem.isEmpty())
        //: A notice over the picture; %1 says why, as "the folder ... cannot be written.".
        return notify(tr("Cannot save the picture: %1").arg(result.problem));
    const QFileInfo file(result.path);
    //: A notice over the picture; %1 is the picture file's name, %2 its folder.
    notify(tr("Picture saved as \"%1\" in %2")
               .arg(file.fileName(), QDir::toNativeSeparators(file.path())));
}

void MoviePlayer::notify(const QString &notice) {
    model_.setNotice(notice);
    noticeShown_.start();
}

bool MoviePlayer::rendersDirectly() const {
    return engine_ && model_.playable() && engine_->rendersInSoftware();
}

bool MoviePlayer::renderInto(QImage &target, const QRect &area) {
    if (!rendersDirectly() || !engine_->renderInto(target, area))
        return false;
    model_.setHasPicture(true);
    return true;
}

void MoviePlayer::renderFrame(QSize size, qreal devicePixelRatio) {
    if (!model_.playable())
        return;
    if (!engine_->render(frame_, size))
        return;
    model_.setHasPicture(true);
    if (!size.isEmpty())
        frame_.setDevicePixelRatio(devicePixelRatio);
}

} // namespace runtime
