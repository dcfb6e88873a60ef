#include "mprisplayeradaptor.h"

#include "mprisservice.h"
#include "playerwidget.h"

#include <QDBusConnection>
#include <QDBusError>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

constexpr double kMicroseconds = 1e6;
// Far beyond any movie's length, and far enough inside qlonglong's range in microseconds
// that sums and differences of such times cannot overflow.
constexpr double kLongestSeconds = 1e12;

qlonglong ToMicroseconds(double seconds) {
    if (!std::isfinite(seconds))
        return 0;
    return qlonglong(
        std::llround(std::clamp(seconds, -kLongestSeconds, kLongestSeconds) * kMicroseconds));
}

// The file's URL from the bytes of its name, so that a name that is not UTF-8 names the
// same file (text would carry U+FFFD in its place).
QString FileUrl(const QByteArray &path) {
    return path.isEmpty() ? QString()
                          : QString::fromLatin1("file://" + path.toPercentEncoding("/"));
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
    const QByteArray &path = control->player().videoPath();
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(service_.trackId())},
        {QStringLiteral("xesam:title"), control->player().videoName()},
        {QStringLiteral("xesam:url"), FileUrl(path)},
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
    // Any offset is defined: one past either end seeks to that end.
    if (PlayerWidget *control = service_.control())
        control->player().seekBy(
            std::clamp(double(Offset) / kMicroseconds, -kLongestSeconds, kLongestSeconds));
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
