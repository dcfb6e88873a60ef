// SPDX-License-Identifier: GPL-3.0-or-later
// Frame by frame, as a person meets it on an X screen with a window manager and on a Wayland
// compositor: the real program plays a clip of five frames a second, each a colour of its own
// in turn; "." pauses and shows the next frame, "," the one before, and the screen shows that
// frame while the position (read as the desktop's media controls read it, on a private session
// bus) is its time.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "testmain.h"

#include <cmath>

using desk::Desk;
using desk::Platform;

namespace {

constexpr char kClip[] = "frames.flv";
constexpr qlonglong kFrameUs = 200'000;
// How far a position may lie from its frame's time: the engine's times are exact to the
// microsecond, the clip's to the millisecond.
constexpr qlonglong kOnTheFrameUs = 1'000;

const QColor kFrameColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

qlonglong FrameAt(qlonglong us) {
    return qlonglong(std::llround(double(us) / kFrameUs));
}

// Left of and above the centre, beside the paused picture's play button.
QPoint BesideCentre(const QRect &client) {
    return desk::PictureCentre(client) - QPoint(50, 40);
}

} // namespace

class TestE2eFrames : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;

    desk::Start OnTheClip() const {
        desk::Start start;
        start.arguments = {beside::Fixture(kClip)};
        start.environment = {bus_.environment()};
        return start;
    }
    QString ServiceOf(const desk::Program &program) const {
        return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1").arg(program.Pid());
    }
    QVariant Player(const desk::Program &program, const char *name) const {
        return bus_.property(ServiceOf(program), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.mpris.MediaPlayer2.Player"), QLatin1String(name));
    }
    qlonglong Position(const desk::Program &program) const {
        return Player(program, "Position").toLongLong();
    }
    // Whether the movie rests on a frame: paused, at the frame's time, showing its colour.
    bool RestsOn(Desk &desk, const desk::Program &program, const QString &window,
                 qlonglong frame) const {
        const qlonglong at = Position(program);
        return Player(program, "PlaybackStatus").toString() == u"Paused" &&
               qAbs(at - frame * kFrameUs) <= kOnTheFrameUs &&
               desk::Near(desk.pixelAt(BesideCentre(desk.clientGeometry(window))),
                          kFrameColours[frame % 3]);
    }

private slots:
    void initTestCase() {
        QVERIFY2(bus_.ready(), "no private session bus (is dbus-daemon installed?)");
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void stepsFrameByFrame_data() { desk::PlatformRows(); }
    void stepsFrameByFrame() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnTheClip());
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 2 * kFrameUs, desk::kPictureBound);
        desk.activate(window);

        // Wherever the movie had got to, the first step pauses it on a frame.
        desk.key(QStringLiteral("period"));
        QTRY_COMPARE_WITH_TIMEOUT(Player(program, "PlaybackStatus").toString(),
                                  QStringLiteral("Paused"), desk::kAnswerBound);
        qlonglong frame = 0;
        QTRY_VERIFY_WITH_TIMEOUT(RestsOn(desk, program, window, frame = FrameAt(Position(program))),
                                 desk::kPictureBound);

        for (const char *key : {"period", "period", "comma", "comma", "comma"}) {
            frame += qstrcmp(key, "period") == 0 ? 1 : -1;
            desk.key(QLatin1String(key));
            QTRY_VERIFY2_WITH_TIMEOUT(RestsOn(desk, program, window, frame),
                                      qPrintable(QStringLiteral("%1 to frame %2, at %3 us")
                                                     .arg(QLatin1String(key))
                                                     .arg(frame)
                                                     .arg(Position(program))),
                                      desk::kPictureBound);
        }
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eFrames)
#include "tst_e2e_frames.moc"
