// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbusscreensaver.h"

#include "desktop/desktoplog.h"
#include "desktopsession.h"
#include "facts.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <functional>

namespace runtime {

namespace {

const QString kAppName = QString::fromUtf8(facts::kName);
//: Why the screen is kept awake, where the desktop lists what keeps it awake.
constexpr char kReason[] = QT_TRANSLATE_NOOP("runtime::DBusScreenSaver", "Playing a movie");

// In the language of the moment, not of the time the module was loaded.
QString Reason() {
    return QCoreApplication::translate("runtime::DBusScreenSaver", kReason);
}

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
// The portal's flag for inhibiting the session going idle.
constexpr uint kPortalIdle = 8;

// How a service is asked, and how its answer becomes the call that lets go again (an invalid
// message for an answer that is not what the service should answer).
struct Asking {
    QDBusMessage inhibit;
    // Builds the release from the reply, because the cookie or handle it must name exists only
    // once the service has answered.
    std::function<QDBusMessage(const QDBusMessage &reply)> release;
};

Asking AskScreenSaver() {
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("Inhibit"));
    inhibit << kAppName << Reason();
    return {inhibit, [](const QDBusMessage &reply) {
                if (reply.signature() != QLatin1String("u"))
                    return QDBusMessage();
                QDBusMessage release = QDBusMessage::createMethodCall(
                    kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                    QStringLiteral("UnInhibit"));
                release << QDBusPendingReply<uint>(reply).value();
                return release;
            }};
}

Asking AskPortal() {
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kPortalInhibit, QStringLiteral("Inhibit"));
    inhibit << QString() << kPortalIdle << QVariantMap{{QStringLiteral("reason"), Reason()}};
    return {inhibit, [](const QDBusMessage &reply) {
                if (reply.signature() != QLatin1String("o"))
                    return QDBusMessage();
                const QString handle = QDBusPendingReply<QDBusObjectPath>(reply).value().path();
                return QDBusMessage::createMethodCall(kPortalService, handle, kPortalRequest,
                                                      QStringLiteral("Close"));
            }};
}

} // namespace

// One inhibition asked of one service. It outlives the route while the answer is on its way,
// so that an answer coming late still lets go.
struct DBusScreenSaver::Inhibition {
    enum class State { Asked, Held, LetGo };

    explicit Inhibition(const QDBusConnection &connection)
        : bus(connection) {}

    QDBusConnection bus;
    State state = State::Asked;
    QDBusMessage release; // once held

    // While still Asked there is nothing to send yet; the LetGo state left behind tells the reply
    // handler to release on arrival. A second call sends nothing.
    void letGo() {
        if (state == State::Held)
            bus.send(release);
        state = State::LetGo;
    }
};

std::unique_ptr<DBusScreenSaver> DBusScreenSaver::create() {
    if (!platform::SessionBusNamed())
        return nullptr;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    return std::unique_ptr<DBusScreenSaver>(new DBusScreenSaver(bus));
}

DBusScreenSaver::DBusScreenSaver(const QDBusConnection &bus)
    : bus_(bus) {
    for (Asking asking : {AskScreenSaver(), AskPortal()}) {
        // A service that is not running is not started for this.
        asking.inhibit.setAutoStartService(false);
        auto inhibition = std::make_shared<Inhibition>(bus_);
        inhibitions_.push_back(inhibition);
        auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(asking.inhibit));
        // The handler's copy of the shared pointer keeps the Inhibition alive after the route is
        // gone. The watcher has no parent, so deleteLater is what frees it, and the handler's copy
        // with it.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [inhibition, release = asking.release,
                          service = asking.inhibit.service()](QDBusPendingCallWatcher *call) {
                             call->deleteLater();
                             const QDBusMessage reply = call->reply();
                             const QDBusMessage releasing = release(reply);
                             if (releasing.type() != QDBusMessage::MethodCallMessage) {
                                 qCDebug(lcDesktop)
                                     << service << "does not inhibit:" << reply.errorMessage();
                                 return;
                             }
                             // Read before the state is overwritten, since letGo() sends only from
                             // Held. A route destroyed early goes Asked, LetGo, then Held here,
                             // and LetGo again once the release is sent.
                             const bool letGo =
                                 inhibition->state == DBusScreenSaver::Inhibition::State::LetGo;
                             inhibition->release = releasing;
                             inhibition->state = DBusScreenSaver::Inhibition::State::Held;
                             if (letGo)
                                 inhibition->letGo();
                         });
    }
}

DBusScreenSaver::~DBusScreenSaver() {
    for (const auto &inhibition : inhibitions_)
        inhibition->letGo();
}

} // namespace runtime
