// SPDX-License-Identifier: GPL-3.0-or-later
// Frame by frame and stills, as a person meets them on an X screen with a window manager and on
// a Wayland compositor: the real program plays a clip of five frames a second, each a colour of
// its own in turn; "." pauses and shows the next frame, "," the one before, and the screen shows
// that frame while the position (read as the desktop's media controls read it, on a private
// session bus) is its time. "S" saves the frame shown into the Pictures folder the desktop names
// (XDG_PICTURES_DIR), as a PNG file at the video's own size and in that frame's colour, named
// after the clip and the frame's time, while a notice over the picture says where; where the
// folder cannot be made, the notice shows and no file is made.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "picturesfolder.h"
#include "sessionbus.h"
#include "testmain.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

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

// Left of and below the centre, beside the paused picture's play button and away from a notice
// at the top.
QPoint BesideCentre(const QRect &client) {
    return desk::PictureCentre(client) + QPoint(-50, 40);
}

// Near the top of the picture, in its middle, where a notice lies over it.
QPoint UnderTheNotice(const QRect &client) {
    return QPoint(desk::PictureCentre(client).x(), client.top() + 12);
}

// The clip's frames are 160 by 120.
constexpr QSize kFrameSize(160, 120);

} // namespace

class TestE2eFrames : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;

    desk::Start OnTheClip(const QString &configHome = QString()) const {
        desk::Start start;
        start.arguments = {beside::Fixture(kClip)};
        start.environment = {bus_.environment()};
        if (!configHome.isEmpty())
            start.environment << QStringLiteral("XDG_CONFIG_HOME=") + configHome;
        return start;
    }
    qlonglong Position(const desk::Program &program) const {
        return mpris::PositionTold(bus_, program.Pid());
    }
    // Pauses the movie with Space; the frame it rests on, or -1 when it does not come to rest.
    qlonglong PauseOnAFrame(Desk &desk, const desk::Program &program, const QString &window) {
        desk.activate(window);
        desk.key(QStringLiteral("space"));
        qlonglong frame = -1;
        return QTest::qWaitFor(
                   [&] {
                       return RestsOn(desk, program, window, frame = FrameAt(Position(program)));
                   },
                   desk::kPictureBound)
                   ? frame
                   : -1;
    }
    // Whether the movie rests on a frame: paused, at the frame's time, showing its colour.
    bool RestsOn(Desk &desk, const desk::Program &program, const QString &window,
                 qlonglong frame) const {
        const qlonglong at = Position(program);
        return mpris::StatusTold(bus_, program.Pid()) == u"Paused" &&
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

        qlonglong frame = PauseOnAFrame(desk, program, window);
        QCOMPARE_GT(frame, 0);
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

        // While it plays, a step pauses it first, and it comes to rest on a frame. (It may be
        // seen at rest twice, on the frame it paused on and on the next: waited for until it is
        // first, not checked again.)
        desk.key(QStringLiteral("space"));
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), (frame + 2) * kFrameUs,
                                     desk::kPictureBound);
        desk.key(QStringLiteral("period"));
        QVERIFY(QTest::qWaitFor(
            [&] { return RestsOn(desk, program, window, FrameAt(Position(program))); },
            desk::kPictureBound));
        QVERIFY(program.Close(window));
    }

    void savesThePictureShown_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<bool>("writable");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "into the Pictures folder") << true;
            desk::Row(platform, "a Pictures folder that cannot be made") << false;
        }
    }
    void savesThePictureShown() {
        QFETCH(Platform, platform);
        QFETCH(bool, writable);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QFile place(home.filePath(QStringLiteral("a file")));
        QVERIFY(place.open(QIODevice::WriteOnly));
        const QString pictures = writable ? home.filePath(QStringLiteral("Pictures"))
                                          : place.fileName() + QStringLiteral("/Pictures");
        const QString config = home.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        QVERIFY(NamePicturesFolder(config, pictures));

        desk::Program program(desk, OnTheClip(config));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 2 * kFrameUs, desk::kPictureBound);
        const qlonglong frame = PauseOnAFrame(desk, program, window);
        QCOMPARE_GT(frame, 0);
        const QColor colour = kFrameColours[frame % 3];
        const QRect client = desk.clientGeometry(window);
        QVERIFY(desk::Near(desk.pixelAt(UnderTheNotice(client)), colour));

        desk.key(QStringLiteral("s"));
        // The notice lies dark over the top of the picture, and goes after a while.
        QTRY_VERIFY_WITH_TIMEOUT(!desk::Near(desk.pixelAt(UnderTheNotice(client)), colour),
                                 desk::kPictureBound);
        QVERIFY(RestsOn(desk, program, window, frame));
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(UnderTheNotice(client)), colour),
                                 desk::kPictureBound);
        if (!writable) {
            QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     (QStringList{"a file", "config"}));
            QVERIFY(program.Close(window));
            return;
        }
        const QStringList files = QDir(pictures).entryList(QDir::Files);
        const qlonglong ms = frame * kFrameUs / 1000;
        QCOMPARE(files, QStringList{QStringLiteral("frames 0-00-%1.%2.png")
                                        .arg(ms / 1000, 2, 10, QLatin1Char('0'))
                                        .arg(ms % 1000, 3, 10, QLatin1Char('0'))});
        const QImage still(QDir(pictures).filePath(files.first()), "PNG");
        QCOMPARE(still.size(), kFrameSize);
        for (const QPoint at : {QPoint(0, 0), QPoint(80, 60), QPoint(159, 119)})
            QVERIFY2(desk::Near(still.pixelColor(at), colour),
                     qPrintable(still.pixelColor(at).name()));
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eFrames)
#include "tst_e2e_frames.moc"
