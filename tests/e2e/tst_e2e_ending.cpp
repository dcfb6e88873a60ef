// SPDX-License-Identifier: GPL-3.0-or-later
// The real program ends cleanly when the system asks it to, as at logout, from kill or from the
// terminal, on an X screen and on a Wayland compositor: while a movie plays with its sound on
// SDL (whose audio start would otherwise take the program's signals for itself), SIGTERM,
// SIGINT and SIGHUP each close it as closing its window does, with status 0. A second request
// while it ends, with a player that takes long to be torn down, ends it at once with the status
// a shell gives a program the signal killed. (Storms of requests are in the robustness tests.)
// A person ends it with the desktop's keys for closing too, Ctrl+Q and Ctrl+W, in a window and
// in full screen.

#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

#include <csignal>

using desk::Desk;
using desk::Platform;

namespace {

// Past the second after a first request in which further requests are the same one.
constexpr int kLaterRequestMs = 1500;

} // namespace

class TestE2eEnding : public QObject {
    Q_OBJECT

private slots:
    void endsOnTheSystemsRequest_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<int>("signal");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "SIGTERM") << SIGTERM;
            desk::Row(platform, "SIGINT") << SIGINT;
            desk::Row(platform, "SIGHUP") << SIGHUP;
        }
    }
    void endsOnTheSystemsRequest() {
        QFETCH(Platform, platform);
        QFETCH(int, signal);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Start start;
        // With no sound device, the engine's search for an output ends on SDL's silent one.
        start.environment = {QStringLiteral("SDL_AUDIODRIVER=dummy")};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        // Playing, with its sound started.
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(desk.clientGeometry(window).center()), Qt::red),
            desk::kPictureBound);

        QCOMPARE(::kill(pid_t(program.Pid()), signal), 0);
        QVERIFY(program.Process().waitForFinished(desk::kWindowBound));
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.Process().exitCode(), 0);
    }

    void endsOnTheClosingKeys_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("fullScreen");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "Ctrl+Q") << QStringLiteral("ctrl+q") << false;
            desk::Row(platform, "Ctrl+W") << QStringLiteral("ctrl+w") << false;
            desk::Row(platform, "Ctrl+Q in full screen") << QStringLiteral("ctrl+q") << true;
        }
    }
    void endsOnTheClosingKeys() {
        QFETCH(Platform, platform);
        QFETCH(QString, keys);
        QFETCH(bool, fullScreen);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Program program(desk);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(desk::PictureCentre(desk.clientGeometry(window))), Qt::red),
            desk::kPictureBound);
        if (fullScreen) {
            desk.click(desk::FullScreenButton(desk.clientGeometry(window)));
            QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(),
                                      desk::kWindowBound);
        }
        desk.activate(window);
        desk.key(keys);
        QVERIFY(program.Process().waitForFinished(desk::kWindowBound));
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.Process().exitCode(), 0);
    }

    void endsAtOnceOnASecondRequest_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "SIGTERM, then SIGINT") << SIGTERM << SIGINT;
            desk::Row(platform, "SIGINT, then SIGTERM") << SIGINT << SIGTERM;
        }
    }
    void endsAtOnceOnASecondRequest() {
        QFETCH(Platform, platform);
        QFETCH(int, first);
        QFETCH(int, second);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Running run;
        run.process.setProcessEnvironment(desk.environment());
        // A player that takes a minute to be torn down.
        run.process.start(beside::MakeProgramTree(dir.path(), beside::TestModule("lingering")),
                          {beside::Fixture("red.flv")});
        QVERIFY(run.process.waitForStarted());
        const qint64 pid = run.process.processId();
        QTRY_VERIFY_WITH_TIMEOUT(!desk.windowOf(pid, QStringLiteral("red.flv")).isEmpty(),
                                 desk::kWindowBound);

        QCOMPARE(::kill(pid_t(pid), first), 0);
        // Ending: the window is gone, the player is being torn down.
        QTRY_VERIFY_WITH_TIMEOUT(desk.windowsOf(pid).isEmpty(), desk::kWindowBound);
        // A request of its own, not the rest of a burst with the first (which the program
        // takes as the first): a person asking again once the program has not ended.
        QTest::qWait(kLaterRequestMs);
        QCOMPARE(run.process.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(pid), second), 0);
        QVERIFY(run.process.waitForFinished(desk::kWindowBound));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 128 + second);
    }
};

KESTROW_TEST_MAIN(TestE2eEnding)
#include "tst_e2e_ending.moc"
