// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace runtime {

class MoviePlayer;
class MprisService;

// The control that plays, as the desktop's media controls see and drive it (the MPRIS
// interface org.mpris.MediaPlayer2.Player). Values are read from its playback model when asked;
// the service tells the desktop when they change. Times are microseconds.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoElsewhere)
    Q_PROPERTY(bool CanGoPrevious READ canGoElsewhere)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(const MprisService &service, QObject *object);

    // "Playing", "Paused" or "Stopped" (nothing playable, or stopped).
    QString playbackStatus() const;
    // How fast the movie plays, 1.0 its own speed. A rate of 0 pauses, as the protocol asks;
    // one outside the range plays at its nearer end.
    double rate() const;
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    // The track id, the length once known, the file's name as title and its URL.
    QVariantMap metadata() const;
    // The control's volume, 0.0 to 1.0.
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    // One file, nothing before or after it.
    bool canGoElsewhere() const { return false; }
    bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    // Refused with an error reply, which needs the call's message.
    void OpenUri(const QString &Uri, const QDBusMessage &message);

signals:
    // The position jumped (a seek, or a new control starting from the beginning).
    void Seeked(qlonglong Position);

private:
    // Sends action to the player described, if any.
    void act(const Action &action);

    const MprisService &service_;
};

} // namespace runtime
