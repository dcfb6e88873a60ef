// SPDX-License-Identifier: GPL-3.0-or-later
// A pause that sticks, as a person meets it on an X screen with a window manager and on a
// Wayland compositor: the real program plays a movie named on its command line; the person
// pauses it with the control bar's button or with Space (also after a Tab, which keeps the
// focus on the player), resizes the window, and the movie is still paused at the new size;
// Space then plays it on.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

using desk::Desk;
using desk::PictureCentre;
using desk::Platform;
using desk::PlayPauseButton;
using desk::Program;

namespace {

// Red for the first 15 seconds of the clip, long after the test has paused it.
const QColor Red(255, 0, 0);
// The play button over a paused picture: its white triangle covers the picture's centre.
const QColor PausedMark(255, 255, 255);

// Left of the centre, beside the paused picture's play button.
QPoint BesideCentre(const QRect &client) {
    return PictureCentre(client) - QPoint(60, 0);
}

} // namespace

class TestE2ePause : public QObject {
    Q_OBJECT

private slots:
    void pauseOutlastsAResize_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QStringList>("keys"); // the keys pressed, or the bar's button if none
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "the bar's button") << QStringList();
            desk::Row(platform, "Space") << QStringList{QStringLiteral("space")};
            desk::Row(platform, "Tab, then Space")
                << QStringList{QStringLiteral("Tab"), QStringLiteral("space")};
        }
    }
    void pauseOutlastsAResize() {
        QFETCH(Platform, platform);
        QFETCH(QStringList, keys);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        Program program(desk, beside::Fixture("red_then_blue.flv"));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(PictureCentre(client)), Red),
                                 desk::kPictureBound);

        desk.activate(window);
        if (keys.isEmpty())
            desk.click(PlayPauseButton(client));
        for (const QString &key : keys)
            desk.key(key);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(PictureCentre(client)), PausedMark),
                                 desk::kPictureBound);

        const QSize larger = client.size() + QSize(160, 100);
        desk.resize(window, larger);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window).size(), larger, desk::kWindowBound);
        client = desk.clientGeometry(window);
        // The paused picture at the new size, its play button at the new centre.
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(BesideCentre(client)), Red) &&
                                     desk::Near(desk.pixelAt(PictureCentre(client)), PausedMark),
                                 desk::kPictureBound);

        // Space plays it on. Had the resize already played it, Space would pause it again and
        // the play button would stay.
        desk.activate(window);
        desk.key(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(PictureCentre(client)), Red),
                                 desk::kPictureBound);
    }
};

KESTROW_TEST_MAIN(TestE2ePause)
#include "tst_e2e_pause.moc"
