#pragma once

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <vector>

namespace runtime {

class MprisPlayerAdaptor;
class PlayerWidget;

// The player on the desktop's media controls (MPRIS on the session bus): one service per
// process, org.mpris.MediaPlayer2.kestrow.instance<pid>, describing the control that plays a
// movie. It follows controls as the engine shelf does: a control that goes and the one that
// replaces it in the same turn of the event loop (the full-screen switch, opening another
// file) leave the service registered, describing the new control; once a turn ends with no
// control playing, the service leaves the bus. Controls that never play (the start-up probe,
// a control with nothing loaded) register nothing. Without a session bus nothing happens.
// GUI thread only.
class MprisService : public QObject {
    Q_OBJECT
public:
    // The process's service, made on first use; null without an application object.
    static MprisService *instance();
    ~MprisService() override;

    // Watches control until it goes; whenever it starts a movie the desktop sees it.
    void follow(PlayerWidget *control);

    // The control described; null when none is.
    PlayerWidget *control() const { return current_; }
    // The track of the control described: each control playing a movie is a track of its own.
    QDBusObjectPath trackId() const;

private:
    explicit MprisService(QObject *parent);

    struct Followed {
        QPointer<PlayerWidget> control;
        bool playable = false; // as at the last update
    };

    // Changes within a turn of the event loop are looked at once, at its end.
    void scheduleUpdate();
    void update();
    PlayerWidget *choose();
    bool registerOnBus();
    void leaveBus();
    void announce(bool newTrack);

    std::vector<Followed> followed_;
    QPointer<PlayerWidget> current_;
    quint64 track_ = 0;
    QTimer update_;
    QObject *object_;            // what the bus sees at /org/mpris/MediaPlayer2
    MprisPlayerAdaptor *player_; // owned by object_
    bool registered_ = false;
    bool busMissing_ = false; // no session bus: never tried again
    QVariantMap announced_;   // the changing properties as the desktop last heard them
    qlonglong lastPosition_ = 0;
    QElapsedTimer sincePosition_;
};

// Lets the desktop see control while it plays a movie.
void FollowOnDesktop(PlayerWidget *control);

} // namespace runtime
