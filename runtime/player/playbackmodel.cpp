#include "player/playbackmodel.h"

#include <algorithm>
#include <cmath>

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
    return std::isfinite(value) && value > 0 ? value : 0;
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

void PlaybackModel::setVolume(int value) {
    const int percent = std::clamp(value, 0, 100);
    if (Assign(volume_, percent))
        emit volumeChanged(percent);
}

void PlaybackModel::setMuted(bool muted) {
    if (Assign(muted_, muted))
        emit mutedChanged(muted);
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

void PlaybackModel::reset() {
    setStage(Stage::Unplayable);
    setState(State::NotStarted);
    setPosition(0);
    setDuration(0);
    setBuffered(0);
    setSoundProblem(QString());
    setHasVideo(true);
    setMessage(QString());
}

} // namespace runtime
