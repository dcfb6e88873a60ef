// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/mprisplayeradaptor.h"

#include "base/regularfile.h"
#include "desktop/mprisservice.h"
#include "player/movieplayer.h"
#include "player/playbackspeed.h"

#include <QDBusConnection>
#include <QDBusError>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

constexpr double kMicroseconds = 1e6;

constexpr double kLongestSeconds = PlaybackModel::kLongestSeconds;

// The model's times are finite and at most kLongestSeconds, which fits in microseconds.
qlonglong ToMicroseconds(double seconds) {
    return qlonglong(std::llround(seconds * kMicroseconds));
}

// The file's URL from the bytes of its name, so that a name that is not UTF-8 names the
// same file (text would carry U+FFFD in its place).
QString FileUrl(const QByteArray &name) {
    return name.isEmpty() ? QString()
                          : QString::fromLatin1("file://" + name.toPercentEncoding("/"));
}

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(const MprisService &service, QObject *object)
    : QDBusAbstractAdaptor(object)
    , service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    const MoviePlayer *player = service_.player();
    if (!player || !player->model().playable())
        return QStringLiteral("Stopped");
    switch (player->model().state()) {
    case PlaybackModel::State::Playing:
        return QStringLiteral("Playing");
    case PlaybackModel::State::Stopped:
        return QStringLiteral("Stopped");
    default:
        return QStringLiteral("Paused");
    }
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    const MoviePlayer *player = service_.player();
    if (!player)
        return {};
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(service_.trackId())},
        {QStringLiteral("xesam:title"), player->model().videoName()},
        {QStringLiteral("xesam:url"), FileUrl(player->model().videoLocalName())},
    };
    if (const double duration = player->model().duration(); duration > 0)
        metadata.insert(QStringLiteral("mpris:length"), ToMicroseconds(duration));
    return metadata;
}

double MprisPlayerAdaptor::rate() const {
    const MoviePlayer *player = service_.player();
    return player ? player->model().speed() : kNormalSpeed;
}

void MprisPlayerAdaptor::setRate(double rate) {
    if (rate == 0)
        act({PlayerAction::Pause});
    else
        act({PlayerAction::SetSpeed, rate});
}

double MprisPlayerAdaptor::minimumRate() const {
    return kSlowestSpeed;
}

double MprisPlayerAdaptor::maximumRate() const {
    return kFastestSpeed;
}

double MprisPlayerAdaptor::volume() const {
    const MoviePlayer *player = service_.player();
    return player ? player->model().volume() / 100.0 : 0.0;
}

// A run of the desktop's changes is one gesture, remembered once it settles.
void MprisPlayerAdaptor::setVolume(double volume) {
    act({PlayerAction::SlideVolume, volume * 100});
}

qlonglong MprisPlayerAdaptor::position() const {
    const MoviePlayer *player = service_.player();
    return player ? ToMicroseconds(player->model().position()) : 0;
}

void MprisPlayerAdaptor::Next() {}

void MprisPlayerAdaptor::Previous() {}

void MprisPlayerAdaptor::Pause() {
    act({PlayerAction::Pause});
}

void MprisPlayerAdaptor::PlayPause() {
    act({PlayerAction::TogglePause});
}

void MprisPlayerAdaptor::Stop() {
    act({PlayerAction::Stop});
}

void MprisPlayerAdaptor::Play() {
    act({PlayerAction::Play});
}

void MprisPlayerAdaptor::act(const Action &action) {
    if (MoviePlayer *player = service_.player())
        player->act(action);
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    // Any offset is defined: one past either end seeks to that end.
    act({PlayerAction::SeekBy,
         std::clamp(double(Offset) / kMicroseconds, -kLongestSeconds, kLongestSeconds)});
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) {
    MoviePlayer *player = service_.player();
    // A position for another track, or outside this one, is ignored.
    if (!player || TrackId != service_.trackId() || Position < 0 ||
        Position > ToMicroseconds(player->model().duration()))
        return;
    player->act({PlayerAction::SeekTo, double(Position) / kMicroseconds});
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message) {
    // The player plays the file it was opened with; another file is the window's to open.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("Kestrow opens files from its window only.")));
}

} // namespace runtime
