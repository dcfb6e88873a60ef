// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "player/movieplayer.h"

#include <vector>

namespace runtime {

class MoviePlayer;
class MprisPlayerAdaptor;

// The player on the desktop's media controls (MPRIS on the session bus): one service per
// process, org.mpris.MediaPlayer2.kestrow.instance<pid>, describing the player that plays a
// movie. It follows players as the engine shelf does: a player that goes and the one that
// replaces it in the same turn of the event loop (the full-screen switch, opening another
// file) leave the service registered, describing the new player; once a turn ends with no
// player playing, the service leaves the bus. Players that never play (the start-up probe,
// a control with nothing loaded) register nothing. Without a session bus nothing happens.
// What it tells comes from each player's playback model; it wakes when the model changes,
// never for the position moving on. Part of the player session. GUI thread only.
class MprisService : public QObject {
    Q_OBJECT
public:
    MprisService();
    ~MprisService() override;

    // Watches player until it goes; whenever it starts a movie the desktop sees it. view is
    // the window it shows in, raised when the desktop asks.
    void follow(MoviePlayer *player, QWidget *view);

    // The player described and its view; null when none is.
    MoviePlayer *player() const { return current_; }
    QWidget *view() const;
    // The track of the player described: each player playing a movie is a track of its own.
    QDBusObjectPath trackId() const;

private:
    struct Followed {
        QPointer<MoviePlayer> player;
        QPointer<QWidget> view;
        bool playable = false; // as at the last update
    };

    // Changes within a turn of the event loop are looked at once, at its end.
    void scheduleUpdate();
    void update();
    MoviePlayer *choose();
    bool registerOnBus();
    void leaveBus();
    void announce(bool newTrack);
    void onJumped(double seconds);

    std::vector<Followed> followed_;
    QPointer<MoviePlayer> current_;
    quint64 track_ = 0;
    QTimer update_;
    QObject *object_;            // what the bus sees at /org/mpris/MediaPlayer2
    MprisPlayerAdaptor *player_; // owned by object_
    bool registered_ = false;
    bool busMissing_ = false; // no session bus: never tried again
    QVariantMap announced_;   // the changing properties as the desktop last heard them
};

} // namespace runtime
