// SPDX-License-Identifier: GPL-3.0-or-later
// The display goes away under the real program while a movie plays: the X server or the
// Wayland compositor is killed, as a crash of it or a lost session does. The program ends
// promptly by itself, with a non-zero status and a line that says why, never by a signal (an
// abort or a crash in its tear-down would leave a core), and never hangs on a display that is
// no longer there. The volume chosen a moment before is kept where the program still has a
// way out (X11), and the settings file is never left half-written. Each run has a display
// server of its own to kill.

#include "desk.h"
#include "deskprogram.h"
#include "privatedisplay.h"
#include "sessionbus.h"
#include "testmain.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using desk::Platform;

class TestDisplayGone : public QObject {
    Q_OBJECT

private slots:
    void endsWhenTheDisplayGoes_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<int>("volumeKept");
        QTest::newRow("x11") << Platform::X11 << 35;
        // Qt ends a program whose compositor went with _exit(), so nothing runs on the way
        // out: the choice not yet written is lost, and the file keeps the one before, whole.
        QTest::newRow("wayland") << Platform::Wayland << 40;
    }
    void endsWhenTheDisplayGoes() {
        QFETCH(Platform, platform);
        QFETCH(int, volumeKept);
        robust::PrivateDisplay display(platform);
        QVERIFY2(display.unavailable().isEmpty(), qPrintable(display.unavailable()));
        SessionBus bus;
        QVERIFY(bus.ready());
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString folder = config.filePath(QStringLiteral("kestrow"));
        QVERIFY(QDir().mkpath(folder));
        const QString settingsFile = folder + QStringLiteral("/kestrow.conf");
        {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("[General]\nvolume=40\nmuted=false\n") > 0);
        }

        desk::Start start;
        start.arguments = {beside::Fixture("moving.flv")};
        start.environment = display.environment()
                            << bus.environment()
                            << QStringLiteral("XDG_CONFIG_HOME=") + config.path();
        desk::Program program(desk::Desk::Of(platform), start);
        // Playing: the position its media controls tell moves on.
        QTRY_COMPARE_GT_WITH_TIMEOUT(mpris::PositionTold(bus, program.Pid()), 500'000,
                                     desk::kPictureBound);

        QCOMPARE(mpris::VolumeTold(bus, program.Pid()), 40);
        // A volume asked for from the desktop a moment before: still waiting to be written.
        QVERIFY(mpris::AskVolume(bus, program.Pid(), 35));
        QTRY_COMPARE_WITH_TIMEOUT(mpris::VolumeTold(bus, program.Pid()), 35, desk::kAnswerBound);

        display.kill();
        QVERIFY2(program.Process().waitForFinished(desk::kWindowBound),
                 "the program does not end once its display is gone");
        const QString said = program.ErrorOutput();
        QVERIFY2(program.Process().exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal %1; it wrote:\n%2")
                                .arg(program.Process().exitCode())
                                .arg(said)));
        qInfo().noquote() << "ended with status" << program.Process().exitCode() << "saying:\n"
                          << said.trimmed();
        QCOMPARE_NE(program.Process().exitCode(), 0);
        QVERIFY2(said.contains(QLatin1String("connection broke")), qPrintable(said));
        const QSettings settings(settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("volume")).toInt(), volumeKept);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kestrow.conf")});
    }
};

KESTROW_TEST_MAIN(TestDisplayGone)
#include "tst_display_gone.moc"
