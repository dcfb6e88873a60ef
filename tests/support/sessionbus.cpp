// SPDX-License-Identifier: GPL-3.0-or-later
#include "sessionbus.h"

#include "bounds.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace {

constexpr char kConnectionName[] = "kestrow-test-bus";

// A map as it comes off the bus stays marshalled until asked for.
QVariant Unpacked(const QVariant &value) {
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (QVariant &entry : map)
                entry = Unpacked(entry);
            return map;
        }
    }
    return value;
}

} // namespace

SessionBus::SessionBus()
    : connection_(QString()) {
    daemon_.process.start(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
    if (!daemon_.process.waitForStarted(kWindowBound))
        return;
    while (!daemon_.process.canReadLine() && daemon_.process.waitForReadyRead(kWindowBound)) {
    }
    address_ = QString::fromUtf8(daemon_.process.readLine()).trimmed();
    if (!address_.isEmpty())
        connection_ = QDBusConnection::connectToBus(address_, ConnectionName());
}

SessionBus::~SessionBus() {
    QDBusConnection::disconnectFromBus(ConnectionName());
}

// A connection of each bus's own: two buses at once must not share one.
QString SessionBus::ConnectionName() const {
    return QLatin1String(kConnectionName) + address_;
}

void SessionBus::kill() {
    daemon_.process.kill();
    daemon_.process.waitForFinished(kWindowBound);
}

QString SessionBus::environment() const {
    return QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address_;
}

bool SessionBus::hasName(const QString &name) const {
    return connection_.isConnected() && connection_.interface()->isServiceRegistered(name);
}

QVariant SessionBus::property(const QString &service, const QString &path, const QString &interface,
                              const QString &name) const {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    // Events go on meanwhile: the service asked may live in this very process. Not
    // QDBus::BlockWithGui, which in Qt 6.4 waits for good when the answer comes in before it
    // has begun to wait.
    const QDBusPendingCall pending = connection_.asyncCall(get, kAnswerBound);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 2 * kAnswerBound))
        return {};
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return Unpacked(reply.arguments().constFirst().value<QDBusVariant>().variant());
}
