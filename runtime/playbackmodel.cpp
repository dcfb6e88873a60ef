/*
 * Keeps what is known about playback and tells listeners when it changes. A plain setter compares,
 * stores, then emits, so a repeated value stays silent and a slot that reads the model back finds
 * the new one. Stage, state and message also bear on playing(), so their setters run inside
 * changePlaying, which checks it before and after.
 */
#include "playbackmodel.h"

namespace runtime {

namespace {

// Takes value into field; returns whether it changed.
template <typename T> bool Assign(T &field, const T &value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

PlaybackModel::PlaybackModel(QObject *parent)
    : QObject(parent) {}

// The change sends its own signal first, and playingChanged follows only if playing() came out
// different.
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

void PlaybackModel::setPosition(double seconds) {
    if (Assign(position_, seconds))
        emit positionChanged(seconds);
}

// A jump is announced even when the position stays the same: jumping to 0 while at 0 emits jumped
// alone, without positionChanged.
void PlaybackModel::jumpTo(double seconds) {
    setPosition(seconds);
    emit jumped(seconds);
}

void PlaybackModel::setDuration(double seconds) {
    if (Assign(duration_, seconds))
        emit durationChanged(seconds);
}

void PlaybackModel::setBuffered(double seconds) {
    if (Assign(buffered_, seconds))
        emit bufferedChanged(seconds);
}

void PlaybackModel::setVolume(int percent) {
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
    // All three fields are stored before the one signal, so no listener sees a new path with an
    // old name.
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

// Volume, mute and the video's names are kept. Each step emits as it goes, so a slot called midway
// sees later fields still unreset.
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
