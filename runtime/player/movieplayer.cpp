#include "player/movieplayer.h"

#include "base/regularfile.h"
#include "engine/engine.h"
#include "engine/engineshelf.h"
#include "player/loudnessmemory.h"
#include "player/playerurl.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

using Stage = PlaybackModel::Stage;
using State = PlaybackModel::State;

} // namespace

MoviePlayer::MoviePlayer(PlayerServices services, QObject *parent)
    : QObject(parent)
    , services_(services) {}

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
        return fail(QStringLiteral("Cannot load the player movie \"%1\": only local files can "
                                   "be loaded.")
                        .arg(parsed.movieUrl));
    const PlayerMovieLoad movie = LoadPlayerMovie(movieName);
    if (!movie.movie)
        return fail(QStringLiteral("Cannot load the player movie \"%1\": %2")
                        .arg(DisplayName(QFile::decodeName(movieName)), movie.problem));
    movie_ = *movie.movie;

    if (parsed.fileUrl.isEmpty())
        return fail(QStringLiteral("No video was given to play."));
    const QByteArray videoPath = FileUrlToLocalName(parsed.fileUrl, currentDir);
    if (videoPath.isNull())
        return fail(QStringLiteral("Cannot play \"%1\": only local files can be played.")
                        .arg(parsed.fileUrl));
    const QString path = QFile::decodeName(videoPath);
    model_.setVideo(path, videoPath, DisplayName(path));
    const RegularFile video = OpenRegularFile(videoPath);
    if (!video.file)
        return fail(
            QStringLiteral("Cannot play \"%1\": %2").arg(model_.videoName(), video.problem));

    if (!engine_) {
        if (services_.engines)
            engine_ = services_.engines->take(videoPath, video.identity);
        QString error;
        if (!engine_)
            engine_ = Engine::create(
                services_.engines ? services_.engines->audioOutput() : QString(), &error);
        if (!engine_)
            return fail(QStringLiteral("The video engine could not start (%1).").arg(error));
        startEngine();
    }
    model_.setStage(Stage::Opening);
    // Autostart counts as the movie's first play.
    model_.setState(parsed.autostart ? State::Playing : State::NotStarted);
    if (const QString refused = engine_->open(videoPath, video.identity, !parsed.autostart);
        !refused.isEmpty())
        return fail(QStringLiteral("Cannot play \"%1\": %2.").arg(model_.videoName(), refused));
    model_.setMessage(QStringLiteral("Loading \"%1\"\u2026").arg(model_.videoName()));
}

void MoviePlayer::startEngine() {
    Engine *e = engine_.get();
    connect(e, &Engine::frameReady, this, &MoviePlayer::frameReady);
    connect(e, &Engine::fileLoaded, this, [this] {
        model_.setStage(Stage::Loaded);
        model_.setMessage(QString());
    });
    connect(e, &Engine::playbackFailed, this, &MoviePlayer::onPlaybackFailed);
    // At the end the position is the length, whatever time the last picture had.
    connect(e, &Engine::positionChanged, this, [this](double seconds) {
        if (model_.state() != State::Ended)
            model_.setPosition(seconds);
    });
    connect(e, &Engine::seeked, &model_, &PlaybackModel::jumpTo);
    connect(e, &Engine::durationChanged, &model_, &PlaybackModel::setDuration);
    connect(e, &Engine::bufferedChanged, &model_, &PlaybackModel::setBuffered);
    connect(e, &Engine::pausedChanged, this, &MoviePlayer::onPaused);
    connect(e, &Engine::endReachedChanged, this, &MoviePlayer::onEndReached);
    connect(e, &Engine::mutedChanged, &model_, &PlaybackModel::setMuted);
    connect(e, &Engine::volumeChanged, &model_,
            [this](double percent) { model_.setVolume(int(std::lround(percent))); });
    connect(e, &Engine::soundProblemChanged, &model_, &PlaybackModel::setSoundProblem);
    connect(e, &Engine::videoPresenceKnown, &model_, &PlaybackModel::setHasVideo);
    if (EngineShelf *shelf = services_.engines)
        connect(e, &Engine::audioOutputSettled, shelf, &EngineShelf::rememberAudioOutput);
    // A new control starts with the volume and mute the user last chose (the movie's volume
    // before any), whatever engine it was given.
    const int fallback = movie_.volume;
    LoudnessMemory *memory = services_.loudness;
    const Loudness loudness = memory ? memory->recall(fallback) : Loudness{fallback, false};
    e->setMuted(loudness.muted);
    e->setVolume(loudness.volume);
    audibleVolume_ = loudness.volume > 0 ? loudness.volume : fallback > 0 ? fallback : 100;
}

void MoviePlayer::resetState() {
    hasPicture_ = false;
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
    model_.setMessage(QStringLiteral("Cannot play \"%1\": %2").arg(name, reason));
}

// The engine's pause follows what was asked of it; only a movie that plays can come to a
// pause, and a movie not started, stopped or at its end stays so while paused.
void MoviePlayer::onPaused(bool paused) {
    const State state = model_.state();
    if (!paused && state != State::Ended)
        model_.setState(State::Playing);
    else if (paused && state == State::Playing)
        model_.setState(State::Paused);
}

// At the end the engine keeps the last picture, paused. Away from it again (the user seeks
// back) the movie stands paused there until played; where the seek landed comes as a jump.
void MoviePlayer::onEndReached(bool atEnd) {
    if (atEnd) {
        model_.setState(State::Ended);
        if (model_.duration() > 0)
            model_.setPosition(model_.duration());
    } else if (model_.state() == State::Ended)
        model_.setState(State::Paused);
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
    case PlayerAction::ScrubTo:
        return seekTo(amount, false);
    case PlayerAction::VolumeBy:
        return changeVolume(int(std::lround(amount)));
    case PlayerAction::SetVolume:
        setVolume(int(std::lround(std::clamp(amount, 0.0, 100.0))));
        return settleVolume();
    case PlayerAction::SlideVolume:
        return setVolume(int(std::lround(std::clamp(amount, 0.0, 100.0))));
    case PlayerAction::SettleVolume:
        return settleVolume();
    case PlayerAction::ToggleMute:
        return toggleMute();
    case PlayerAction::ToggleFullScreen:
        emit fullScreenRequested();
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
    engine_->setPaused(false);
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
    engine_->setPaused(true);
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
    engine_->setPaused(true);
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
        setVolume(audibleVolume_);
}

void MoviePlayer::setMuted(bool muted) {
    engine_->setMuted(muted);
    // Shown at once; the engine's report follows with the same.
    model_.setMuted(muted);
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
    engine_->seekTo(seconds, final);
    // The engine finds its end only by playing into it: a paused movie sent to its end plays
    // the last moment, and stops there on its last picture, ended.
    if (final && model_.duration() > 0 && seconds >= model_.duration())
        engine_->setPaused(false);
}

void MoviePlayer::seekToFraction(double fraction) {
    seekTo(model_.duration() * std::clamp(fraction, 0.0, 1.0));
}

void MoviePlayer::setVolume(int percent) {
    if (!model_.playable())
        return;
    percent = std::clamp(percent, 0, 100);
    engine_->setVolume(percent);
    // Shown at once, so that a key held down steps on from each step, not from the last one
    // the engine has reported.
    model_.setVolume(percent);
    if (LoudnessMemory *memory = services_.loudness)
        memory->chooseVolume(percent);
    if (percent > 0)
        audibleVolume_ = percent;
}

void MoviePlayer::changeVolume(int points) {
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

void MoviePlayer::renderFrame(QSize size, qreal devicePixelRatio) {
    if (!model_.playable())
        return;
    if (!engine_->render(frame_, size))
        return;
    hasPicture_ = true;
    if (!size.isEmpty())
        frame_.setDevicePixelRatio(devicePixelRatio);
}

} // namespace runtime
