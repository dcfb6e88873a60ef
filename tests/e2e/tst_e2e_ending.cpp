// The real program ends cleanly when the system asks it to, as at logout, from kill or from the
// terminal, on an X screen and on a Wayland compositor: while a movie plays with its sound on
// SDL (whose audio start would otherwise take the program's signals for itself), SIGTERM,
// SIGINT and SIGHUP each close it as closing its window does, with status 0.

#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

#include <csignal>

using desk::Desk;
using desk::Platform;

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
};

KESTROW_TEST_MAIN(TestE2eEnding)
#include "tst_e2e_ending.moc"
