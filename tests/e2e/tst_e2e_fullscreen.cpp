// SPDX-License-Identifier: GPL-3.0-or-later
// Full screen as a person meets it, on an X screen with a window manager and on a Wayland
// compositor: the real program plays a movie named on its command line; a click on the control
// bar's full-screen button fills the screen with the movie, above other windows; Esc brings the
// window back as it was (maximised too, when it was); a right-click on the picture opens no
// menu; the pointer hides while it rests over the full-screen movie, and the bar, floating
// over the picture that fills the screen, goes and comes with it.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"
#include "xscreen.h"

#include <QElapsedTimer>

#include <algorithm>

using desk::Desk;
using desk::Platform;
using desk::Program;

namespace {

const QColor Red(255, 0, 0);

// Whether the window manager keeps the window above the others. Wayland has no such request:
// there the compositor stacks full-screen windows above the rest by itself.
bool KeptAbove(Desk &desk, const QString &window) {
    return desk.platform() == Platform::X11 &&
           xscreen::WindowState(window).contains(QLatin1String("_NET_WM_STATE_ABOVE"));
}

} // namespace

class TestE2eFullScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void fullScreenAndBack_data() { desk::PlatformRows(); }
    void fullScreenAndBack() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                 desk::kPictureBound);
        const QRect outer = desk.outerGeometry(window);
        QVERIFY(desk.hasFrame(window));
        QVERIFY(!KeptAbove(desk, window));

        // A right-click on the playing picture opens no menu: had it opened one, the menu
        // would take the next click, and the window would not go to full screen.
        desk.click(client.center(), 3);
        const QPoint hotSpot = desk::FullScreenButton(client);
        desk.click(hotSpot);

        const QRect screen = desk.screen();
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), screen, desk::kWindowBound);
        QVERIFY(!desk.hasFrame(window));
        QCOMPARE(KeptAbove(desk, window), platform == Platform::X11);
        // The movie plays across the whole screen, far from where the window was (the 4:3
        // picture fills the screen's height, centred).
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(screen.center() + QPoint(-440, -300)), Red),
            desk::kPictureBound);
        QVERIFY(desk::Near(desk.pixelAt(screen.center() + QPoint(440, 300)), Red));
        QCOMPARE(desk.windowsOf(program.Pid()), QStringList{window});
        // The pointer hides while it rests over the movie, and shows again when it moves.
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
        desk.movePointer(screen.center());
        QTRY_VERIFY_WITH_TIMEOUT(desk.pointerShows(), desk::kWindowBound);

        desk.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window).size(), outer.size(),
                                  desk::kWindowBound);
        // Wayland gives the place back too, though by the compositor's choice.
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), outer, desk::kWindowBound);
        QVERIFY(desk.hasFrame(window));
        QVERIFY(!KeptAbove(desk, window));
        client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                 desk::kPictureBound);

        // In full screen too, a right-click opens no menu and Esc still brings the window back.
        desk.click(hotSpot);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), screen, desk::kWindowBound);
        // Once the movie shows across the screen, as a person would wait.
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(screen.center() + QPoint(440, 300)), Red),
                                 desk::kPictureBound);
        desk.click(screen.center(), 3);
        desk.key(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), outer, desk::kWindowBound);
        QCOMPARE(desk.windowsOf(program.Pid()), QStringList{window});
    }

    // In full screen the picture fills the whole screen, down to its bottom edge, and the bar
    // floats over it: there while the pointer moves, gone with the pointer once it rests, there
    // a while after a key acts, and there for as long as the movie is paused. Every wait on the
    // rest is bounded far above the rest time of two seconds.
    void barFloatsOverTheFullScreenPicture_data() { desk::PlatformRows(); }
    void barFloatsOverTheFullScreenPicture() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                 desk::kPictureBound);
        const QPoint hotSpot = desk::FullScreenButton(client);
        desk.click(hotSpot);
        const QRect screen = desk.screen();
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), screen, desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window), screen, desk::kWindowBound);

        // The bar's top row and the screen's last one, below the middle of the 4:3 picture
        // that fills the screen's height.
        const QPoint barTop(screen.center().x(), screen.bottom() - desk::kBarHeight + 2);
        const QPoint bottom(screen.center().x(), screen.bottom());
        const auto barShows = [&] {
            return desk::Near(desk.pixelAt(barTop), desk::kBarBackground, 10);
        };
        const auto pictureToTheBottom = [&] {
            return desk::Near(desk.pixelAt(barTop), Red) && desk::Near(desk.pixelAt(bottom), Red);
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(QPoint(screen.center().x(), screen.top())), Red),
            desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(pictureToTheBottom(), desk::kPictureBound);

        // Moved on at every look, so that the pointer never rests long enough on a busy
        // machine to take the bar away before it is seen.
        int step = 0;
        const auto movedShowsBar = [&] {
            desk.movePointer(screen.center() + QPoint(step++ % 2, 0));
            return barShows();
        };
        QTRY_VERIFY_WITH_TIMEOUT(movedShowsBar(), desk::kAnswerBound);
        QVERIFY(desk::Near(desk.pixelAt(screen.center() + QPoint(0, -100)), Red));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(pictureToTheBottom(), desk::kAnswerBound);

        // A key that acts (the volume up) shows the bar a while too, the pointer still hidden.
        desk.key(QStringLiteral("Up"));
        QTRY_VERIFY_WITH_TIMEOUT(barShows(), desk::kAnswerBound);
        QVERIFY(!desk.pointerShows());
        QTRY_VERIFY_WITH_TIMEOUT(pictureToTheBottom(), desk::kAnswerBound);

        // Paused, the bar shows and stays there, past the pointer's rest.
        desk.key(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(barShows(), desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
        QVERIFY(barShows());

        // The full-screen button under the hot spot leaves, as ever.
        desk.click(desk::FullScreenButton(screen));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window).size(), client.size(),
                                  desk::kWindowBound);
    }

    // The window manager (or the compositor) changes full screen by itself, as its own shortcut
    // does: the program follows it, so that the next click on the full-screen button or Esc
    // does what a person expects of the state the window shows.
    void followsTheWindowManager_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<bool>("managerEnters");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "the manager leaves, the button enters again") << false;
            desk::Row(platform, "the manager enters, Esc leaves") << true;
        }
    }
    void followsTheWindowManager() {
        QFETCH(Platform, platform);
        QFETCH(bool, managerEnters);
        Desk &desk = Desk::Of(platform);
        Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                 desk::kPictureBound);
        const QRect outer = desk.outerGeometry(window);
        const QRect screen = desk.screen();
        const QPoint hotSpot = desk::FullScreenButton(client);
        const auto inFullScreen = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), screen, desk::kWindowBound);
            // The program's own full screen: above the others, the pointer hidden at rest.
            QTRY_COMPARE_WITH_TIMEOUT(KeptAbove(desk, window), platform == Platform::X11,
                                      desk::kWindowBound);
            QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
            QTRY_VERIFY_WITH_TIMEOUT(
                desk::Near(desk.pixelAt(screen.center() + QPoint(440, 300)), Red),
                desk::kPictureBound);
        };
        const auto asBefore = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), outer, desk::kWindowBound);
            QVERIFY(desk.hasFrame(window));
            QTRY_VERIFY_WITH_TIMEOUT(!KeptAbove(desk, window), desk::kWindowBound);
            QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                     desk::kPictureBound);
        };

        if (managerEnters) {
            desk.setFullScreen(window, true);
            inFullScreen();
            desk.movePointer(screen.center());
            QTRY_VERIFY_WITH_TIMEOUT(desk.pointerShows(), desk::kWindowBound);
            desk.key(QStringLiteral("Escape"));
            asBefore();
        } else {
            desk.click(hotSpot);
            inFullScreen();
            desk.setFullScreen(window, false);
            asBefore();
            QVERIFY(desk.pointerShows());
            // The button enters full screen again rather than leaving a mode the window is
            // no longer in.
            desk.click(hotSpot);
            inFullScreen();
        }
        QCOMPARE(desk.windowsOf(program.Pid()), QStringList{window});
    }

    // A maximised window goes to full screen and comes back maximised, exactly as it was.
    void fromMaximisedAndBack_data() { desk::PlatformRows(); }
    void fromMaximisedAndBack() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QRect normal = desk.outerGeometry(window);
        desk.maximize(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isMaximized(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window).width(), desk.screen().width(),
                                  desk::kWindowBound);
        const QRect maximised = desk.outerGeometry(window);
        const QRect client = desk.clientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Red),
                                 desk::kPictureBound);

        desk.click(desk::FullScreenButton(client));
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(), desk::kWindowBound);
        // The movie up to the screen's top edge, where the maximised window has its title.
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(QPoint(desk.screen().center().x(), 10)), Red),
            desk::kPictureBound);
        desk.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isMaximized(window), desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), maximised, desk::kWindowBound);
        QVERIFY(desk.hasFrame(window));
        QVERIFY(maximised != normal);
    }

    // How long a person waits, from the click on the full-screen button to the movie's first
    // frame across the screen. Reported, not judged: a benchmark's job. On the X screen only:
    // its ten switches in a row on weston meet, now and then, the Qt fault that leaves a window
    // without its frame after full screen (bench/run.sh --wayland times Wayland's start).
    void timeToFirstFullScreenFrame() {
        const Platform platform = Platform::X11;
        Desk &desk = Desk::Of(platform);
        Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QRect outer = desk.outerGeometry(window);
        const QRect client = desk.clientGeometry(window);
        const QPoint hotSpot = desk::FullScreenButton(client);
        const QRect screen = desk.screen();
        // A place that only the full-screen picture covers.
        const QPoint far = screen.center() + QPoint(440, 300);
        QVERIFY(!outer.contains(far));
        // On the X screen, read through this process's own connection: a few milliseconds
        // instead of a tool's start.
        const auto showsRed = [&](QPoint at) {
            return desk::Near(platform == Platform::X11 ? xscreen::GrabPixel(at.x(), at.y())
                                                        : desk.pixelAt(at),
                              Red);
        };

        QList<qint64> times;
        for (int run = 0; run < 5; ++run) {
            QTRY_VERIFY_WITH_TIMEOUT(showsRed(client.center()), desk::kPictureBound);
            desk.movePointer(hotSpot);
            QElapsedTimer clock;
            clock.start();
            desk.click(hotSpot);
            // Polled closely (QTest::qWaitFor sleeps 10 ms between looks), so the time is the
            // screen's and not the polling's.
            while (!showsRed(far) && clock.elapsed() < desk::kPictureBound)
                QTest::qWait(2);
            QCOMPARE_LT(clock.elapsed(), desk::kPictureBound);
            times.append(clock.elapsed());

            // Left once the window system has settled in full screen: Qt on weston loses the
            // window's frame when full screen is left before the compositor has confirmed it.
            QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
            desk.key(QStringLiteral("Escape"));
            QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), outer, desk::kWindowBound);
        }
        std::sort(times.begin(), times.end());
        qInfo("click on the full-screen button to its first frame, ms: %s; median %lld",
              qPrintable([&] {
                  QStringList all;
                  for (qint64 t : times)
                      all.append(QString::number(t));
                  return all.join(u' ');
              }()),
              times.at(times.size() / 2));
    }
};

KESTROW_TEST_MAIN(TestE2eFullScreen)
#include "tst_e2e_fullscreen.moc"
