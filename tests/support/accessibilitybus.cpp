// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibilitybus.h"

#include "bounds.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char kRegistry[] = "/usr/libexec/at-spi2-registryd";
// Debian's own Python, whose modules include the AT-SPI binding whatever else is first on
// the PATH.
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kReader[] = KESTROW_SOURCE_DIR "/tests/support/atspireader.py";
constexpr char kRegistryName[] = "org.a11y.atspi.Registry";
constexpr char kConnectionName[] = "kestrow-test-accessibility-bus";

// What the launcher, the registry and the reader run with: the session bus and the
// accessibility bus of the test, no display and no settings of the desktop's.
QProcessEnvironment Environment(const QString &sessionAddress, const QString &runtimeFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"})
        environment.remove(QLatin1String(name));
    return environment;
}

// The accessibility bus's address as the launcher gives it to programs; empty until it does.
// Never asks the session bus to start a launcher for the call: one started so would take the
// name from ours, with the desktop's settings (assistive technology off) and display.
QString AddressFrom(QDBusConnection &session) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    call.setAutoStartService(false);
    const QDBusMessage reply = session.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString();
}

} // namespace

AccessibilityBus::AccessibilityBus(SessionBus &session)
    : sessionAddress_(session.address()) {
    if (!session.ready() || !runtime_.isValid()) {
        problem_ = QStringLiteral("no private session bus");
        return;
    }
    const QProcessEnvironment environment = Environment(sessionAddress_, runtime_.path());
    // The services' output goes nowhere: nothing that outlived the test would hold its own.
    for (Running *service : {&launcher_, &registry_}) {
        service->process.setProcessEnvironment(environment);
        service->process.setStandardOutputFile(QProcess::nullDevice());
        service->process.setStandardErrorFile(QProcess::nullDevice());
    }
    // On at once, and assistive technology said to be on, as a screen reader's session has it.
    launcher_.process.start(QLatin1String(kLauncher),
                            {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    if (!launcher_.process.waitForStarted(kWindowBound)) {
        problem_ = QStringLiteral("%1 does not start (is at-spi2-core installed?)").arg(kLauncher);
        return;
    }
    const bool given = QTest::qWaitFor(
        [&] {
            if (!session.hasName(QStringLiteral("org.a11y.Bus")))
                return false;
            address_ = AddressFrom(session.connection());
            return !address_.isEmpty();
        },
        kWindowBound);
    if (!given) {
        problem_ = QStringLiteral("the bus launcher gives no accessibility bus");
        return;
    }

    // The registry and the reader go straight to this bus.
    QProcessEnvironment onTheBus = environment;
    onTheBus.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), address_);
    registry_.process.setProcessEnvironment(onTheBus);
    QDBusConnection bus = QDBusConnection::connectToBus(address_, QLatin1String(kConnectionName));
    registry_.process.start(QLatin1String(kRegistry), QStringList());
    const bool registered =
        registry_.process.waitForStarted(kWindowBound) &&
        QTest::qWaitFor(
            [&] {
                return bus.isConnected() &&
                       bus.interface()->isServiceRegistered(QLatin1String(kRegistryName));
            },
            kWindowBound);
    QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
    if (!registered) {
        problem_ = QStringLiteral("the registry does not come onto the accessibility bus");
        return;
    }

    // One reader for all the test's reads: a screen reader, too, stays on the bus.
    reader_.process.setProcessEnvironment(onTheBus);
    reader_.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader_.process.start(QLatin1String(kPython),
                          {QLatin1String(kReader), QStringLiteral("serve")});
    if (!reader_.process.waitForStarted(kWindowBound)) {
        problem_ = QStringLiteral("the reader does not start (is %1 there?)").arg(kPython);
        return;
    }
    ready_ = true;
}

AccessibilityBus::~AccessibilityBus() {
    // The reader ends at the end of its input.
    reader_.process.closeWriteChannel();
    reader_.process.waitForFinished(kAnswerBound);
    // The launcher ends its bus when asked to end; killed, it would leave the bus running.
    for (Running *service : {&registry_, &launcher_}) {
        service->process.terminate();
        service->process.waitForFinished(kAnswerBound);
    }
}

std::optional<QByteArray> AccessibilityBus::Read(const QStringList &arguments) const {
    if (!ready_)
        return std::nullopt;
    if (reader_.process.state() != QProcess::Running) {
        qWarning("the reader has ended (status %d)", reader_.process.exitCode());
        return std::nullopt;
    }
    QProcess &reader = reader_.process;
    reader.write(
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
    // The answers to reads that gave up waiting come first; then this read's own.
    for (;;) {
        while (!reader.canReadLine()) {
            if (!reader.waitForReadyRead(kAnswerBound)) {
                ++late_;
                return std::nullopt;
            }
        }
        const QByteArray line = reader.readLine();
        if (late_ == 0) {
            const QJsonObject answer = QJsonDocument::fromJson(line).object();
            if (answer.value(QLatin1String("status")).toInt(-1) != 0)
                return std::nullopt;
            return answer.value(QLatin1String("output")).toString().toUtf8();
        }
        --late_;
    }
}

QString AccessibilityBus::state() const {
    QStringList names;
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(address_, QLatin1String(kConnectionName));
        if (bus.isConnected())
            names = bus.interface()->registeredServiceNames().value();
    }
    QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
    const auto running = [](const Running &service) {
        return service.process.state() == QProcess::Running ? "running" : "ended";
    };
    return QStringLiteral("launcher %1, registry %2, reader %3; on the bus: %4")
        .arg(QLatin1String(running(launcher_)), QLatin1String(running(registry_)),
             QLatin1String(running(reader_)), names.join(u' '));
}

QJsonObject AccessibilityBus::tree(qint64 pid) const {
    const auto json =
        Read({QStringLiteral("tree"), QString::number(pid), QStringLiteral("--json")});
    return json ? QJsonDocument::fromJson(*json).object() : QJsonObject();
}

QString AccessibilityBus::text(qint64 pid) const {
    return QString::fromUtf8(Read({QStringLiteral("tree"), QString::number(pid)}).value_or(""));
}

bool AccessibilityBus::act(qint64 pid, const QString &path, const QString &action) const {
    return Read({QStringLiteral("do"), QString::number(pid), path, action}).has_value();
}

bool AccessibilityBus::setValue(qint64 pid, const QString &path, double value) const {
    return Read({QStringLiteral("set"), QString::number(pid), path, QString::number(value)})
        .has_value();
}

namespace accessible {

QList<QJsonObject> Children(const QJsonObject &node) {
    QList<QJsonObject> children;
    for (const QJsonValue &child : node.value(QLatin1String("children")).toArray())
        children.append(child.toObject());
    return children;
}

QJsonObject Find(const QJsonObject &node, const QString &role, const QString &name) {
    if (node.value(QLatin1String("role")).toString() == role &&
        (name.isEmpty() || node.value(QLatin1String("name")).toString() == name))
        return node;
    for (const QJsonObject &child : Children(node)) {
        if (QJsonObject found = Find(child, role, name); !found.isEmpty())
            return found;
    }
    return {};
}

bool HasState(const QJsonObject &node, const char *state) {
    return node.value(QLatin1String("states")).toArray().contains(QLatin1String(state));
}

bool HasAction(const QJsonObject &node, const QString &action) {
    const QJsonArray actions = node.value(QLatin1String("actions")).toArray();
    return std::any_of(actions.begin(), actions.end(), [&](const QJsonValue &offered) {
        return offered.toString().compare(action, Qt::CaseInsensitive) == 0;
    });
}

double Value(const QJsonObject &node) {
    const QJsonValue current =
        node.value(QLatin1String("value")).toObject().value(QLatin1String("current"));
    return current.isDouble() ? current.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

} // namespace accessible
