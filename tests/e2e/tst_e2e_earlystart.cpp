// SPDX-License-Identifier: GPL-3.0-or-later
// The movie named on the command line, which the program starts on while its window is still
// being built, as a person meets it on an X screen and on a Wayland compositor with a sound
// server: it plays at once, heard through the server at the volume the user last chose; a
// runtime that is too old gets its message with nothing seen or heard of the movie; and a file
// that cannot be opened says so in the same words as when it is opened again later.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "soundserver.h"
#include "testmain.h"
#include "title.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <utility>

using desk::Desk;
using desk::Platform;

namespace {

const QColor Red(255, 0, 0);

// Red with a tone, then blue.
constexpr char kClip[] = "red_then_blue_tone.flv";
// A volume no one starts with: the user's choice, remembered from an earlier run.
constexpr int kChosenVolume = 40;

// Whether the sound server plays a stream of the process: one of its streams that is not
// corked (held still), as the server lists them.
bool PlaysSound(const SoundServer &server, qint64 pid) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=unix:") + server.socket(),
                                          QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(kAnswerBound))
        return false;
    const QString pidProperty = QStringLiteral("application.process.id = \"%1\"").arg(pid);
    static const QRegularExpression kStreamStart(QStringLiteral("^Sink Input #"),
                                                 QRegularExpression::MultilineOption);
    const QStringList streams =
        QString::fromUtf8(pactl.readAllStandardOutput()).split(kStreamStart, Qt::SkipEmptyParts);
    for (const QString &stream : streams) {
        if (stream.contains(pidProperty) && stream.contains(QLatin1String("Corked: no")))
            return true;
    }
    return false;
}

// The video area above the bar, as it shows now.
QImage VideoArea(Desk &desk, const QString &window) {
    QRect area = desk.clientGeometry(window);
    area.setBottom(area.bottom() - desk::kBarHeight);
    return desk.capture(area).convertToFormat(QImage::Format_RGB32);
}

// Whether an image holds more than one colour: a message's text over the area's background.
bool HoldsText(const QImage &image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// The video area once it shows the same message twice in a row: the window repaints within
// a turn of its event loop, so a picture from before the message does not last two looks.
// Null when no message settles.
QImage SettledMessage(Desk &desk, const QString &window) {
    QImage now;
    QImage before;
    const bool settled = QTest::qWaitFor(
        [&] {
            before = std::exchange(now, VideoArea(desk, window));
            return HoldsText(now) && now == before;
        },
        kPictureBound);
    return settled ? now : QImage();
}

} // namespace

class TestE2eEarlyStart : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;

    desk::Start OnThe(const QString &clip, const SoundServer &server,
                      const QString &configDir) const {
        desk::Start start;
        start.arguments = {clip};
        start.environment = {bus_.environment(), server.environment(),
                             QStringLiteral("XDG_CONFIG_HOME=") + configDir};
        return start;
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

    // The volume chosen in one run is the one the next run starts the movie at: the engine
    // started ahead of the window takes the user's volume before anything is heard, and plays
    // the movie with its picture and its sound once the window has it.
    void playsWithTheSoundAsLeft_data() { desk::PlatformRows(); }
    void playsWithTheSoundAsLeft() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        SoundServer server;
        QTRY_VERIFY_WITH_TIMEOUT(server.listens(), desk::kAnswerBound);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString clip = beside::Fixture(kClip);
        {
            desk::Program first(desk, OnThe(clip, server, config.path()));
            const QString window = first.Window();
            QVERIFY(!window.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(mpris::StatusTold(bus_, first.Pid()),
                                      QStringLiteral("Playing"), desk::kPictureBound);
            QVERIFY(mpris::AskVolume(bus_, first.Pid(), kChosenVolume));
            QTRY_COMPARE_WITH_TIMEOUT(mpris::VolumeTold(bus_, first.Pid()), kChosenVolume,
                                      desk::kAnswerBound);
            QVERIFY(first.Close(window));
        }

        desk::Program program(desk, OnThe(clip, server, config.path()));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(desk::PictureCentre(desk.clientGeometry(window))), Red),
            desk::kPictureBound);
        QTRY_COMPARE_WITH_TIMEOUT(mpris::StatusTold(bus_, program.Pid()), QStringLiteral("Playing"),
                                  desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(PlaysSound(server, program.Pid()), desk::kPictureBound);
        QCOMPARE(mpris::VolumeTold(bus_, program.Pid()), kChosenVolume);
        // It plays on: the position moves.
        const qlonglong from = mpris::PositionTold(bus_, program.Pid());
        QTRY_COMPARE_GT_WITH_TIMEOUT(mpris::PositionTold(bus_, program.Pid()), from + 500'000,
                                     desk::kPictureBound);
        QVERIFY(program.Close(window));
    }

    // A runtime older than version 10 is refused before the movie opens: while its message
    // shows, the window shows no picture of the movie and nothing of it is heard, although the
    // program was given the movie and the runtime could play it.
    void refusesWithNothingSeenOrHeard_data() { desk::PlatformRows(); }
    void refusesWithNothingSeenOrHeard() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        SoundServer server;
        QTRY_VERIFY_WITH_TIMEOUT(server.listens(), desk::kAnswerBound);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        desk::Start start = OnThe(beside::Fixture(kClip), server, config.path());
        start.module = beside::Version9Runtime();
        desk::Program program(desk, start);
        const qint64 pid = program.Pid();
        QString box;
        QTRY_VERIFY_WITH_TIMEOUT(!(box = desk.dialogOf(pid)).isEmpty(), desk::kWindowBound);
        const QString main = desk.windowOf(pid, QLatin1String(kTitle));
        QVERIFY(!main.isEmpty());
        QVERIFY(!desk::Near(desk.pixelAt(desk::PictureCentre(desk.clientGeometry(main))), Red));
        QVERIFY(!PlaysSound(server, pid));
        QCOMPARE(mpris::StatusTold(bus_, pid), QString());

        desk.activate(box);
        desk.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(program.Process().state(), QProcess::NotRunning,
                                  desk::kWindowBound);
        QCOMPARE(program.Process().exitCode(), 0);
    }

    // A file that cannot be opened, named on the command line: the window comes, named after
    // it, and says so over the video area, with nothing heard; the program answers and closes
    // as usual. (That the words are those a control opening it by itself says is checked in
    // the player's own tests; files that open and then do not play, in the robustness tests.)
    void aFileThatCannotOpenSaysSo_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<bool>("folder"); // a folder by the file's name, or nothing there
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "no such file") << false;
            desk::Row(platform, "a folder") << true;
        }
    }
    void aFileThatCannotOpenSaysSo() {
        QFETCH(Platform, platform);
        QFETCH(bool, folder);
        Desk &desk = Desk::Of(platform);
        SoundServer server;
        QTRY_VERIFY_WITH_TIMEOUT(server.listens(), desk::kAnswerBound);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("clip.flv"));
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("clip.flv")));
        desk::Program program(desk, OnThe(file, server, dir.path()));
        // Named after the file once the movie is opened.
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        // Away from the bar, whose parts light up under the pointer.
        desk.movePointer(desk.screen().topLeft());
        const QImage atStart = SettledMessage(desk, window);
        QVERIFY(!atStart.isNull());
        // In the window, not in a box of its own; and nothing goes on behind it.
        QCOMPARE(desk.windowsOf(program.Pid()), QStringList{window});
        QVERIFY(!PlaysSound(server, program.Pid()));
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eEarlyStart)
#include "tst_e2e_earlystart.moc"
