// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are not what they say or were, as a person meets them on an X screen with a window
// manager and on a Wayland compositor, with the position and length read as the desktop's media
// controls read them (on a private session bus): an interrupted download, whose data ends a
// third of the way into the 30 seconds its header states, ends where its data does, with that
// as its length and a notice over the picture that says it is incomplete; and a file removed
// while it plays, or another put in its place under its name, plays on after the full-screen
// switch, which opens the movie again, as the file first opened.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "testmain.h"
#include "told.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using desk::Desk;
using desk::Platform;

namespace {

const QColor Red(255, 0, 0);

// Where the incomplete clip's data ends, about ten seconds in, and what its header states.
constexpr qlonglong kStatedUs = 30'000'000;
constexpr qlonglong kDataEndsAboutUs = 10'000'000;
constexpr qlonglong kAboutUs = 1'000'000;

// Near the top of the picture, in its middle, where a notice lies over it.
QPoint UnderTheNotice(const QRect &client) {
    return QPoint(desk::PictureCentre(client).x(), client.top() + 12);
}

// Below the centre, beside the paused picture's play button and away from a notice.
QPoint BelowTheCentre(const QRect &client) {
    return desk::PictureCentre(client) + QPoint(-50, 40);
}

} // namespace

class TestE2eFiles : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;

    desk::Start OnThe(const QString &clip) const {
        desk::Start start;
        start.arguments = {clip};
        start.environment = {bus_.environment()};
        return start;
    }
    qlonglong Position(const desk::Program &program) const {
        return mpris::PositionTold(bus_, program.Pid());
    }
    qlonglong Length(const desk::Program &program) const {
        return mpris::LengthTold(bus_, program.Pid());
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

    void anIncompleteFileEndsWhereItsDataDoes_data() { desk::PlatformRows(); }
    void anIncompleteFileEndsWhereItsDataDoes() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, OnThe(beside::Fixture("incomplete.flv")));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(Length(program), kStatedUs - kAboutUs, desk::kPictureBound);
        const QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(UnderTheNotice(client)), Red),
                                 desk::kPictureBound);

        // Five seconds on, five before the data ends.
        desk.activate(window);
        desk.key(QStringLiteral("Right"));
        QTRY_COMPARE_WITH_TIMEOUT(mpris::StatusTold(bus_, program.Pid()), QStringLiteral("Paused"),
                                  desk::kPictureBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(Length(program) - kDataEndsAboutUs), kAboutUs,
                                     desk::kAnswerBound);
        QCOMPARE(Position(program), Length(program));
        // The last picture stays, with the notice over it, which goes after a while.
        QTRY_VERIFY_WITH_TIMEOUT(!desk::Near(desk.pixelAt(UnderTheNotice(client)), Red),
                                 desk::kPictureBound);
        QVERIFY(desk::Near(desk.pixelAt(BelowTheCentre(client)), Red));
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(UnderTheNotice(client)), Red),
                                 desk::kPictureBound);
        QCOMPARE(Position(program), Length(program));
        QVERIFY(program.Close(window));
    }

    void aFileRemovedOrReplacedPlaysOnAfterTheSwitch_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<bool>("replaced");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "removed") << false;
            desk::Row(platform, "another file in its place") << true;
        }
    }
    void aFileRemovedOrReplacedPlaysOnAfterTheSwitch() {
        QFETCH(Platform, platform);
        QFETCH(bool, replaced);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Red for its first 15 seconds; the other file is blue throughout.
        const QString clip = dir.filePath(QStringLiteral("clip.flv"));
        QVERIFY(QFile::copy(beside::Fixture("red_then_blue.flv"), clip));
        desk::Program program(desk, OnThe(clip));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), 2'000'000, desk::kPictureBound);
        if (replaced) {
            const QString other = dir.filePath(QStringLiteral("other.flv"));
            QVERIFY(QFile::copy(beside::Fixture("blue.flv"), other));
            QCOMPARE(std::rename(QFile::encodeName(other).constData(),
                                 QFile::encodeName(clip).constData()),
                     0);
        } else {
            QVERIFY(QFile::remove(clip));
        }

        desk.click(desk::FullScreenButton(desk.clientGeometry(window)));
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        // From its start again, and on: the first file's red, with no message over it.
        QTRY_VERIFY_WITH_TIMEOUT(Position(program) < 2'000'000 && Position(program) > 0,
                                 desk::kPictureBound);
        const qlonglong from = Position(program);
        QTRY_COMPARE_GT_WITH_TIMEOUT(Position(program), from + 500'000, desk::kPictureBound);
        const QRect screen = desk.clientGeometry(window);
        QVERIFY(desk::Near(desk.pixelAt(desk::PictureCentre(screen, true)), Red));
        QCOMPARE(mpris::StatusTold(bus_, program.Pid()), QStringLiteral("Playing"));
        QCOMPARE_GT(Length(program), kStatedUs - kAboutUs);
        // Left once the window system has settled in full screen (Qt on weston loses the
        // window's frame when full screen is left before the compositor has confirmed it).
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(), desk::kWindowBound);
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eFiles)
#include "tst_e2e_files.moc"
