// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a screen reader meets it: the real program plays a movie on an X screen with
// a window manager and on a Wayland compositor, on a private session bus with the desktop's
// accessibility bus (AT-SPI) on it. Read through that bus with the AT-SPI client library, the
// player lists each part of its control bar with its role, name, live value and states, and
// the actions a screen reader offers do what the mouse does: a press on play/pause pauses the
// movie on the screen, a value set on the volume slider is the movie's volume, a press on
// mute mutes it. At a narrow width the parts the bar has no room for say they are not
// showing, and with no sound the sound's parts say they are unavailable.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "readersession.h"
#include "testmain.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cmath>
#include <memory>

using desk::Desk;
using desk::Platform;

namespace {

// Red, with a tone, for 30 seconds.
constexpr char kClip[] = "red_tone.flv";
constexpr double kClipSeconds = 30;

const QColor Red(255, 0, 0);
// The play button over a paused picture: its white triangle covers the picture's centre.
const QColor PausedMark(255, 255, 255);

const QString kPushButton = QStringLiteral("push button");
const QString kToggleButton = QStringLiteral("toggle button");
const QString kSlider = QStringLiteral("slider");
const QString kLabel = QStringLiteral("label");
const QString kFiller = QStringLiteral("filler");
const QString kPress = QStringLiteral("press");

// The control bar's parts, in the order a screen reader walks them.
enum Part { PlayPause, Elapsed, Position, Total, FullScreen, Mute, Volume, Speed, kParts };

// The client area narrow enough that the bar has no room for the volume slider and the total
// time, and wide enough for play/pause, the elapsed time and the position.
constexpr int kNarrowWidth = 180;

QString RoleOf(const QJsonObject &node) {
    return node.value(QLatin1String("role")).toString();
}
QString NameOf(const QJsonObject &node) {
    return node.value(QLatin1String("name")).toString();
}
QString PathOf(const QJsonObject &node) {
    return node.value(QLatin1String("path")).toString();
}

// Whether any object at or under node is named name.
bool AnyNamed(const QJsonObject &node, const QString &name) {
    if (NameOf(node) == name)
        return true;
    const QList<QJsonObject> children = accessible::Children(node);
    return std::any_of(children.begin(), children.end(),
                       [&](const QJsonObject &child) { return AnyNamed(child, name); });
}

QString Describe(const QList<QJsonObject> &parts) {
    QStringList lines;
    for (const QJsonObject &part : parts)
        lines.append(RoleOf(part) + QStringLiteral(" '") + NameOf(part) + u'\'');
    return lines.join(QLatin1String(", "));
}

bool Shows(Desk &desk, const QString &window, const QColor &colour) {
    return desk::Near(desk.pixelAt(desk::PictureCentre(desk.clientGeometry(window))), colour);
}

// The program started on a desk, and its window once that shows (empty if it never does).
struct Scene {
    Scene(Desk &on, const desk::Start &start)
        : desk(on)
        , program(on, start)
        , window(program.Window()) {}
    Desk &desk;
    desk::Program program;
    QString window;
};

} // namespace

class TestE2eAccessible : public QObject {
    Q_OBJECT

private:
    ReaderSession session_;
    const AccessibilityBus *a11y_ = nullptr;

    // The program on the clip, on the private buses, with the test's settings folder and sound
    // server; further variables as told.
    desk::Start OnTheClip(const QStringList &environment = {}) const {
        desk::Start start;
        start.arguments = {beside::Fixture(kClip)};
        start.environment = session_.environment() + environment;
        return start;
    }

    // The player control's object as the bus shows it now; its children are the bar's parts.
    QJsonObject Player(qint64 pid) const {
        return accessible::Find(a11y_->tree(pid), kFiller, QStringLiteral("Kestrow Player"));
    }
    // The bar's parts, in order; a message over the video area may follow them.
    QList<QJsonObject> Parts(qint64 pid) const {
        return accessible::Children(Player(pid)).mid(0, kParts);
    }
    // One part now; empty when the bar does not have it.
    QJsonObject PartOf(qint64 pid, Part part) const { return Parts(pid).value(part); }
    // Waits until the player lists all of its parts on the bus.
    bool Listed(qint64 pid) const {
        return QTest::qWaitFor([&] { return Parts(pid).size() == kParts; }, desk::kWindowBound);
    }

    // Whether the program's window shows and its bar's parts are listed on the bus.
    bool Ready(const Scene &scene) const {
        return !scene.window.isEmpty() && Listed(scene.program.Pid());
    }

    QVariant Mpris(const desk::Program &program, const char *name) const {
        return session_.bus().property(
            QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(program.Pid()),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QLatin1String(name));
    }

private slots:
    void initTestCase() {
        const QString problem = session_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        a11y_ = &session_.a11y();
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    // Every part with its role, name and value while the movie plays; the values move on with
    // the movie; the window's hidden focus target is nowhere.
    void listsEveryPartWhilePlaying_data() { desk::PlatformRows(); }
    void listsEveryPartWhilePlaying() {
        QFETCH(Platform, platform);
        Scene scene(Desk::Of(platform), OnTheClip());
        auto &[desk, program, window] = scene;
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QTRY_VERIFY2_WITH_TIMEOUT(!a11y_->tree(program.Pid()).isEmpty(), qPrintable(a11y_->state()),
                                  desk::kWindowBound);

        const QJsonObject tree = a11y_->tree(program.Pid());
        const QString listing = a11y_->text(program.Pid());
        QVERIFY2(!accessible::Find(tree, kFiller, QLatin1String(kClip)).isEmpty(),
                 qPrintable(listing));
        QVERIFY2(!AnyNamed(tree, QStringLiteral("Button1")), qPrintable(listing));
        QVERIFY2(Listed(program.Pid()), qPrintable(a11y_->text(program.Pid())));
        // Once the length is known, the position's maximum.
        QTRY_COMPARE_GT_WITH_TIMEOUT(PartOf(program.Pid(), Position)
                                         .value(QLatin1String("value"))
                                         .toObject()
                                         .value(QLatin1String("maximum"))
                                         .toDouble(),
                                     kClipSeconds - 0.5, desk::kAnswerBound);

        const QJsonObject player = Player(program.Pid());
        QCOMPARE(player.value(QLatin1String("description")).toString(), QLatin1String(kClip));
        const QList<QJsonObject> parts = accessible::Children(player);
        QStringList roles;
        for (const QJsonObject &part : parts)
            roles.append(RoleOf(part));
        // Mute is a button that stays pressed while the sound is off: a toggle button where
        // the toolkit's bridge names one so, and a push button with the checked state where
        // it names every button a push button (Qt 6.4's does).
        if (roles.value(Mute) == kPushButton)
            roles[Mute] = kToggleButton;
        QCOMPARE(roles, (QStringList{kPushButton, kLabel, kSlider, kLabel, kPushButton,
                                     kToggleButton, kSlider, kSlider}));
        QCOMPARE(NameOf(parts[PlayPause]), QStringLiteral("Pause"));
        const QRegularExpression time(QStringLiteral("^\\d+:\\d\\d$"));
        QVERIFY2(time.match(NameOf(parts[Elapsed])).hasMatch(), qPrintable(Describe(parts)));
        QCOMPARE(NameOf(parts[Position]), QStringLiteral("Position"));
        QCOMPARE(NameOf(parts[Total]), QStringLiteral("0:30"));
        QCOMPARE(NameOf(parts[FullScreen]), QStringLiteral("Full screen"));
        QCOMPARE(NameOf(parts[Mute]), QStringLiteral("Mute"));
        QCOMPARE(NameOf(parts[Volume]), QStringLiteral("Volume"));
        QCOMPARE(NameOf(parts[Speed]), QStringLiteral("Speed"));

        for (const QJsonObject &part : parts) {
            const QString what = RoleOf(part) + u' ' + NameOf(part);
            // The speed is on the bar only while it is not the movie's own.
            QVERIFY2(accessible::HasState(part, "showing") != (&part == &parts[Speed]),
                     qPrintable(what));
            QVERIFY2(accessible::HasState(part, "enabled"), qPrintable(what));
            if (RoleOf(part).endsWith(QLatin1String("button")))
                QVERIFY2(accessible::HasAction(part, kPress), qPrintable(what));
        }
        QVERIFY(!accessible::HasState(parts[Mute], "checked"));

        const QJsonObject position = parts[Position].value(QLatin1String("value")).toObject();
        QCOMPARE(position.value(QLatin1String("minimum")).toDouble(), 0.0);
        QCOMPARE_LT(position.value(QLatin1String("maximum")).toDouble(), kClipSeconds + 0.5);
        QCOMPARE_GE(accessible::Value(parts[Position]), 0.0);
        const QJsonObject volume = parts[Volume].value(QLatin1String("value")).toObject();
        QCOMPARE(volume.value(QLatin1String("minimum")).toDouble(), 0.0);
        QCOMPARE(volume.value(QLatin1String("maximum")).toDouble(), 100.0);
        QCOMPARE(accessible::Value(parts[Volume]), 100.0);

        // Live: the position and the elapsed time move on as the movie plays.
        const double start = accessible::Value(parts[Position]);
        QTRY_COMPARE_GT_WITH_TIMEOUT(accessible::Value(PartOf(program.Pid(), Position)),
                                     start + 1.5, desk::kPictureBound);
        QTRY_COMPARE_NE_WITH_TIMEOUT(NameOf(PartOf(program.Pid(), Elapsed)), NameOf(parts[Elapsed]),
                                     desk::kAnswerBound);

        // The speed set through the bus: the movie plays at it, and the bar shows it.
        QVERIFY(a11y_->setValue(program.Pid(), PathOf(parts[Speed]), 1.5));
        QTRY_VERIFY_WITH_TIMEOUT(accessible::HasState(PartOf(program.Pid(), Speed), "showing"),
                                 desk::kAnswerBound);
        QCOMPARE(accessible::Value(PartOf(program.Pid(), Speed)), 1.5);
        QTRY_COMPARE_WITH_TIMEOUT(Mpris(program, "Rate").toDouble(), 1.5, desk::kAnswerBound);
        QVERIFY(program.Close(window));
    }

    // A press on play/pause through the bus pauses the movie, as the screen shows, and names
    // the button for what it would do now; a second press plays on.
    void pressOnPlayPausePauses_data() { desk::PlatformRows(); }
    void pressOnPlayPausePauses() {
        QFETCH(Platform, platform);
        Scene scene(Desk::Of(platform), OnTheClip());
        auto &[desk, program, window] = scene;
        QVERIFY2(Ready(scene), qPrintable(a11y_->state()));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        const QString button = PathOf(PartOf(program.Pid(), PlayPause));
        QCOMPARE(NameOf(PartOf(program.Pid(), PlayPause)), QStringLiteral("Pause"));

        QVERIFY(a11y_->act(program.Pid(), button, kPress));
        QTRY_COMPARE_WITH_TIMEOUT(NameOf(PartOf(program.Pid(), PlayPause)), QStringLiteral("Play"),
                                  desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, PausedMark), desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(Mpris(program, "PlaybackStatus").toString(),
                                  QStringLiteral("Paused"), desk::kAnswerBound);

        QVERIFY(a11y_->act(program.Pid(), button, kPress));
        QTRY_COMPARE_WITH_TIMEOUT(NameOf(PartOf(program.Pid(), PlayPause)), QStringLiteral("Pause"),
                                  desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(desk, window, Red), desk::kPictureBound);
        QVERIFY(program.Close(window));
    }

    // The volume set through the bus is the movie's volume, as the slider reads it back and as
    // the desktop's media controls see it; a press on mute mutes and a second unmutes.
    void setsTheSound_data() { desk::PlatformRows(); }
    void setsTheSound() {
        QFETCH(Platform, platform);
        Scene scene(Desk::Of(platform), OnTheClip());
        auto &[desk, program, window] = scene;
        QVERIFY2(Ready(scene), qPrintable(a11y_->state()));
        QTRY_VERIFY_WITH_TIMEOUT(accessible::HasState(PartOf(program.Pid(), Volume), "enabled"),
                                 desk::kAnswerBound);

        QVERIFY(a11y_->setValue(program.Pid(), PathOf(PartOf(program.Pid(), Volume)), 40));
        QTRY_COMPARE_WITH_TIMEOUT(accessible::Value(PartOf(program.Pid(), Volume)), 40.0,
                                  desk::kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(Mpris(program, "Volume").toDouble(), 0.4, desk::kAnswerBound);

        const QString mute = PathOf(PartOf(program.Pid(), Mute));
        QVERIFY(a11y_->act(program.Pid(), mute, kPress));
        QTRY_VERIFY_WITH_TIMEOUT(accessible::HasState(PartOf(program.Pid(), Mute), "checked"),
                                 desk::kAnswerBound);
        QVERIFY(a11y_->act(program.Pid(), mute, kPress));
        QTRY_VERIFY_WITH_TIMEOUT(!accessible::HasState(PartOf(program.Pid(), Mute), "checked"),
                                 desk::kAnswerBound);
        // Unmuted, the volume is the one set.
        QCOMPARE(accessible::Value(PartOf(program.Pid(), Volume)), 40.0);
        QVERIFY(program.Close(window));
    }

    // In a narrow window the parts the bar has no room for stay listed but are not showing;
    // they show again once the window is wide.
    void narrowWindowHidesParts_data() { desk::PlatformRows(); }
    void narrowWindowHidesParts() {
        QFETCH(Platform, platform);
        Scene scene(Desk::Of(platform), OnTheClip());
        auto &[desk, program, window] = scene;
        QVERIFY2(Ready(scene), qPrintable(a11y_->state()));
        const QSize wide = desk.clientGeometry(window).size();

        const QSize narrow(kNarrowWidth, wide.height());
        desk.resize(window, narrow);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window).size(), narrow, desk::kWindowBound);
        QTRY_VERIFY2_WITH_TIMEOUT(!accessible::HasState(PartOf(program.Pid(), Volume), "showing"),
                                  qPrintable(a11y_->text(program.Pid())), desk::kAnswerBound);
        QList<QJsonObject> parts = Parts(program.Pid());
        QCOMPARE(parts.size(), int(kParts));
        for (Part hidden : {Total, Volume})
            QVERIFY2(!accessible::HasState(parts[hidden], "showing"), qPrintable(Describe(parts)));
        for (Part shown : {PlayPause, Elapsed, Position, FullScreen, Mute})
            QVERIFY2(accessible::HasState(parts[shown], "showing"), qPrintable(Describe(parts)));

        desk.resize(window, wide);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window).size(), wide, desk::kWindowBound);
        QTRY_VERIFY2_WITH_TIMEOUT(accessible::HasState(PartOf(program.Pid(), Volume), "showing"),
                                  qPrintable(a11y_->text(program.Pid())), desk::kAnswerBound);
        QVERIFY(accessible::HasState(PartOf(program.Pid(), Total), "showing"));
        QVERIFY(program.Close(window));
    }

    // With no sound device the sound's parts (mute, volume) are unavailable; the others are
    // not.
    void noSoundMakesItsPartsUnavailable_data() { desk::PlatformRows(); }
    void noSoundMakesItsPartsUnavailable() {
        QFETCH(Platform, platform);
        // ALSA knows no device, and no sound server answers.
        QTemporaryFile noDevices;
        QVERIFY(noDevices.open());
        Scene scene(Desk::Of(platform),
                    OnTheClip({QStringLiteral("ALSA_CONFIG_PATH=") + noDevices.fileName(),
                               QStringLiteral("PULSE_SERVER=unix:/nonexistent/native"),
                               QStringLiteral("PIPEWIRE_REMOTE=/nonexistent")}));
        auto &[desk, program, window] = scene;
        QVERIFY2(Ready(scene), qPrintable(a11y_->state()));
        QTRY_VERIFY2_WITH_TIMEOUT(!accessible::HasState(PartOf(program.Pid(), Volume), "enabled"),
                                  qPrintable(a11y_->text(program.Pid())), desk::kAnswerBound);
        const QList<QJsonObject> parts = Parts(program.Pid());
        for (Part silent : {Mute, Volume}) {
            QVERIFY2(!accessible::HasState(parts[silent], "enabled"), qPrintable(Describe(parts)));
            QVERIFY2(!accessible::HasState(parts[silent], "sensitive"),
                     qPrintable(Describe(parts)));
        }
        for (Part other : {PlayPause, Position, FullScreen})
            QVERIFY2(accessible::HasState(parts[other], "enabled"), qPrintable(Describe(parts)));
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eAccessible)
#include "tst_e2e_accessible.moc"
