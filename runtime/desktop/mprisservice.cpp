// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/mprisservice.h"

#include "desktop/mprisplayeradaptor.h"
#include "desktop/mprisrootadaptor.h"
#include "desktopsession.h"
#include "player/movieplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <algorithm>

namespace runtime {

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

QString BusName() {
    return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1")
        .arg(QCoreApplication::applicationPid());
}

// Asks the bus for the name, or gives it back, without waiting for the answer: the GUI
// thread never blocks on the bus. Until the bus has answered, what the service says goes
// out under the connection's own name.
void CallBus(const char *method, const QVariantList &args) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
    call.setArguments(args);
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace

MprisService::MprisService()
    : object_(new QObject(this))
    , player_(new MprisPlayerAdaptor(*this, object_)) {
    new MprisRootAdaptor(*this, object_);
    update_.setSingleShot(true);
    update_.setInterval(0);
    connect(&update_, &QTimer::timeout, this, &MprisService::update);
}

// Nothing is said to the bus here: this goes as the application ends, when the bus
// connection may be gone already, and the bus forgets the name when the process ends.
MprisService::~MprisService() = default;

void MprisService::follow(MoviePlayer *player, QWidget *view) {
    followed_.push_back({player, view, false});
    const PlaybackModel &model = player->model();
    connect(&model, &PlaybackModel::stageChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::stateChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::volumeChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::speedChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::durationChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::videoChanged, this, &MprisService::scheduleUpdate);
    connect(&model, &PlaybackModel::jumped, this, [this, player](double seconds) {
        if (player == current_)
            onJumped(seconds);
    });
    connect(player, &QObject::destroyed, this, &MprisService::scheduleUpdate);
}

QWidget *MprisService::view() const {
    for (const Followed &f : followed_) {
        if (f.player == current_)
            return f.view;
    }
    return nullptr;
}

QDBusObjectPath MprisService::trackId() const {
    return QDBusObjectPath(QStringLiteral("/org/kestrow/track/%1").arg(track_));
}

void MprisService::scheduleUpdate() {
    if (!update_.isActive())
        update_.start();
}

// The player to describe: one that has just started a movie, else the one described if it
// still plays, else any that plays.
MoviePlayer *MprisService::choose() {
    std::erase_if(followed_, [](const Followed &f) { return !f.player; });
    MoviePlayer *chosen = nullptr;
    for (Followed &f : followed_) {
        const bool playable = f.player->model().playable();
        if (playable && !f.playable)
            chosen = f.player;
        f.playable = playable;
    }
    if (!chosen && current_ && current_->model().playable())
        chosen = current_;
    for (const Followed &f : followed_) {
        if (!chosen && f.playable)
            chosen = f.player;
    }
    return chosen;
}

void MprisService::update() {
    MoviePlayer *chosen = choose();
    const bool newTrack = chosen != current_;
    current_ = chosen;
    if (!current_) {
        leaveBus();
        return;
    }
    if (newTrack)
        ++track_;
    if (!registered_ && !registerOnBus())
        return;
    announce(newTrack);
}

bool MprisService::registerOnBus() {
    if (busMissing_)
        return false;
    if (!platform::SessionBusNamed()) {
        busMissing_ = true;
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        busMissing_ = true;
        return false;
    }
    if (!bus.registerObject(QLatin1String(kObjectPath), object_, QDBusConnection::ExportAdaptors))
        return false;
    // DBUS_NAME_FLAG_DO_NOT_QUEUE: the name is this process's own, nobody else's to hand on.
    CallBus("RequestName", {BusName(), 4u});
    registered_ = true;
    announced_.clear();
    return true;
}

void MprisService::leaveBus() {
    if (!registered_)
        return;
    CallBus("ReleaseName", {BusName()});
    QDBusConnection::sessionBus().unregisterObject(QLatin1String(kObjectPath));
    registered_ = false;
}

// Tells the desktop what changed since it last heard, in one PropertiesChanged, and that a
// new track starts from its beginning.
void MprisService::announce(bool newTrack) {
    const bool first = announced_.isEmpty();
    const QVariantMap now{
        {QStringLiteral("PlaybackStatus"), player_->playbackStatus()},
        {QStringLiteral("Metadata"), player_->metadata()},
        {QStringLiteral("Volume"), player_->volume()},
        {QStringLiteral("Rate"), player_->rate()},
    };
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced_ = now;
    // A desktop that has just found the service reads everything itself.
    if (first)
        return;
    if (!changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << QLatin1String(kPlayerInterface) << changed << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }
    if (newTrack)
        emit player_->Seeked(player_->position());
}

// The desktop moves its own position display only on Seeked.
void MprisService::onJumped(double) {
    if (registered_ && !announced_.isEmpty())
        emit player_->Seeked(player_->position());
}

} // namespace runtime
