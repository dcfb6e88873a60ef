#include "mprisplayeradaptor.h"

#include "mprisservice.h"
#include "playerwidget.h"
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
    PlayerWidget *control = service_.control();
    if (!control || !control->player().playable() || control->player().stopped())
        return QStringLiteral("Stopped");
    return control->player().paused() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    PlayerWidget *control = service_.control();
    if (!control)
        return {};
    const QString &path = control->player().videoPath();
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(service_.trackId())},
        {QStringLiteral("xesam:title"), DisplayName(path)},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)},
    };
    if (const double duration = control->bar().duration(); duration > 0)
        metadata.insert(QStringLiteral("mpris:length"), ToMicroseconds(duration));
    return metadata;
}

double MprisPlayerAdaptor::volume() const {
    PlayerWidget *control = service_.control();
    return control ? control->bar().volume() / 100.0 : 0.0;
}

void MprisPlayerAdaptor::setVolume(double volume) {
    if (PlayerWidget *control = service_.control(); control && std::isfinite(volume))
        control->player().setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

qlonglong MprisPlayerAdaptor::position() const {
    PlayerWidget *control = service_.control();
    return control ? ToMicroseconds(control->bar().position()) : 0;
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
    if (PlayerWidget *control = service_.control())
        (control->player().*action)();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    if (PlayerWidget *control = service_.control())
        control->player().seekBy(double(Offset) / kMicroseconds);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) {
    PlayerWidget *control = service_.control();
    // A position for another track, or outside this one, is ignored.
    if (!control || TrackId != service_.trackId() || Position < 0 ||
        Position > ToMicroseconds(control->bar().duration()))
        return;
    control->player().seekTo(double(Position) / kMicroseconds);
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message) {
    // The player plays the file it was opened with; another file is the window's to open.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("Kestrow opens files from its window only.")));
}

} // namespace runtime
