/*
 * Reads the playback position and volume that one running player, picked by its process id,
 * reports over the session bus through MPRIS, the standard media player interface.
 */
#include "told.h"

namespace robust {

namespace {

QVariant Told(const SessionBus &bus, qint64 pid, const QString &name) {
    return bus.property(QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(pid),
                        QStringLiteral("/org/mpris/MediaPlayer2"),
                        QStringLiteral("org.mpris.MediaPlayer2.Player"), name);
}

} // namespace

qlonglong PositionTold(const SessionBus &bus, qint64 pid) {
    return Told(bus, pid, QStringLiteral("Position")).toLongLong();
}

int VolumeTold(const SessionBus &bus, qint64 pid) {
    const QVariant volume = Told(bus, pid, QStringLiteral("Volume"));
    // No valid answer gives -1, distinct from a volume of 0. Rounding matters, as 0.29 * 100 falls
    // just short of 29.
    return volume.isValid() ? qRound(volume.toDouble() * 100) : -1;
}

} // namespace robust
