// SPDX-License-Identifier: GPL-3.0-or-later
// Signals while the real program plays a movie, on an X screen and on a Wayland compositor.
// A storm of requests to end (fifty SIGTERM or SIGHUP at once, as a session's end or a
// service manager may send) is one request: the program ends once, as closing its window
// does, with status 0, and the volume chosen a moment before is kept. A stop (SIGSTOP, as a
// debugger or a shell's Ctrl+Z does) and a continue leave the movie playing on.

#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "testmain.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <optional>

using desk::Desk;
using desk::Platform;

namespace {

constexpr int kStorm = 50;
// How long the program is held stopped: long enough for its clock, its sound and its display
// connection to notice.
constexpr int kStoppedMs = 3000;
const QByteArray kSettings = "[General]\nvolume=40\nmuted=false\n";

// The program's settings file under a settings folder.
QString SettingsFile(const QString &configDir) {
    return configDir + QStringLiteral("/kestrow/kestrow.conf");
}

// Whether a process is stopped (its state in /proc is T).
bool Stopped(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// The picture above the control bar.
QImage Picture(Desk &desk, const QString &window) {
    QRect client = desk.clientGeometry(window);
    client.setBottom(client.bottom() - desk::kBarHeight);
    return desk.capture(client);
}

} // namespace

class TestSignalStorms : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(bus_.ready());
        QVERIFY(runtime_.isValid());
        config_.emplace();
        QVERIFY(config_->isValid());
        QVERIFY(QDir(config_->path()).mkpath(QStringLiteral("kestrow")));
        QFile file(SettingsFile(config_->path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kSettings), kSettings.size());
    }

    void stormOfRequestsToEnd_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QList<int>>("kinds");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "SIGTERM") << QList<int>{SIGTERM};
            desk::Row(platform, "SIGHUP") << QList<int>{SIGHUP};
            desk::Row(platform, "SIGTERM and SIGHUP in turn") << QList<int>{SIGTERM, SIGHUP};
        }
    }
    void stormOfRequestsToEnd() {
        QFETCH(Platform, platform);
        QFETCH(QList<int>, kinds);
        Desk &desk = Desk::Of(platform);
        StartPlaying(platform);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(mpris::VolumeTold(bus_, program_->Pid()), 40);
        // A volume chosen just before the storm: still waiting to be written, or being written.
        desk.activate(window_);
        desk.key(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(mpris::VolumeTold(bus_, program_->Pid()), 35, desk::kAnswerBound);

        for (int i = 0; i < kStorm; ++i)
            QCOMPARE(::kill(pid_t(program_->Pid()), kinds.at(i % kinds.size())), 0);
        QVERIFY(program_->Process().waitForFinished(desk::kWindowBound));
        const QString said = program_->ErrorOutput();
        QVERIFY2(program_->Process().exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal %1; it wrote:\n%2")
                                .arg(program_->Process().exitCode())
                                .arg(said)));
        QCOMPARE(program_->Process().exitCode(), 0);
        QVERIFY2(said.isEmpty(), qPrintable(said));
        // Nothing lost, nothing left half-written beside the file.
        const QSettings settings(SettingsFile(config_->path()), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("volume")).toInt(), 35);
        QCOMPARE(QDir(config_->path() + QStringLiteral("/kestrow")).entryList(QDir::Files),
                 QStringList{QStringLiteral("kestrow.conf")});
    }

    void stoppedAndContinued_data() { desk::PlatformRows(); }
    void stoppedAndContinued() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        StartPlaying(platform);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(::kill(pid_t(program_->Pid()), SIGSTOP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stopped(program_->Pid()), desk::kAnswerBound);
        // The stop itself is the fault: the program is held for a while, not waited on.
        QTest::qWait(kStoppedMs);
        QCOMPARE(::kill(pid_t(program_->Pid()), SIGCONT), 0);

        // It plays on: its position moves a second further, and so does its picture.
        const qlonglong resumed = mpris::PositionTold(bus_, program_->Pid());
        QCOMPARE_GT(resumed, 0);
        QTRY_COMPARE_GT_WITH_TIMEOUT(mpris::PositionTold(bus_, program_->Pid()),
                                     resumed + 1'000'000, desk::kPictureBound);
        const QImage before = Picture(desk, window_);
        QVERIFY(!before.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(Picture(desk, window_) != before, desk::kPictureBound);
        QVERIFY(program_->Close(window_));
        QCOMPARE(program_->Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_->Process().exitCode(), 0);
    }

    void cleanup() {
        program_.reset();
        window_.clear();
    }

private:
    // Starts the program on the moving clip and waits until it plays.
    void StartPlaying(Platform platform) {
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        program_.emplace(desk, Playing(platform));
        window_ = program_->Window();
        QVERIFY(!window_.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(mpris::PositionTold(bus_, program_->Pid()), 500'000,
                                     desk::kPictureBound);
    }

    // The moving clip with the private bus and the test's settings folder.
    desk::Start Playing(Platform platform) const {
        desk::Start start;
        start.arguments = {beside::Fixture("moving.flv")};
        start.environment = {bus_.environment(),
                             QStringLiteral("XDG_CONFIG_HOME=") + config_->path()};
        // A runtime folder of its own on the X screen (the compositor's is the one on
        // Wayland): without one, Qt warns, and the program is to say nothing here.
        if (platform == Platform::X11)
            start.environment << QStringLiteral("XDG_RUNTIME_DIR=") + runtime_.path();
        return start;
    }

    SessionBus bus_;
    QTemporaryDir runtime_;
    std::optional<QTemporaryDir> config_;
    std::optional<desk::Program> program_;
    QString window_;
};

KESTROW_TEST_MAIN(TestSignalStorms)
#include "tst_signal_storms.moc"
