// SPDX-License-Identifier: GPL-3.0-or-later
// The look ahead as a person meets it, on an X screen with a window manager and on a Wayland
// compositor, in the window and in full screen: the real program plays a movie that is red for
// its first half and blue for its second; the pointer resting on the seek bar over either half
// shows a small picture of that colour above it, where the video area is black otherwise, and
// the picture follows the pointer from one half to the other.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

using desk::Desk;
using desk::Platform;

namespace {

// Red for 10 s, then blue for 10 s; three times as wide as high, so that the video area is
// black above the bar, where the look ahead shows.
constexpr char kClip[] = "halves_wide.flv";
constexpr double kShape = 3;

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
// Right of the picture's middle, past its edge (it is 160 pixels wide).
constexpr int kBeside = 100;

} // namespace

class TestE2eLookAhead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void showsTheMomentAboveThePointer_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<bool>("fullScreen");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "in the window") << false;
            desk::Row(platform, "in full screen") << true;
        }
    }
    void showsTheMomentAboveThePointer() {
        QFETCH(Platform, platform);
        QFETCH(bool, fullScreen);
        Desk &desk = Desk::Of(platform);
        desk::Program program(desk, beside::Fixture(kClip));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(desk::PictureCentre(client)), Red),
                                 desk::kPictureBound);
        if (fullScreen) {
            desk.click(desk::FullScreenButton(client));
            QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window), desk.screen(),
                                      desk::kWindowBound);
            client = desk.clientGeometry(window);
            QTRY_VERIFY_WITH_TIMEOUT(
                desk::Near(desk.pixelAt(desk::PictureCentre(client, true)), Red),
                desk::kPictureBound);
        }

        // Looked at with the pointer moved a pixel on each time, so that in full screen it never
        // rests long enough to take the floating bar, and the picture with it, away.
        int step = 0;
        const auto restOn = [&](double fraction, const QColor &colour) {
            const QPoint pointer = desk::SeekBarAt(client, fraction) + QPoint(step++ % 2, 0);
            desk.movePointer(pointer);
            const QPoint centre = desk::LookAheadCentre(client, pointer, kShape);
            // Beside the picture, the black below the movie.
            const QPoint beside = centre + QPoint(kBeside, 0);
            return desk::Near(desk.pixelAt(centre), colour) &&
                   desk::Near(desk.pixelAt(beside), Black);
        };
        QTRY_VERIFY_WITH_TIMEOUT(restOn(0.75, Blue), desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(restOn(0.25, Red), desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(restOn(0.6, Blue), desk::kPictureBound);
        // Off the seek bar, the black shows again where the picture was.
        const QPoint last = desk::LookAheadCentre(client, desk::SeekBarAt(client, 0.6), kShape);
        desk.movePointer(desk::PictureCentre(client, fullScreen));
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(last), Black), desk::kAnswerBound);
        if (fullScreen)
            desk.key(QStringLiteral("Escape"));
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eLookAhead)
#include "tst_e2e_lookahead.moc"
