#include "mprisplayeradaptor.h"

#include "movieplayer.h"
#include "mprisservice.h"
#include "regularfile.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

constexpr double kMicroseconds = 1e6;

qlonglong ToMicroseconds(double seconds) {
    return std::isfinite(seconds) ? qlonglong(std::llround(seconds * kMicroseconds)) : 0;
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
    const QString &path = player->model().videoPath();
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(service_.trackId())},
        {QStringLiteral("xesam:title"), DisplayName(path)},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)},
    };
    if (const double duration = player->model().duration(); duration > 0)
        metadata.insert(QStringLiteral("mpris:length"), ToMicroseconds(duration));
    return metadata;
}

double MprisPlayerAdaptor::volume() const {
    const MoviePlayer *player = service_.player();
    return player ? player->model().volume() / 100.0 : 0.0;
}

// A run of the desktop's changes is one gesture, remembered once it settles.
void MprisPlayerAdaptor::setVolume(double volume) {
    if (MoviePlayer *player = service_.player(); player && std::isfinite(volume))
        player->setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

qlonglong MprisPlayerAdaptor::position() const {
    const MoviePlayer *player = service_.player();
    return player ? ToMicroseconds(player->model().position()) : 0;
}

void MprisPlayerAdaptor::Next() {}

void MprisPlayerAdaptor::Previous() {}

void MprisPlayerAdaptor::Pause() {
    act(&MoviePlayer::pause);
}

void MprisPlayerAdaptor::PlayPause() {
    act(&MoviePlayer::togglePause);
}

void MprisPlayerAdaptor::Stop() {
    act(&MoviePlayer::stop);
}

void MprisPlayerAdaptor::Play() {
    act(&MoviePlayer::play);
}

void MprisPlayerAdaptor::act(void (MoviePlayer::*action)()) {
    if (MoviePlayer *player = service_.player())
        (player->*action)();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    if (MoviePlayer *player = service_.player())
        player->seekBy(double(Offset) / kMicroseconds);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) {
    MoviePlayer *player = service_.player();
    // A position for another track, or outside this one, is ignored.
    if (!player || TrackId != service_.trackId() || Position < 0 ||
        Position > ToMicroseconds(player->model().duration()))
        return;
    player->seekTo(double(Position) / kMicroseconds);
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message) {
    // The player plays the file it was opened with; another file is the window's to open.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("Kestrow opens files from its window only.")));
}

} // namespace runtime
