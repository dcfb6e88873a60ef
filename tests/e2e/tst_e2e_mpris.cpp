// The program as the desktop's media controls see it: the real program plays a movie on an X
// screen with a window manager and a private session bus; what a panel reads and does
// through the bus (MPRIS) matches what the screen shows, the service stays through the
// full-screen switch and goes with the program, the keyboard's media keys drive the movie,
// and the volume the user chose holds across the switch and a new start.

#include "beside.h"
#include "facts.h"
#include "running.h"
#include "sessionbus.h"
#include "testmain.h"
#include "xscreen.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStartBound = 20000;  // the program's window and service appear
constexpr int kAnswerBound = 10000; // the program answers a call or a key
constexpr int kScreenBound = 20000; // the screen shows what the program was told to show
constexpr int kBarHeight = 22;

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The clip shows red for its first 15 seconds and blue for its last 15.
constexpr char kClip[] = "red_then_blue.flv";
constexpr qlonglong kClipUs = 30'000'000;
constexpr qlonglong kBlueFromUs = 15'000'000;

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
// The play button over a paused picture: its white triangle covers the picture's centre.
const QColor PausedMark(255, 255, 255);

// The program on the clip, with the private bus and a settings folder of the test's; ended
// by its process id when the test is done.
class Program {
public:
    // The movie is the clip unless named; a relative name is taken from workingDir.
    Program(const SessionBus &bus, const QString &configDir,
            const QString &busEnvironment = QString(), const QString &movie = QString(),
            const QString &workingDir = QString())
        : name_(movie.isEmpty() ? QLatin1String(kClip) : movie.section(u'/', -1)) {
        if (!dir_.isValid())
            qFatal("no temporary folder");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString busVariable = busEnvironment.isEmpty() ? bus.environment() : busEnvironment;
        env.insert(busVariable.section(u'=', 0, 0), busVariable.section(u'=', 1));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
        running_.process.setProcessEnvironment(env);
        running_.process.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingDir.isEmpty())
            running_.process.setWorkingDirectory(workingDir);
        running_.process.start(beside::MakeProgramTree(dir_.path(), beside::RealRuntime()),
                               {movie.isEmpty() ? beside::Fixture(kClip) : movie});
    }
    qint64 Pid() const { return running_.process.processId(); }
    QString Service() const {
        return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(Pid());
    }

    // Its one window, once that is named after the movie; empty if it never is.
    QString Window() {
        QString window;
        const bool named = QTest::qWaitFor(
            [&] {
                const QStringList windows = xscreen::WindowsOf(Pid());
                window = windows.size() == 1 ? windows.constFirst() : QString();
                return !window.isEmpty() && xscreen::WindowName(window) == name_;
            },
            kStartBound);
        return named ? window : QString();
    }

    // Closes the window as a person would and waits for the program to end.
    bool Close(const QString &window) {
        xscreen::Activate(window);
        xscreen::Key(QStringLiteral("alt+F4"));
        return running_.process.waitForFinished(kAnswerBound);
    }
    QByteArray Output() { return running_.process.readAll(); }

private:
    QString name_;
    QTemporaryDir dir_;
    Running running_;
};

// The centre of the picture, above the control bar.
QPoint PictureCentre(const QString &window) {
    const QRect client = xscreen::ClientGeometry(window);
    return client.topLeft() + QPoint(client.width() / 2, (client.height() - kBarHeight) / 2);
}

bool Shows(const QString &window, const QColor &colour) {
    const QPoint at = PictureCentre(window);
    return xscreen::Near(xscreen::GrabPixel(at.x(), at.y()), colour);
}

// What the service signals, as a panel hears it.
class Listener : public QObject {
    Q_OBJECT
public:
    // Each PropertiesChanged of the player interface, and each Seeked position.
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    int ChangesOf(const QString &property) const {
        return int(std::count_if(changes.begin(), changes.end(),
                                 [&](const QVariantMap &c) { return c.contains(property); }));
    }

public slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                             const QStringList &) {
        if (interface == kPlayer)
            changes.append(changed);
    }
    void onSeeked(qlonglong position) { seeks.append(position); }
};

} // namespace

class TestE2eMpris : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;
    QTemporaryDir config_;
    Listener listener_;

    // Whether the program's service comes onto the bus.
    bool OnTheBus(const Program &program) {
        return QTest::qWaitFor([&] { return bus_.hasName(program.Service()); }, kStartBound);
    }
    QVariant Player(const Program &program, const char *name) {
        return bus_.property(program.Service(), kPath, kPlayer, QLatin1String(name));
    }
    QVariantMap Metadata(const Program &program) { return Player(program, "Metadata").toMap(); }
    qlonglong Position(const Program &program) { return Player(program, "Position").toLongLong(); }
    QString Status(const Program &program) { return Player(program, "PlaybackStatus").toString(); }
    QDBusMessage Call(const Program &program, const char *method, const QVariantList &args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(program.Service(), kPath, kPlayer,
                                                           QLatin1String(method));
        call.setArguments(args);
        return bus_.connection().call(call);
    }
    bool SetVolume(const Program &program, double volume) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            program.Service(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        set << kPlayer << QStringLiteral("Volume")
            << QVariant::fromValue(QDBusVariant(QVariant(volume)));
        return bus_.connection().call(set).type() == QDBusMessage::ReplyMessage;
    }
    // Starts listening to the program's signals; false when the bus would not let us.
    bool Listen(const Program &program) {
        listener_.changes.clear();
        listener_.seeks.clear();
        return bus_.connection().connect(
                   program.Service(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("PropertiesChanged"), &listener_,
                   SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))) &&
               bus_.connection().connect(program.Service(), kPath, kPlayer,
                                         QStringLiteral("Seeked"), &listener_,
                                         SLOT(onSeeked(qlonglong)));
    }

private slots:
    void initTestCase() {
        QVERIFY2(bus_.ready(), "no private session bus (is dbus-daemon installed?)");
        QVERIFY(config_.isValid());
    }

    void describesTheMovie() {
        Program program(bus_, config_.path());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));

        const auto root = [&](const char *name) {
            return bus_.property(program.Service(), kPath, kRoot, QLatin1String(name));
        };
        QCOMPARE(root("Identity").toString(), QStringLiteral("Kestrow"));
        QCOMPARE(root("DesktopEntry").toString(), QString::fromUtf8(facts::kDesktopId));
        QCOMPARE(root("CanRaise").toBool(), true);
        QCOMPARE(root("CanQuit").toBool(), false);
        QCOMPARE(root("HasTrackList").toBool(), false);
        QCOMPARE(root("SupportedUriSchemes").toStringList(), QStringList{QStringLiteral("file")});
        QCOMPARE(root("SupportedMimeTypes").toStringList(),
                 QStringList{QStringLiteral("video/x-flv")});

        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kStartBound);
        QTRY_VERIFY_WITH_TIMEOUT(Metadata(program).contains(QStringLiteral("mpris:length")),
                                 kStartBound);
        const QVariantMap metadata = Metadata(program);
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QLatin1String(kClip));
        QCOMPARE(metadata.value(QStringLiteral("xesam:url")).toString(),
                 QUrl::fromLocalFile(beside::Fixture(kClip)).toString(QUrl::FullyEncoded));
        const qlonglong length = metadata.value(QStringLiteral("mpris:length")).toLongLong();
        QCOMPARE_GE(length, kClipUs - 100'000);
        QCOMPARE_LE(length, kClipUs + 100'000);
        QVERIFY(metadata.value(QStringLiteral("mpris:trackid")).canConvert<QDBusObjectPath>());

        QCOMPARE(Player(program, "Rate").toDouble(), 1.0);
        QCOMPARE(Player(program, "Volume").toDouble(), 1.0);
        for (const char *name : {"CanPlay", "CanPause", "CanSeek", "CanControl"})
            QVERIFY2(Player(program, name).toBool(), name);
        for (const char *name : {"CanGoNext", "CanGoPrevious"})
            QVERIFY2(!Player(program, name).toBool(), name);

        // The position moves on with the picture, and only the position changes: the panel
        // hears of no other change meanwhile.
        QVERIFY(Listen(program));
        const qlonglong start = Position(program);
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), start + 1'000'000, kScreenBound);
        QVERIFY(Shows(window, Red));
        QCOMPARE(listener_.changes, QList<QVariantMap>());
        QCOMPARE(listener_.seeks, QList<qlonglong>());
        QVERIFY(program.Close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!bus_.hasName(program.Service()), kAnswerBound);
    }

    void drivesTheMovie() {
        Program program(bus_, config_.path());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QVERIFY(Listen(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kStartBound);

        Call(program, "PlayPause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        QCOMPARE(Status(program), QStringLiteral("Paused"));
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.ChangesOf(QStringLiteral("PlaybackStatus")), 1,
                                     kAnswerBound);
        QCOMPARE(listener_.changes.constLast().value(QStringLiteral("PlaybackStatus")),
                 QVariant(QStringLiteral("Paused")));
        Call(program, "PlayPause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);

        // To the blue half by the track's position, back to the red by a relative seek.
        const QVariant track = Metadata(program).value(QStringLiteral("mpris:trackid"));
        const QDBusMessage set =
            Call(program, "SetPosition", {track, QVariant(qlonglong(kBlueFromUs + 5'000'000))});
        QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Blue), kScreenBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(Position(program), kBlueFromUs + 5'000'000, kAnswerBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.seeks.size(), 1, kAnswerBound);
        QCOMPARE_GE(listener_.seeks.constLast(), kBlueFromUs + 5'000'000);

        Call(program, "Seek", {QVariant(qlonglong(-15'000'000))});
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), kBlueFromUs, kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(listener_.seeks.constLast(), kBlueFromUs, kAnswerBound);

        // A position beyond the track, or for another track, is not taken.
        const qlonglong before = Position(program);
        Call(program, "SetPosition", {track, QVariant(qlonglong(kClipUs * 2))});
        Call(program, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kestrow/track/999"))),
              QVariant(qlonglong(kBlueFromUs + 5'000'000))});
        // A later call that is taken shows that the ones before it were not.
        Call(program, "Pause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        QCOMPARE_LT(Position(program), kBlueFromUs);
        QCOMPARE_GE(Position(program), before);
        QCOMPARE(Status(program), QStringLiteral("Paused"));

        Call(program, "Play");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);

        // Stop goes back to the start and waits there.
        Call(program, "Stop");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Stopped"), kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 200'000, kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        Call(program, "Play");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);

        // Another file is not opened through the bus.
        const QDBusMessage open =
            Call(program, "OpenUri", {QUrl::fromLocalFile(beside::Fixture("blue.flv")).toString()});
        QCOMPARE(open.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(open.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        QVERIFY(program.Close(window));
    }

    // The full-screen switch replaces the control: the service stays on the bus throughout
    // and describes the new control, which starts the movie again; it goes with the program.
    void followsTheFullScreenSwitch() {
        Program program(bus_, config_.path());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 2'000'000, kScreenBound);
        const QVariantMap before = Metadata(program);
        QVERIFY(Listen(program));
        QDBusServiceWatcher watcher(program.Service(), bus_.connection(),
                                    QDBusServiceWatcher::WatchForOwnerChange);
        QSignalSpy owners(&watcher, &QDBusServiceWatcher::serviceOwnerChanged);

        const QPoint button = xscreen::FullScreenButton(xscreen::ClientGeometry(window));
        xscreen::Click(button.x(), button.y());
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::IsFullScreen(window), kAnswerBound);
        // The new control plays from the start: the panel hears of the jump and of the new
        // track, the same file.
        QTRY_VERIFY_WITH_TIMEOUT(!listener_.seeks.isEmpty(), kAnswerBound);
        QCOMPARE_LT(listener_.seeks.constFirst(), 2'000'000);
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.ChangesOf(QStringLiteral("Metadata")), 1,
                                     kAnswerBound);
        const QVariantMap after = Metadata(program);
        QVERIFY(after.value(QStringLiteral("mpris:trackid")) !=
                before.value(QStringLiteral("mpris:trackid")));
        QCOMPARE(after.value(QStringLiteral("xesam:url")),
                 before.value(QStringLiteral("xesam:url")));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);

        // And what it describes is the control on the screen now.
        Call(program, "Pause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        xscreen::Key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!xscreen::IsFullScreen(window), kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);
        QCOMPARE(owners.size(), 0);

        QVERIFY(program.Close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!bus_.hasName(program.Service()), kAnswerBound);
    }

    // The media keys on the keyboard, with the window focused.
    void mediaKeysDriveTheMovie() {
        Program program(bus_, config_.path());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        xscreen::Activate(window);

        xscreen::Key(QStringLiteral("XF86AudioPause"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        QCOMPARE(Status(program), QStringLiteral("Paused"));
        xscreen::Key(QStringLiteral("XF86AudioPlay"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 1'000'000, kScreenBound);

        xscreen::Key(QStringLiteral("XF86AudioStop"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Stopped"), kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 200'000, kAnswerBound);
        // Next and Previous have nowhere to go; the key after them shows they were read.
        xscreen::Key(QStringLiteral("XF86AudioNext"));
        xscreen::Key(QStringLiteral("XF86AudioPrev"));
        xscreen::Key(QStringLiteral("XF86AudioPlay"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kAnswerBound);
        QCOMPARE(Metadata(program).value(QStringLiteral("xesam:title")).toString(),
                 QLatin1String(kClip));
        QCOMPARE_LT(Position(program), kBlueFromUs);
        QVERIFY(program.Close(window));
    }

    // The volume chosen in one control is where the next one starts: after the full-screen
    // switch, and in the next run.
    void volumeIsRemembered() {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        {
            Program program(bus_, config.path());
            const QString window = program.Window();
            QVERIFY(!window.isEmpty());
            QVERIFY(OnTheBus(program));
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 1.0, kStartBound);

            // A click a third of the way along the bar's volume slider (16 pixels wide, 72 to
            // 57 pixels in from the right edge, left of the full-screen button).
            const QRect client = xscreen::ClientGeometry(window);
            xscreen::Click(client.x() + client.width() - 72 + 5, client.bottom() - 10);
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 0.33, kAnswerBound);

            const QPoint button = xscreen::FullScreenButton(client);
            xscreen::Click(button.x(), button.y());
            QTRY_VERIFY_WITH_TIMEOUT(xscreen::IsFullScreen(window), kAnswerBound);
            QTRY_COMPARE_WITH_TIMEOUT(
                Metadata(program).value(QStringLiteral("mpris:trackid")),
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kestrow/track/2"))),
                kAnswerBound);
            QCOMPARE(Player(program, "Volume").toDouble(), 0.33);

            // The desktop's change counts as the user's too.
            QVERIFY(SetVolume(program, 0.6));
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 0.6, kAnswerBound);
            QVERIFY(program.Close(window));
        }
        Program again(bus_, config.path());
        QVERIFY(!again.Window().isEmpty());
        QVERIFY(OnTheBus(again));
        QTRY_COMPARE_WITH_TIMEOUT(Player(again, "Volume").toDouble(), 0.6, kStartBound);
    }

    // Any offset a program on the bus sends is taken, up to the ends of its range: one past
    // the start seeks to the start, one past the end to the end. And a file whose folder's
    // name is not UTF-8 is named by its own bytes in the URL the desktop reads.
    void takesAnyOffsetAndNamesTheFileByItsBytes() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QByteArray folder = QFile::encodeName(scratch.path()) + "/caf\xe9";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QVERIFY(QFile::copy(beside::Fixture(kClip), scratch.path() + "/copy"));
        QCOMPARE(::rename(QFile::encodeName(scratch.path() + "/copy").constData(),
                          (folder + '/' + kClip).constData()),
                 0);
        // The test reaches the folder through a link with a plain name; the program, started
        // in it, finds it by its own name.
        const QByteArray link = QFile::encodeName(scratch.path()) + "/link";
        QCOMPARE(::symlink("caf\xe9", link.constData()), 0);
        // Qt's file names are text, so the folder goes by its bytes too.
        const auto cleanup = qScopeGuard([&] {
            ::unlink((folder + '/' + kClip).constData());
            ::rmdir(folder.constData());
        });
        Program program(bus_, config_.path(), QString(), QLatin1String(kClip),
                        scratch.path() + "/link");
        const QString window = program.Window();
        QVERIFY2(!window.isEmpty(), program.Output().constData());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), kStartBound);
        const QString url = Metadata(program).value(QStringLiteral("xesam:url")).toString();
        QCOMPARE(url,
                 QString::fromLatin1("file://" + (folder + '/' + kClip).toPercentEncoding("/")));

        Call(program, "Seek", {QVariant(std::numeric_limits<qlonglong>::max())});
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), kClipUs - 1'000'000, kAnswerBound);
        Call(program, "Seek", {QVariant(std::numeric_limits<qlonglong>::min())});
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 1'000'000, kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red) || Shows(window, PausedMark), kScreenBound);
        QVERIFY(program.Close(window));
    }

    // Without a session bus the program plays as ever and says nothing about it.
    void playsWithoutABus() {
        QTemporaryDir nowhere;
        QVERIFY(nowhere.isValid());
        Program program(bus_, config_.path(),
                        QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + nowhere.path() +
                            QStringLiteral("/no-bus"));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        xscreen::Activate(window);
        xscreen::Key(QStringLiteral("XF86AudioPause"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        QVERIFY(program.Close(window));
        const QByteArray output = program.Output();
        QVERIFY2(!output.contains("bus") && !output.contains("Bus") && !output.contains("D-Bus"),
                 output.constData());
    }

    // The session bus daemon dies while a movie plays: the movie plays on, the keys still
    // drive it, and the program says nothing about it. Last: it ends the test's bus.
    void playsOnWhenTheBusDies() {
        Program program(bus_, config_.path());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Red), kScreenBound);
        bus_.kill();
        // Two seek steps on, the clip turns blue a few seconds later.
        xscreen::Activate(window);
        xscreen::Key(QStringLiteral("Right"));
        xscreen::Key(QStringLiteral("Right"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, Blue), kScreenBound);
        xscreen::Key(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(window, PausedMark), kScreenBound);
        QVERIFY(program.Close(window));
        const QByteArray output = program.Output();
        QVERIFY2(!output.contains("bus") && !output.contains("Bus") && !output.contains("D-Bus"),
                 output.constData());
    }
};

KESTROW_TEST_MAIN(TestE2eMpris)
#include "tst_e2e_mpris.moc"
