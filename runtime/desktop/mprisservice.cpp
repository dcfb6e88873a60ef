#include "mprisservice.h"

#include "desktopsession.h"
#include "mprisplayeradaptor.h"
#include "mprisrootadaptor.h"
#include "playerwidget.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <cstdlib>

namespace runtime {

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

// A position further than this from where steady playback would have brought it is a jump
// (the desktop moves its own position display only on Seeked). Position updates come about
// twelve times a second, so a late update is no jump.
constexpr qlonglong kJumpUs = 1'000'000;

QString BusName() {
    return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1")
        .arg(QCoreApplication::applicationPid());
}

} // namespace

MprisService *MprisService::instance() {
    static QPointer<MprisService> service;
    // A child of the application, so that it goes with it.
    if (!service && QCoreApplication::instance())
        service = new MprisService(QCoreApplication::instance());
    return service;
}

MprisService::MprisService(QObject *parent)
    : QObject(parent)
    , object_(new QObject(this))
    , player_(new MprisPlayerAdaptor(*this, object_)) {
    new MprisRootAdaptor(*this, object_);
    update_.setSingleShot(true);
    update_.setInterval(0);
    connect(&update_, &QTimer::timeout, this, &MprisService::update);
}

// Nothing is said to the bus here: this goes as the application ends, when the bus
// connection may be gone already, and the bus forgets the name when the process ends.
MprisService::~MprisService() = default;

void MprisService::follow(PlayerWidget *control) {
    followed_.push_back({control, false});
    // The control's state shows in its bar and its view; a change in either is a moment to
    // look again.
    connect(&control->bar(), &ControlBar::repaintNeeded, this, &MprisService::scheduleUpdate);
    connect(&control->player(), &MoviePlayer::viewChanged, this, &MprisService::scheduleUpdate);
    connect(control, &QObject::destroyed, this, &MprisService::scheduleUpdate);
}

QDBusObjectPath MprisService::trackId() const {
    return QDBusObjectPath(QStringLiteral("/org/kestrow/track/%1").arg(track_));
}

void MprisService::scheduleUpdate() {
    if (!update_.isActive())
        update_.start();
}

// The control to describe: one that has just started a movie, else the one described if it
// still plays, else any that plays.
PlayerWidget *MprisService::choose() {
    std::erase_if(followed_, [](const Followed &f) { return !f.control; });
    PlayerWidget *chosen = nullptr;
    for (Followed &f : followed_) {
        const bool playable = f.control->player().playable();
        if (playable && !f.playable)
            chosen = f.control;
        f.playable = playable;
    }
    if (!chosen && current_ && current_->player().playable())
        chosen = current_;
    for (const Followed &f : followed_) {
        if (!chosen && f.playable)
            chosen = f.control;
    }
    return chosen;
}

void MprisService::update() {
    PlayerWidget *chosen = choose();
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
    if (!bus.registerService(BusName())) {
        bus.unregisterObject(QLatin1String(kObjectPath));
        return false;
    }
    registered_ = true;
    announced_.clear();
    return true;
}

void MprisService::leaveBus() {
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(BusName());
    bus.unregisterObject(QLatin1String(kObjectPath));
    registered_ = false;
}

// Tells the desktop what changed since it last heard, in one PropertiesChanged, and sends
// Seeked when the position jumped.
void MprisService::announce(bool newTrack) {
    const bool wasPlaying =
        announced_.value(QStringLiteral("PlaybackStatus")) == QLatin1String("Playing");
    const bool first = announced_.isEmpty();
    const QVariantMap now{
        {QStringLiteral("PlaybackStatus"), player_->playbackStatus()},
        {QStringLiteral("Metadata"), player_->metadata()},
        {QStringLiteral("Volume"), player_->volume()},
    };
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced_ = now;
    // A desktop that has just found the service reads everything itself.
    if (!first && !changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << QLatin1String(kPlayerInterface) << changed << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }

    const qlonglong position = player_->position();
    const qlonglong elapsed = sincePosition_.isValid() ? sincePosition_.nsecsElapsed() / 1000 : 0;
    sincePosition_.start();
    const qlonglong expected = lastPosition_ + (wasPlaying ? elapsed : 0);
    lastPosition_ = position;
    if (!first && (newTrack || std::llabs(position - expected) > kJumpUs))
        emit player_->Seeked(position);
}

void FollowOnDesktop(PlayerWidget *control) {
    if (MprisService *service = MprisService::instance())
        service->follow(control);
}

} // namespace runtime
