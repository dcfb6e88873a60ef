// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playbackmodel.h"

#include "player/playbackspeed.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace runtime {

namespace {

// Takes value into field; returns whether it changed.
template <typename T> bool Assign(T &field, const T &value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// A time that can be shown and computed with: NaN, the infinities and negative times (a
// file's bogus metadata can give any of them) count as none.
double Seconds(double value) {
    return std::isfinite(value) && value > 0 ? std::min(value, PlaybackModel::kLongestSeconds) : 0;
}

// A volume the bar, the keys and the desktop can show: a whole percent from 0 to 100; null for
// what is no number.
std::optional<int> Percent(double value) {
    if (std::isnan(value))
        return std::nullopt;
    return int(std::lround(std::clamp(value, 0.0, 100.0)));
}

// A speed the engine can play at; null for what is no number.
std::optional<double> Speed(double value) {
    if (std::isnan(value))
        return std::nullopt;
    return std::clamp(value, kSlowestSpeed, kFastestSpeed);
}

// One request taken: never fewer than none outstanding, whatever the engine replies to.
void Taken(int &asked) {
    asked = std::max(asked - 1, 0);
}

} // namespace

PlaybackModel::PlaybackModel(QObject *parent)
    : QObject(parent) {}

template <typename Change> void PlaybackModel::changePlaying(Change change) {
    const bool was = playing();
    change();
    if (playing() != was)
        emit playingChanged(playing());
}

void PlaybackModel::setStage(Stage stage) {
    changePlaying([&] {
        if (Assign(stage_, stage))
            emit stageChanged(stage);
    });
}

void PlaybackModel::setState(State state) {
    changePlaying([&] {
        if (Assign(state_, state))
            emit stateChanged(state);
    });
}

void PlaybackModel::setMessage(const QString &message) {
    changePlaying([&] {
        if (Assign(message_, message))
            emit messageChanged(message);
    });
}

void PlaybackModel::setNotice(const QString &notice) {
    if (Assign(notice_, notice))
        emit noticeChanged(notice);
}

void PlaybackModel::setPosition(double value) {
    const double seconds = Seconds(value);
    if (Assign(position_, seconds))
        emit positionChanged(seconds);
}

void PlaybackModel::jumpTo(double seconds) {
    setPosition(seconds);
    // The position as held, with a value no time can have already made 0.
    emit jumped(position_);
}

void PlaybackModel::setDuration(double value) {
    const double seconds = Seconds(value);
    if (Assign(duration_, seconds))
        emit durationChanged(seconds);
}

void PlaybackModel::setBuffered(double value) {
    const double seconds = Seconds(value);
    if (Assign(buffered_, seconds))
        emit bufferedChanged(seconds);
}

void PlaybackModel::setVolume(int percent) {
    if (percent > 0)
        audibleVolume_ = percent;
    if (Assign(volume_, percent))
        emit volumeChanged(percent);
}

void PlaybackModel::setMuted(bool muted) {
    if (Assign(muted_, muted))
        emit mutedChanged(muted);
}

void PlaybackModel::setSpeed(double factor) {
    if (Assign(speed_, factor))
        emit speedChanged(factor);
}

void PlaybackModel::requestVolume(double value) {
    const std::optional<int> percent = Percent(value);
    if (!percent)
        return;
    ++volumeAsked_;
    setVolume(*percent);
}

void PlaybackModel::setAudibleVolume(int percent) {
    if (percent > 0)
        audibleVolume_ = std::min(percent, 100);
}

void PlaybackModel::requestMuted(bool muted) {
    ++mutedAsked_;
    setMuted(muted);
}

void PlaybackModel::requestSpeed(double value) {
    const std::optional<double> factor = Speed(value);
    if (!factor)
        return;
    ++speedAsked_;
    setSpeed(*factor);
}

void PlaybackModel::requestPause(bool paused) {
    ++pauseAsked_;
    pausedAsked_ = paused;
}

void PlaybackModel::volumeTaken() {
    Taken(volumeAsked_);
}

void PlaybackModel::mutedTaken() {
    Taken(mutedAsked_);
}

void PlaybackModel::speedTaken() {
    Taken(speedAsked_);
}

void PlaybackModel::pauseTaken() {
    Taken(pauseAsked_);
}

void PlaybackModel::reportVolume(double value) {
    const std::optional<int> percent = Percent(value);
    if (percent && (volumeAsked_ == 0 || *percent == volume_))
        setVolume(*percent);
}

void PlaybackModel::reportMuted(bool muted) {
    if (mutedAsked_ == 0 || muted == muted_)
        setMuted(muted);
}

void PlaybackModel::reportSpeed(double value) {
    const std::optional<double> factor = Speed(value);
    if (factor && (speedAsked_ == 0 || *factor == speed_))
        setSpeed(*factor);
}

// The engine's pause follows what was asked of it; only a movie that plays can come to a
// pause, and a movie not started, stopped or at its end stays so while paused.
void PlaybackModel::reportPaused(bool paused) {
    if (pauseAsked_ > 0 && paused != pausedAsked_)
        return;
    if (!paused && state_ != State::Ended)
        setState(State::Playing);
    else if (paused && state_ == State::Playing)
        setState(State::Paused);
}

// At the end the engine keeps the last picture, paused, and the position is the length,
// whatever time the last picture had. Away from it again (the user seeks back) the movie
// stands paused there until played; where the seek landed comes as a jump. Where the end comes
// well before the length, the file holds no more: its length is where it ended.
void PlaybackModel::reportEndReached(bool atEnd) {
    if (!atEnd) {
        if (state_ == State::Ended)
            setState(State::Paused);
        return;
    }
    const double stated = duration_;
    const bool cutShort = stated - position_ > kCutShortSeconds;
    if (cutShort) {
        dataEnd_ = position_;
        setDuration(position_);
    }
    setState(State::Ended);
    if (duration_ > 0)
        setPosition(duration_);
    if (cutShort)
        emit endedShort(stated);
}

void PlaybackModel::reportDuration(double seconds) {
    setDuration(dataEnd_ > 0 ? std::min(seconds, dataEnd_) : seconds);
}

void PlaybackModel::reportPosition(double seconds) {
    if (state_ != State::Ended)
        setPosition(seconds);
}

void PlaybackModel::forgetRequests() {
    volumeAsked_ = mutedAsked_ = speedAsked_ = pauseAsked_ = 0;
}

void PlaybackModel::setSoundProblem(const QString &problem) {
    if (Assign(soundProblem_, problem))
        emit soundProblemChanged(problem);
}

void PlaybackModel::setVideo(const QString &path, const QByteArray &localName,
                             const QString &name) {
    if (path == videoPath_ && localName == videoLocalName_ && name == videoName_)
        return;
    videoPath_ = path;
    videoLocalName_ = localName;
    videoName_ = name;
    emit videoChanged();
}

void PlaybackModel::setHasVideo(bool hasVideo) {
    if (Assign(hasVideo_, hasVideo))
        emit hasVideoChanged(hasVideo);
}

void PlaybackModel::setHasPicture(bool hasPicture) {
    hasPicture_ = hasPicture;
}

void PlaybackModel::reset() {
    setStage(Stage::Unplayable);
    setState(State::NotStarted);
    setPosition(0);
    setDuration(0);
    setBuffered(0);
    setSpeed(kNormalSpeed);
    setSoundProblem(QString());
    setHasVideo(true);
    setHasPicture(false);
    setMessage(QString());
    setNotice(QString());
    dataEnd_ = 0;
}

} // namespace runtime
