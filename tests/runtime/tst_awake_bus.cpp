// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the screen awake over the session bus: a private bus with a screen saver and a
// desktop portal of the test's own that record what the playing control asks of them.

#include "desktop/screenawake.h"
#include "playerrig.h"
#include "playersession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr int kBusStartMs = 10000;
// Letting go waits for the grace period, then for the bus.
constexpr int kLetGoBound = runtime::ScreenAwake::kReleaseGraceMs + kHangGuardMs;

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// A call as the services saw it: "Inhibit", "UnInhibit 7", "portal Inhibit", "portal Close".
using Calls = QStringList;

// The screen saver and the portal, on a connection of their own to the private bus. The screen
// saver answers Inhibit with cookies counting from 1, the portal with request handles
// ".../request/N" counting from 1; both record every call. With answers held, Inhibit goes
// unanswered until answerHeld().
class Desk : public QDBusVirtualObject {
public:
    explicit Desk(const QString &address)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("desk"))) {}
    ~Desk() override { QDBusConnection::disconnectFromBus(QStringLiteral("desk")); }

    bool start() {
        return bus_.isConnected() &&
               bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) &&
               own(true);
    }
    bool own(bool on) {
        for (const QString &name : {kScreenSaver, kPortal}) {
            if (on ? !bus_.registerService(name) : !bus_.unregisterService(name))
                return false;
        }
        return true;
    }

    Calls calls;
    bool holdAnswers = false;

    void clear() {
        calls.clear();
        holdAnswers = false;
        inhibits_.clear();
    }

    void answerHeld() {
        for (const QDBusMessage &call : std::exchange(held_, {}))
            answer(call);
    }
    int held() const { return int(held_.size()); }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        const bool portal = message.interface().startsWith(QLatin1String("org.freedesktop.portal"));
        QString call = (portal ? QStringLiteral("portal ") : QString()) + message.member();
        if (message.member() == QLatin1String("UnInhibit"))
            call += u' ' + QString::number(message.arguments().value(0).toUInt());
        if (message.member() == QLatin1String("Close"))
            call += u' ' + message.path().section(u'/', -1);
        calls.append(call);
        message.setDelayedReply(true);
        if (holdAnswers && message.member() == QLatin1String("Inhibit"))
            held_.append(message);
        else
            answer(message);
        return true;
    }

private:
    void answer(const QDBusMessage &call) {
        QDBusMessage reply = call.createReply();
        if (call.member() == QLatin1String("Inhibit")) {
            const uint n = ++inhibits_[call.interface()];
            if (call.interface() == kScreenSaver)
                reply << n;
            else
                reply << QVariant::fromValue(QDBusObjectPath(
                    QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/%1").arg(n)));
        }
        bus_.send(reply);
    }

    QDBusConnection bus_;
    QList<QDBusMessage> held_;
    QHash<QString, uint> inhibits_; // by interface
};

// Everything Qt prints while it lives.
struct Printed {
    static inline QStringList lines;
    QtMessageHandler previous;
    Printed()
        : previous(qInstallMessageHandler(
              [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; })) {
        lines.clear();
    }
    ~Printed() { qInstallMessageHandler(previous); }
};

} // namespace

class TestAwakeBus : public QObject {
    Q_OBJECT

    QProcess daemon_;
    QString address_;
    std::unique_ptr<Desk> desk_;

    // Plays a clip in the rig and waits until the control plays.
    static void play(Rig &rig, const char *clip = "red.flv") {
        rig.load(PlayerUrl(beside::Fixture(clip)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().playing(), kHangGuardMs);
    }

private slots:
    void initTestCase() {
        // The bus prints its address once it listens.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        QVERIFY2(daemon_.waitForStarted(kBusStartMs), qPrintable(daemon_.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), kBusStartMs);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // Before anything in this process opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        desk_ = std::make_unique<Desk>(address_);
        QVERIFY(desk_->start());
    }
    void init() { desk_->clear(); }
    void cleanupTestCase() {
        desk_.reset();
        daemon_.kill();
        daemon_.waitForFinished();
    }

    void playingInhibitsOnceUntilItStops_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("stop");
        QTest::newRow("paused") << "red.flv"
                                << "pause";
        QTest::newRow("at the end") << "video_only.flv"
                                    << "end";
        QTest::newRow("a message") << "red.flv"
                                   << "message";
        QTest::newRow("the control goes") << "red.flv"
                                          << "destroy";
    }
    void playingInhibitsOnceUntilItStops() {
        QFETCH(QString, clip);
        QFETCH(QString, stop);
        Rig rig;
        play(rig, qPrintable(clip));
        QTRY_COMPARE_WITH_TIMEOUT(desk_->calls.size(), 2, kHangGuardMs);
        QVERIFY(runtime::PlayerSession::instance()->screenAwake().active());

        if (stop == QLatin1String("pause"))
            rig.player().act({runtime::PlayerAction::TogglePause});
        else if (stop == QLatin1String("message"))
            rig.load(PlayerUrl(beside::Fixture("not_video.flv")));
        else if (stop == QLatin1String("destroy"))
            rig.control.reset();
        // At the end the clip stops by itself.
        QTRY_COMPARE_WITH_TIMEOUT(desk_->calls.size(), 4, kLetGoBound);
        QVERIFY(!runtime::PlayerSession::instance()->screenAwake().active());
        desk_->calls.sort();
        QCOMPARE(desk_->calls,
                 (Calls{"Inhibit", "UnInhibit 1", "portal Close 1", "portal Inhibit"}));
    }

    // Full screen replaces the playing control with a new one that plays on: the screen stays
    // awake throughout, asked once and let go once.
    void aReplacedControlKeepsTheScreenAwakeAcrossTheGap() {
        Rig rig;
        play(rig);
        QTRY_COMPARE_WITH_TIMEOUT(desk_->calls.size(), 2, kHangGuardMs);
        rig.replaceControl();
        play(rig);
        QVERIFY(rig.advances());
        rig.player().act({runtime::PlayerAction::TogglePause});
        QTRY_COMPARE_WITH_TIMEOUT(desk_->calls.size(), 4, kLetGoBound);
        desk_->calls.sort();
        QCOMPARE(desk_->calls,
                 (Calls{"Inhibit", "UnInhibit 1", "portal Close 1", "portal Inhibit"}));
    }

    // A service that answers only after playback stopped is let go as soon as it answers.
    void aLateAnswerIsLetGoAtOnce() {
        desk_->holdAnswers = true;
        Rig rig;
        play(rig);
        QTRY_COMPARE_WITH_TIMEOUT(desk_->held(), 2, kHangGuardMs);
        rig.player().act({runtime::PlayerAction::TogglePause});
        QTRY_VERIFY_WITH_TIMEOUT(!runtime::PlayerSession::instance()->screenAwake().active(),
                                 kLetGoBound);
        QCOMPARE(desk_->calls.size(), 2);
        desk_->answerHeld();
        QTRY_COMPARE_WITH_TIMEOUT(desk_->calls.size(), 4, kHangGuardMs);
        desk_->calls.sort();
        QCOMPARE(desk_->calls,
                 (Calls{"Inhibit", "UnInhibit 1", "portal Close 1", "portal Inhibit"}));
    }

    // With nobody to ask, the movie plays and stops as ever and nothing is printed.
    void withoutServiceOrBusNothingIsSaid_data() {
        QTest::addColumn<bool>("bus");
        QTest::newRow("no service") << true;
        QTest::newRow("no bus") << false;
    }
    void withoutServiceOrBusNothingIsSaid() {
        QFETCH(bool, bus);
        QVERIFY(desk_->own(false));
        if (!bus)
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        {
            Printed printed;
            Rig rig;
            play(rig);
            QVERIFY(rig.advances());
            rig.player().act({runtime::PlayerAction::TogglePause});
            QTRY_VERIFY_WITH_TIMEOUT(!runtime::PlayerSession::instance()->screenAwake().active(),
                                     kLetGoBound);
            QVERIFY(rig.model().paused());
            QCOMPARE(Printed::lines, QStringList());
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        QVERIFY(desk_->own(true));
        QCOMPARE(desk_->calls, Calls());
    }
};

QTEST_MAIN(TestAwakeBus)
#include "tst_awake_bus.moc"
