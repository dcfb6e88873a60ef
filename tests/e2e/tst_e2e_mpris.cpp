// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the desktop's media controls see it: the real program plays a movie on an X
// screen with a window manager and on a Wayland compositor, with a private session bus; what
// a panel reads and does through the bus (MPRIS) matches what the screen shows, the service
// names the desktop entry the build installs, stays through the full-screen switch and goes
// with the program (or ends it, on the panel's Quit), the keyboard's media keys drive the movie,
// the volume the user chose holds across the switch and a new start, and the speed is the panel's
// rate.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "facts.h"
#include "sessionbus.h"
#include "testmain.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using desk::Desk;
using desk::Platform;

namespace {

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

// The program on the clip on a desk, with a bus (the private one unless told) and a settings
// folder of the test's.
desk::Start OnTheClip(const QString &busEnvironment, const QString &configDir) {
    desk::Start start;
    start.arguments = {beside::Fixture(kClip)};
    start.environment = {busEnvironment, QStringLiteral("XDG_CONFIG_HOME=") + configDir};
    return start;
}

QString ServiceOf(const desk::Program &program) {
    return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(program.Pid());
}

// Whether the centre of the picture (above the control bar in a window, the screen's centre in
// full screen) shows a colour.
bool Shows(Desk &desk, const QString &window, const QColor &colour, bool fullScreen = false) {
    return desk::Near(desk.pixelAt(desk::PictureCentre(desk.clientGeometry(window), fullScreen)),
                      colour);
}

// Whether a part of the screen holds text in the bar's text colour.
bool HoldsText(Desk &desk, const QRect &area) {
    const QImage shot = desk.capture(area);
    int text = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            text += desk::Near(shot.pixelColor(x, y), desk::kBarText, 24);
    return text >= 5;
}

// Whether the bar shows the speed: text where its label lies, and the total time moved left for
// it, where at normal speed the seek bar's groove lies (with no handle there near the start).
bool ShowsSpeed(Desk &desk, const QString &window) {
    const QRect client = desk.clientGeometry(window);
    return HoldsText(desk, desk::TotalTimeBesideTheSpeed(client)) &&
           HoldsText(desk, desk::SpeedLabel(client));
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
    // The last value heard of a property; invalid before any.
    QVariant LastOf(const QString &property) const {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->contains(property))
                return it->value(property);
        return {};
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

    // The program on the clip with the private bus and the test's settings folder.
    desk::Start OnTheClip() const { return ::OnTheClip(bus_.environment(), config_.path()); }
    // Whether the program's service comes onto the bus.
    bool OnTheBus(const desk::Program &program) {
        return QTest::qWaitFor([&] { return bus_.hasName(ServiceOf(program)); },
                               desk::kWindowBound);
    }
    QVariant Player(const desk::Program &program, const char *name) {
        return bus_.property(ServiceOf(program), kPath, kPlayer, QLatin1String(name));
    }
    QVariantMap Metadata(const desk::Program &program) {
        return Player(program, "Metadata").toMap();
    }
    qlonglong Position(const desk::Program &program) {
        return Player(program, "Position").toLongLong();
    }
    QString Status(const desk::Program &program) {
        return Player(program, "PlaybackStatus").toString();
    }
    QDBusMessage Call(const desk::Program &program, const char *method,
                      const QVariantList &args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(ServiceOf(program), kPath, kPlayer,
                                                           QLatin1String(method));
        call.setArguments(args);
        return bus_.connection().call(call);
    }
    bool Set(const desk::Program &program, const char *name, double value) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            ServiceOf(program), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        set << kPlayer << QLatin1String(name) << QVariant::fromValue(QDBusVariant(QVariant(value)));
        return bus_.connection().call(set).type() == QDBusMessage::ReplyMessage;
    }
    bool SetVolume(const desk::Program &program, double volume) {
        return Set(program, "Volume", volume);
    }
    double Rate(const desk::Program &program) { return Player(program, "Rate").toDouble(); }
    // Starts listening to the program's signals; false when the bus would not let us.
    bool Listen(const desk::Program &program) {
        listener_.changes.clear();
        listener_.seeks.clear();
        return bus_.connection().connect(
                   ServiceOf(program), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("PropertiesChanged"), &listener_,
                   SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))) &&
               bus_.connection().connect(ServiceOf(program), kPath, kPlayer,
                                         QStringLiteral("Seeked"), &listener_,
                                         SLOT(onSeeked(qlonglong)));
    }

private slots:
    void initTestCase() {
        QVERIFY2(bus_.ready(), "no private session bus (is dbus-daemon installed?)");
        QVERIFY(config_.isValid());
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void describesTheMovie_data() { desk::PlatformRows(); }
    void describesTheMovie() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));

        const auto root = [&](const char *name) {
            return bus_.property(ServiceOf(program), kPath, kRoot, QLatin1String(name));
        };
        QCOMPARE(root("Identity").toString(), QStringLiteral("Kestrow"));
        // The desktop finds the program's entry by this name: the file the build installs,
        // without its ".desktop".
        QFile entry(QStringLiteral(KESTROW_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
        QVERIFY(entry.readAll().startsWith("[Desktop Entry]"));
        QVERIFY(entry.fileName().endsWith(QLatin1String(".desktop")));
        QCOMPARE(root("DesktopEntry").toString(), QFileInfo(entry).completeBaseName());
        QCOMPARE(root("CanRaise").toBool(), true);
        QCOMPARE(root("CanQuit").toBool(), true);
        QCOMPARE(root("HasTrackList").toBool(), false);
        QCOMPARE(root("SupportedUriSchemes").toStringList(), QStringList{QStringLiteral("file")});
        QCOMPARE(root("SupportedMimeTypes").toStringList(),
                 QStringList{QStringLiteral("video/x-flv")});

        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(Metadata(program).contains(QStringLiteral("mpris:length")),
                                 desk::kWindowBound);
        const QVariantMap metadata = Metadata(program);
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QLatin1String(kClip));
        QCOMPARE(metadata.value(QStringLiteral("xesam:url")).toString(),
                 QUrl::fromLocalFile(beside::Fixture(kClip)).toString(QUrl::FullyEncoded));
        const qlonglong length = metadata.value(QStringLiteral("mpris:length")).toLongLong();
        QCOMPARE_GE(length, kClipUs - 100'000);
        QCOMPARE_LE(length, kClipUs + 100'000);
        QVERIFY(metadata.value(QStringLiteral("mpris:trackid")).canConvert<QDBusObjectPath>());

        QCOMPARE(Player(program, "Rate").toDouble(), 1.0);
        QCOMPARE(Player(program, "MinimumRate").toDouble(), 0.25);
        QCOMPARE(Player(program, "MaximumRate").toDouble(), 4.0);
        QCOMPARE(Player(program, "Volume").toDouble(), 1.0);
        for (const char *name : {"CanPlay", "CanPause", "CanSeek", "CanControl"})
            QVERIFY2(Player(program, name).toBool(), name);
        for (const char *name : {"CanGoNext", "CanGoPrevious"})
            QVERIFY2(!Player(program, name).toBool(), name);

        // The position moves on with the picture, and only the position changes: the panel
        // hears of no other change meanwhile.
        QVERIFY(Listen(program));
        const qlonglong start = Position(program);
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), start + 1'000'000, desk::kPictureBound);
        QVERIFY(Shows(desk, window, Red));
        QCOMPARE(listener_.changes, QList<QVariantMap>());
        QCOMPARE(listener_.seeks, QList<qlonglong>());
        QVERIFY(program.Close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!bus_.hasName(ServiceOf(program)), desk::kAnswerBound);
    }

    void drivesTheMovie_data() { desk::PlatformRows(); }
    void drivesTheMovie() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QVERIFY(Listen(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kWindowBound);

        Call(program, "PlayPause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QCOMPARE(Status(program), QStringLiteral("Paused"));
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.ChangesOf(QStringLiteral("PlaybackStatus")), 1,
                                     desk::kAnswerBound);
        QCOMPARE(listener_.changes.constLast().value(QStringLiteral("PlaybackStatus")),
                 QVariant(QStringLiteral("Paused")));
        Call(program, "PlayPause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);

        // To the blue half by the track's position, back to the red by a relative seek.
        const QVariant track = Metadata(program).value(QStringLiteral("mpris:trackid"));
        const QDBusMessage set =
            Call(program, "SetPosition", {track, QVariant(qlonglong(kBlueFromUs + 5'000'000))});
        QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Blue), desk::kPictureBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(Position(program), kBlueFromUs + 5'000'000,
                                     desk::kAnswerBound);
        // Told where the seek landed (after any Seeked of the start).
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.seeks.value(listener_.seeks.size() - 1),
                                     kBlueFromUs + 5'000'000, desk::kAnswerBound);

        Call(program, "Seek", {QVariant(qlonglong(-15'000'000))});
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), kBlueFromUs, desk::kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(listener_.seeks.constLast(), kBlueFromUs, desk::kAnswerBound);

        // A position beyond the track, or for another track, is not taken.
        const qlonglong before = Position(program);
        Call(program, "SetPosition", {track, QVariant(qlonglong(kClipUs * 2))});
        Call(program, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kestrow/track/999"))),
              QVariant(qlonglong(kBlueFromUs + 5'000'000))});
        // A later call that is taken shows that the ones before it were not.
        Call(program, "Pause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QCOMPARE_LT(Position(program), kBlueFromUs);
        QCOMPARE_GE(Position(program), before);
        QCOMPARE(Status(program), QStringLiteral("Paused"));

        Call(program, "Play");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);

        // Stop goes back to the start and waits there.
        Call(program, "Stop");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Stopped"), desk::kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 200'000, desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        Call(program, "Play");
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);

        // Another file is not opened through the bus.
        const QDBusMessage open =
            Call(program, "OpenUri", {QUrl::fromLocalFile(beside::Fixture("blue.flv")).toString()});
        QCOMPARE(open.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(open.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        QVERIFY(program.Close(window));
    }

    // The full-screen switch replaces the control: the service stays on the bus throughout
    // and describes the new control, which starts the movie again; it goes with the program.
    void followsTheFullScreenSwitch_data() { desk::PlatformRows(); }
    void followsTheFullScreenSwitch() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 2'000'000, desk::kPictureBound);
        const QVariantMap before = Metadata(program);
        QVERIFY(Listen(program));
        QDBusServiceWatcher watcher(ServiceOf(program), bus_.connection(),
                                    QDBusServiceWatcher::WatchForOwnerChange);
        QSignalSpy owners(&watcher, &QDBusServiceWatcher::serviceOwnerChanged);

        desk.click(desk::FullScreenButton(desk.clientGeometry(window)));
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        // The new control plays from the start: the panel hears of the jump and of the new
        // track, the same file.
        QTRY_VERIFY_WITH_TIMEOUT(!listener_.seeks.isEmpty(), desk::kAnswerBound);
        QCOMPARE_LT(listener_.seeks.constFirst(), 2'000'000);
        QTRY_COMPARE_GE_WITH_TIMEOUT(listener_.ChangesOf(QStringLiteral("Metadata")), 1,
                                     desk::kAnswerBound);
        const QVariantMap after = Metadata(program);
        QVERIFY(after.value(QStringLiteral("mpris:trackid")) !=
                before.value(QStringLiteral("mpris:trackid")));
        QCOMPARE(after.value(QStringLiteral("xesam:url")),
                 before.value(QStringLiteral("xesam:url")));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);

        // And what it describes is the control on the screen now.
        Call(program, "Pause");
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark, true), desk::kPictureBound);
        // Left once the window system has settled in full screen: Qt on weston loses the
        // window's frame when full screen is left before the compositor has confirmed it.
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(), desk::kWindowBound);
        desk.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);
        QCOMPARE(owners.size(), 0);

        QVERIFY(program.Close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!bus_.hasName(ServiceOf(program)), desk::kAnswerBound);
    }

    // The movie's speed is the panel's rate: the keys change it and the panel hears of it, the
    // panel sets it and the bar shows it, the full-screen switch keeps it, and a rate of 0
    // pauses.
    void theSpeedIsTheRate_data() { desk::PlatformRows(); }
    void theSpeedIsTheRate() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kWindowBound);
        QVERIFY(Listen(program));
        QVERIFY(!ShowsSpeed(desk, window));
        desk.activate(window);

        for (int step = 0; step < 4; ++step)
            desk.key(QStringLiteral("bracketright"));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 1.5, desk::kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(listener_.LastOf(QStringLiteral("Rate")), QVariant(1.5),
                                  desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsSpeed(desk, window), desk::kPictureBound);
        desk.key(QStringLiteral("bracketleft"));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 1.3, desk::kAnswerBound);
        desk.key(QStringLiteral("BackSpace"));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 1.0, desk::kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(listener_.LastOf(QStringLiteral("Rate")), QVariant(1.0),
                                  desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(!ShowsSpeed(desk, window), desk::kPictureBound);

        // Set by the panel, and held within the range.
        QVERIFY(Set(program, "Rate", 2.0));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 2.0, desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsSpeed(desk, window), desk::kPictureBound);
        QVERIFY(Set(program, "Rate", 10.0));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 4.0, desk::kAnswerBound);
        QVERIFY(Set(program, "Rate", 2.0));
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 2.0, desk::kAnswerBound);

        // The next control plays the movie on at that speed.
        desk.click(desk::FullScreenButton(desk.clientGeometry(window)));
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(
            Metadata(program).value(QStringLiteral("mpris:trackid")),
            QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kestrow/track/2"))),
            desk::kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(Rate(program), 2.0, desk::kAnswerBound);

        QVERIFY(Set(program, "Rate", 0.0));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Paused"), desk::kAnswerBound);
        QCOMPARE(Rate(program), 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark, true), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(), desk::kWindowBound);
        QVERIFY(program.Close(window));
    }

    // The panel's Quit closes the window, which ends the program.
    void quitEndsTheProgram_data() { desk::PlatformRows(); }
    void quitEndsTheProgram() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        QVERIFY(!program.Window().isEmpty());
        QVERIFY(OnTheBus(program));
        const QDBusMessage quit = bus_.connection().call(QDBusMessage::createMethodCall(
            ServiceOf(program), kPath, kRoot, QStringLiteral("Quit")));
        QCOMPARE(quit.type(), QDBusMessage::ReplyMessage);
        QVERIFY(program.Process().waitForFinished(desk::kWindowBound));
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.Process().exitCode(), 0);
    }

    // The media keys on the keyboard, with the window focused.
    void mediaKeysDriveTheMovie_data() { desk::PlatformRows(); }
    void mediaKeysDriveTheMovie() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        desk.activate(window);

        desk.key(QStringLiteral("XF86AudioPause"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QCOMPARE(Status(program), QStringLiteral("Paused"));
        desk.key(QStringLiteral("XF86AudioPlay"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 1'000'000, desk::kPictureBound);

        desk.key(QStringLiteral("XF86AudioStop"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Stopped"), desk::kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 200'000, desk::kAnswerBound);
        // Next and Previous have nowhere to go; the key after them shows they were read.
        desk.key(QStringLiteral("XF86AudioNext"));
        desk.key(QStringLiteral("XF86AudioPrev"));
        desk.key(QStringLiteral("XF86AudioPlay"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kAnswerBound);
        QCOMPARE(Metadata(program).value(QStringLiteral("xesam:title")).toString(),
                 QLatin1String(kClip));
        QCOMPARE_LT(Position(program), kBlueFromUs);
        QVERIFY(program.Close(window));
    }

    // The volume chosen in one control is where the next one starts: after the full-screen
    // switch, and in the next run.
    void volumeIsRemembered_data() { desk::PlatformRows(); }
    void volumeIsRemembered() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const desk::Start start = ::OnTheClip(bus_.environment(), config.path());
        {
            desk::Program program(desk, start);
            const QString window = program.Window();
            QVERIFY(!window.isEmpty());
            QVERIFY(OnTheBus(program));
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 1.0,
                                      desk::kWindowBound);

            // A click a third of the way along the bar's volume slider.
            const QRect client = desk.clientGeometry(window);
            desk.click(desk::VolumeSlider(client, 1.0 / 3));
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 0.34,
                                      desk::kAnswerBound);

            desk.click(desk::FullScreenButton(client));
            QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(
                Metadata(program).value(QStringLiteral("mpris:trackid")),
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kestrow/track/2"))),
                desk::kAnswerBound);
            QCOMPARE(Player(program, "Volume").toDouble(), 0.34);

            // The desktop's change counts as the user's too.
            QVERIFY(SetVolume(program, 0.6));
            QTRY_COMPARE_WITH_TIMEOUT(Player(program, "Volume").toDouble(), 0.6,
                                      desk::kAnswerBound);
            QVERIFY(program.Close(window));
        }
        desk::Program again(desk, start);
        QVERIFY(!again.Window().isEmpty());
        QVERIFY(OnTheBus(again));
        QTRY_COMPARE_WITH_TIMEOUT(Player(again, "Volume").toDouble(), 0.6, desk::kWindowBound);
    }

    // Without a session bus the program plays as ever and says nothing about it.
    void playsWithoutABus_data() { desk::PlatformRows(); }
    void playsWithoutABus() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir nowhere;
        QVERIFY(nowhere.isValid());
        desk::Program program(desk,
                              ::OnTheClip(QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") +
                                              nowhere.path() + QStringLiteral("/no-bus"),
                                          config_.path()));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        desk.activate(window);
        desk.key(QStringLiteral("XF86AudioPause"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QVERIFY(program.Close(window));
        const QByteArray output = program.Output();
        QVERIFY2(!output.contains("bus") && !output.contains("Bus") && !output.contains("D-Bus"),
                 output.constData());
    }

    // Any offset a program on the bus sends is taken, up to the ends of its range: one past
    // the start seeks to the start, one past the end to the end. And a file whose folder's
    // name is not UTF-8 is named by its own bytes in the URL the desktop reads.
    void takesAnyOffsetAndNamesTheFileByItsBytes_data() { desk::PlatformRows(); }
    void takesAnyOffsetAndNamesTheFileByItsBytes() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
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
        desk::Start start = OnTheClip();
        start.arguments = {QLatin1String(kClip)};
        start.workingFolder = scratch.path() + "/link";
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY2(!window.isEmpty(), program.Output().constData());
        QVERIFY(OnTheBus(program));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Status(program), QStringLiteral("Playing"), desk::kWindowBound);
        const QString url = Metadata(program).value(QStringLiteral("xesam:url")).toString();
        QCOMPARE(url,
                 QString::fromLatin1("file://" + (folder + '/' + kClip).toPercentEncoding("/")));

        Call(program, "Seek", {QVariant(std::numeric_limits<qlonglong>::max())});
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), kClipUs - 1'000'000, desk::kAnswerBound);
        Call(program, "Seek", {QVariant(std::numeric_limits<qlonglong>::min())});
        QTRY_COMPARE_LT_WITH_TIMEOUT(Position(program), 1'000'000, desk::kAnswerBound);
        QVERIFY(program.Close(window));
    }

    // The session bus daemon dies while a movie plays: the movie plays on, the keys still
    // drive it, and the program says nothing about it.
    void playsOnWhenTheBusDies_data() { desk::PlatformRows(); }
    void playsOnWhenTheBusDies() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        SessionBus bus;
        QVERIFY(bus.ready());
        desk::Program program(desk, ::OnTheClip(bus.environment(), config_.path()));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(
            QTest::qWaitFor([&] { return bus.hasName(ServiceOf(program)); }, desk::kWindowBound));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        bus.kill();
        // Two seek steps on, the clip turns blue a few seconds later.
        desk.activate(window);
        desk.key(QStringLiteral("Right"));
        desk.key(QStringLiteral("Right"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Blue), desk::kPictureBound);
        desk.key(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QVERIFY(program.Close(window));
        const QByteArray output = program.Output();
        QVERIFY2(!output.contains("bus") && !output.contains("Bus") && !output.contains("D-Bus"),
                 output.constData());
    }
};

KESTROW_TEST_MAIN(TestE2eMpris)
#include "tst_e2e_mpris.moc"
