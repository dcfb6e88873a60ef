/*
 * Runs one player control's movie: it turns a player URL into an open engine and stands between
 * that engine and the control bar. Commands from the bar or the host go to the engine, and the
 * engine's signals bring back the state that the bar and the view show, so paused_ and muted_
 * change when the engine reports it and not when it is asked. loadMovie() moves the stage from
 * Unplayable to Opening, and the engine's fileLoaded moves it to Loaded; most commands do nothing
 * while the stage is Unplayable. Failures end in a message in place of the picture.
 */
#include "movieplayer.h"

#include "controlbar.h"
#include "engine.h"
#include "engineshelf.h"
#include "loudnessmemory.h"
#include "playerurl.h"
#include "regularfile.h"
#include "valuethrottle.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// About twelve position updates a second are plenty for the bar.
constexpr int kPositionIntervalMs = 83;

} // namespace

MoviePlayer::MoviePlayer(ControlBar &bar, QObject *parent)
    : QObject(parent)
    , bar_(bar)
    , positions_(new ValueThrottle(kPositionIntervalMs, this)) {
    // Positions take a detour: the engine pushes them into the throttle, and only those it passes
    // on reach the bar.
    connect(positions_, &ValueThrottle::passed, &bar_, &ControlBar::setPosition);
    connect(&bar_, &ControlBar::playPauseClicked, this, &MoviePlayer::togglePause);
    connect(&bar_, &ControlBar::muteClicked, this, &MoviePlayer::toggleMute);
    connect(&bar_, &ControlBar::seekRequested, this, &MoviePlayer::onSeekRequested);
    connect(&bar_, &ControlBar::volumeRequested, this, &MoviePlayer::setVolume);
}

MoviePlayer::~MoviePlayer() {
    // The control that replaces this one may carry on with the engine.
    if (engine_)
        ShelveEngine(std::move(engine_));
}

// Checks the player movie first, then the video, and only then gets an engine. Failures go through
// fail(), which also drops an engine left from the load before.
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
    videoPath_ = videoPath;
    videoName_ = DisplayName(QFile::decodeName(videoPath));
    const RegularFile video = OpenRegularFile(videoPath);
    if (!video.file)
        return fail(QStringLiteral("Cannot play \"%1\": %2").arg(videoName_, video.problem));

    // An engine kept from an earlier load is used again with its connections; startEngine() runs
    // only for a new or shelved one, or its signals would be connected twice.
    if (!engine_) {
        engine_ = TakeShelvedEngine(videoPath, video.identity);
        QString error;
        if (!engine_)
            engine_ = Engine::create(&error);
        if (!engine_)
            return fail(QStringLiteral("The video engine could not start (%1).").arg(error));
        startEngine();
    }
    // Set before the open, so that play, pause and volume already reach the engine while the file
    // loads.
    stage_ = Stage::Opening;
    // With autostart the movie counts as begun, and a later start() leaves it alone.
    begun_ = parsed.autostart;
    if (const QString refused = engine_->open(videoPath, video.identity, !parsed.autostart);
        !refused.isEmpty())
        return fail(QStringLiteral("Cannot play \"%1\": %2.").arg(videoName_, refused));
    setMessage(QStringLiteral("Loading \"%1\"\u2026").arg(videoName_));
}

void MoviePlayer::startEngine() {
    Engine *e = engine_.get();
    connect(e, &Engine::frameReady, this, &MoviePlayer::frameReady);
    connect(e, &Engine::fileLoaded, this, [this] {
        stage_ = Stage::Loaded;
        setMessage(QString());
    });
    connect(e, &Engine::playbackFailed, this, &MoviePlayer::onPlaybackFailed);
    connect(e, &Engine::positionChanged, positions_, &ValueThrottle::push);
    connect(e, &Engine::durationChanged, &bar_, &ControlBar::setDuration);
    connect(e, &Engine::bufferedChanged, &bar_, &ControlBar::setBuffered);
    connect(e, &Engine::pausedChanged, this, &MoviePlayer::onPaused);
    connect(e, &Engine::mutedChanged, this, &MoviePlayer::onMuted);
    connect(e, &Engine::volumeChanged, &bar_,
            [this](double percent) { bar_.setVolume(int(std::lround(percent))); });
    connect(e, &Engine::soundProblemChanged, &bar_, &ControlBar::setSoundProblem);
    connect(e, &Engine::videoPresenceKnown, this, [this](bool hasVideo) {
        soundOnly_ = !hasVideo;
        emit viewChanged();
    });
    connect(e, &Engine::endReachedChanged, this, [this](bool atEnd) {
        atEnd_ = atEnd;
        updatePlaying();
    });
    // A new control starts with the volume and mute the user last chose (the movie's volume
    // before any), whatever engine it was given.
    const Loudness loudness = RememberedLoudness(movie_.volume);
    // The engine is set directly: this class's setVolume() would do nothing while the stage is
    // still Unplayable, and would store the remembered value again.
    e->setMuted(loudness.muted);
    e->setVolume(loudness.volume);
    volume_ = loudness.volume;
    // The volume that unmuting returns to must not be silent: with 0 remembered and a movie volume
    // of 60 it is 60, and with both at 0 it is 100.
    audibleVolume_ = volume_ > 0 ? volume_ : movie_.volume > 0 ? movie_.volume : 100;
}

// Clears what belongs to one movie. The message, the paused and muted states and the volume are
// left as they are.
void MoviePlayer::resetState() {
    stage_ = Stage::Unplayable;
    begun_ = false;
    atEnd_ = false;
    stopped_ = false;
    hasPicture_ = false;
    soundOnly_ = false;
    frame_ = QImage();
    positions_->clear();
    bar_.reset();
    updatePlaying();
}

void MoviePlayer::fail(const QString &message) {
    // A movie that cannot start runs no engine.
    engine_.reset();
    resetState();
    setMessage(message);
}

// engine_ stays set, but the stage is Unplayable again, so playable() turns commands away until
// another load.
void MoviePlayer::onPlaybackFailed(const QString &reason) {
    // The engine reports this from its own event loop, so it stays (idle) until the next
    // load or the end of the control rather than being destroyed under its own feet.
    resetState();
    setMessage(QStringLiteral("Cannot play \"%1\": %2").arg(videoName_, reason));
}

void MoviePlayer::setMessage(const QString &message) {
    message_ = message;
    updatePlaying();
    emit viewChanged();
}

// Derives the state from its parts and signals only a real change, so it can be called after each
// of them changes.
void MoviePlayer::updatePlaying() {
    const bool playing = loaded() && !paused_ && !atEnd_ && message_.isEmpty();
    if (playing == playing_)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}

bool MoviePlayer::playable() const {
    return engine_ && stage_ != Stage::Unplayable;
}

bool MoviePlayer::loaded() const {
    return engine_ && stage_ == Stage::Loaded;
}

bool MoviePlayer::showsPlayOverlay() const {
    return loaded() && paused_ && message_.isEmpty();
}

bool MoviePlayer::showsSoundPicture() const {
    return loaded() && soundOnly_ && message_.isEmpty();
}

void MoviePlayer::play() {
    if (!playable())
        return;
    // At the end there is nothing left to play, so playing again starts over.
    if (atEnd_)
        engine_->seekTo(0, true);
    begun_ = true;
    stopped_ = false;
    engine_->setPaused(false);
}

// Starts a movie only if nothing has yet: after autostart, a pause or a stop it does not override
// what was chosen.
void MoviePlayer::start() {
    if (!begun_)
        play();
}

void MoviePlayer::pause() {
    if (!playable())
        return;
    begun_ = true;
    engine_->setPaused(true);
}

void MoviePlayer::togglePause() {
    if (!playable())
        return;
    if (paused_)
        play();
    else
        pause();
}

void MoviePlayer::stop() {
    if (!playable())
        return;
    // Paused before the seek, so that the movie does not play on from its start.
    engine_->setPaused(true);
    engine_->seekTo(0, true);
    begun_ = true;
    stopped_ = true;
    // Nothing the bar shows may change (a movie paused at its start already), but the state
    // does.
    emit viewChanged();
}

void MoviePlayer::rewind() {
    if (playable())
        engine_->seekTo(0, true);
}

void MoviePlayer::toggleMute() {
    if (!playable())
        return;
    // Muted and volume 0 are both silence to the user, so either makes the click an unmute. At
    // volume 0 with 70 last heard, it clears the mute and sets 70.
    const bool unmute = muted_ || volume_ == 0;
    setMuted(!unmute);
    if (unmute && volume_ == 0)
        setVolume(audibleVolume_);
}

// Has no playable() check of its own; toggleMute() and changeVolume() make it before they call.
void MoviePlayer::setMuted(bool muted) {
    engine_->setMuted(muted);
    RememberMuted(muted);
}

void MoviePlayer::seekBy(double seconds) {
    if (playable())
        engine_->seekBy(seconds);
}

void MoviePlayer::seekTo(double seconds) {
    onSeekRequested(seconds, true);
}

void MoviePlayer::seekToFraction(double fraction) {
    // The bar holds the duration the engine reported: 0.25 of a 120 s movie seeks to 30 s.
    seekTo(bar_.duration() * std::clamp(fraction, 0.0, 1.0));
}

void MoviePlayer::onSeekRequested(double seconds, bool final) {
    if (playable())
        engine_->seekTo(seconds, final);
}

void MoviePlayer::setVolume(int percent) {
    if (!playable())
        return;
    percent = std::clamp(percent, 0, 100);
    engine_->setVolume(percent);
    RememberVolume(percent);
    // Kept here at once, without waiting for the engine's report, so that quick steps by
    // changeVolume() add up.
    volume_ = percent;
    if (percent > 0)
        audibleVolume_ = percent;
}

void MoviePlayer::changeVolume(int points) {
    if (!playable())
        return;
    // May leave the range; setVolume() clamps it, so 95 and 10 points make 100.
    setVolume(volume_ + points);
    // Turning the sound up is a wish to hear it.
    if (points > 0 && muted_)
        setMuted(false);
}

void MoviePlayer::onPaused(bool paused) {
    paused_ = paused;
    bar_.setPlaying(!paused);
    updatePlaying();
    emit viewChanged();
}

void MoviePlayer::onMuted(bool muted) {
    muted_ = muted;
    bar_.setMuted(muted);
}

void MoviePlayer::renderFrame(QSize size, qreal devicePixelRatio) {
    if (!playable())
        return;
    // When the engine renders nothing, hasPicture_ and the pixel ratio stay as they were.
    if (!engine_->render(frame_, size))
        return;
    hasPicture_ = true;
    if (!size.isEmpty())
        frame_.setDevicePixelRatio(devicePixelRatio);
}

} // namespace runtime
