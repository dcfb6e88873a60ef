// SPDX-License-Identifier: GPL-3.0-or-later
#include "told.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace mpris {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// An answer that fails comes back as an invalid QVariant, which the callers' conversions turn into
// 0 or an empty string.
QVariant Told(const SessionBus &bus, qint64 pid, const QString &name) {
    return bus.property(ServiceOf(pid), kPath, kPlayer, name);
}

} // namespace

QString ServiceOf(qint64 pid) {
    return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(pid);
}

// toMap() works because SessionBus::property() has already unpacked the marshalled map; a missing
// entry ends as 0.
qlonglong LengthTold(const SessionBus &bus, qint64 pid) {
    return Told(bus, pid, QStringLiteral("Metadata"))
        .toMap()
        .value(QStringLiteral("mpris:length"))
        .toLongLong();
}

QString StatusTold(const SessionBus &bus, qint64 pid) {
    return Told(bus, pid, QStringLiteral("PlaybackStatus")).toString();
}

qlonglong PositionTold(const SessionBus &bus, qint64 pid) {
    return Told(bus, pid, QStringLiteral("Position")).toLongLong();
}

int VolumeTold(const SessionBus &bus, qint64 pid) {
    // The bus carries a fraction: 0.29 * 100 falls just below 29, so it is rounded, not cut.
    // Validity is checked first because an invalid value would read as 0, a real volume.
    const QVariant volume = Told(bus, pid, QStringLiteral("Volume"));
    return volume.isValid() ? qRound(volume.toDouble() * 100) : -1;
}

QString TrackTold(const SessionBus &bus, qint64 pid) {
    return Told(bus, pid, QStringLiteral("Metadata"))
        .toMap()
        .value(QStringLiteral("mpris:trackid"))
        .value<QDBusObjectPath>()
        .path();
}

} // namespace mpris

namespace mpris {

bool AskVolume(SessionBus &bus, qint64 pid, int percent) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        ServiceOf(pid), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant, hence the QDBusVariant; a bare double would change
    // the call's signature. 40 percent goes out as 0.4.
    set << kPlayer << QStringLiteral("Volume")
        << QVariant::fromValue(QDBusVariant(QVariant(percent / 100.0)));
    // Blocks without running this process's event loop, unlike SessionBus::property(). An error
    // reply or a timeout gives false.
    return bus.connection().call(set).type() == QDBusMessage::ReplyMessage;
}

} // namespace mpris
