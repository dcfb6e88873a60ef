// SPDX-License-Identifier: GPL-3.0-or-later
// The real program plays a movie while its settings cannot be written: the settings folder is
// read-only, its file system is full, the settings folder's place (XDG_CONFIG_HOME) is a file,
// or something other than a regular file lies where the settings file belongs (a FIFO, which
// would block a reader for good, a folder or a device). The movie plays with the remembered
// volume (the default one where nothing can be read); the volume chosen on the bar holds for
// the control the full-screen switch puts in place, a volume change by key takes effect, and
// the program closes promptly and quietly. What was in the settings file's place is left as it
// was (a file byte for byte), and nothing is left beside it. A writable folder, where the same
// changes reach the file, shows that they are asked to be written. One platform: writing the
// settings is the same on both.

#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "smallfilesystem.h"
#include "testmain.h"
#include "told.h"
#include "whatisat.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using desk::Desk;
using desk::Platform;

namespace {

enum class Fault { None, ReadOnly, Full, ConfigHomeIsFile, Fifo, Folder, Device };

const QByteArray kSettings = "[General]\nvolume=40\nmuted=false\n";

bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestSettingsFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(bus_.ready());
        QVERIFY(runtime_.isValid());
    }

    void playsWhileSettingsCannotBeWritten_data() {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("a writable folder") << Fault::None;
        QTest::newRow("the settings folder read-only") << Fault::ReadOnly;
        QTest::newRow("a full file system") << Fault::Full;
        QTest::newRow("XDG_CONFIG_HOME a file") << Fault::ConfigHomeIsFile;
        QTest::newRow("a FIFO for the file") << Fault::Fifo;
        QTest::newRow("a folder for the file") << Fault::Folder;
        QTest::newRow("a device for the file") << Fault::Device;
    }
    void playsWhileSettingsCannotBeWritten() {
        QFETCH(Fault, fault);
        Desk &desk = Desk::Of(Platform::X11);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QString configHome = home.filePath(QStringLiteral("config"));
        const QString folder = configHome + QStringLiteral("/kestrow");
        QString settingsFile = folder + QStringLiteral("/kestrow.conf");
        QVERIFY(QDir().mkpath(folder));

        // Root writes through any permission: only a file system that refuses holds. Others
        // are held back by the folder's permissions.
        const bool root = ::geteuid() == 0;
        std::optional<SmallFileSystem> small;
        if (fault == Fault::Full || (fault == Fault::ReadOnly && root)) {
            small.emplace(folder, "16k");
            if (!small->mounted())
                QSKIP("a file system of the test's own needs root and mount");
        }
        const auto writable = QFile::permissions(folder);
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
        if (fault == Fault::ConfigHomeIsFile) {
            configHome = home.filePath(QStringLiteral("not-a-folder"));
            settingsFile = configHome;
        }
        if (fault == Fault::Fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);
        else if (fault == Fault::Folder)
            QVERIFY(QDir().mkpath(settingsFile));
        else if (fault == Fault::Device)
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), settingsFile));
        else
            QVERIFY(WriteFile(settingsFile, kSettings));
        const bool readable =
            fault == Fault::None || fault == Fault::ReadOnly || fault == Fault::Full;
        if (fault == Fault::ReadOnly && root)
            QVERIFY(small->makeReadOnly());
        if (fault == Fault::ReadOnly && !root)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (fault == Fault::Full)
            QVERIFY(Fill(folder));
        const QStringList besides = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QByteArray there = WhatIsAt(settingsFile);

        desk::Start start;
        start.arguments = {beside::Fixture("moving.flv")};
        // A runtime folder of its own: without one, Qt warns, and the program is to say nothing.
        start.environment = {bus_.environment(), QStringLiteral("XDG_CONFIG_HOME=") + configHome,
                             QStringLiteral("XDG_RUNTIME_DIR=") + runtime_.path()};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_GT_WITH_TIMEOUT(mpris::PositionTold(bus_, program.Pid()), 500'000,
                                     desk::kPictureBound);
        // The remembered volume where the file could be read; the movie's own where not.
        QCOMPARE(mpris::VolumeTold(bus_, program.Pid()), readable ? 40 : 100);

        // A click a third of the way along the volume slider is written at once, or tried; the
        // control that the full-screen switch puts in place starts with it all the same.
        const QRect client = desk.clientGeometry(window);
        desk.click(desk::VolumeSlider(client, 1.0 / 3));
        QTRY_COMPARE_WITH_TIMEOUT(mpris::VolumeTold(bus_, program.Pid()), 34, desk::kAnswerBound);
        const QString firstTrack = mpris::TrackTold(bus_, program.Pid());
        QVERIFY(!firstTrack.isEmpty());
        desk.click(desk::FullScreenButton(client));
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        // The new control's track, once the program answers for it.
        const auto track = [&] {
            const QString told = mpris::TrackTold(bus_, program.Pid());
            return told.isEmpty() ? firstTrack : told;
        };
        QTRY_COMPARE_NE_WITH_TIMEOUT(track(), firstTrack, desk::kAnswerBound);
        QCOMPARE(mpris::VolumeTold(bus_, program.Pid()), 34);

        desk.activate(window);
        desk.key(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(mpris::VolumeTold(bus_, program.Pid()), 29, desk::kAnswerBound);
        // Closing writes what was chosen, or tries to.
        QVERIFY(program.Close(window));
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.Process().exitCode(), 0);
        const QString said = program.ErrorOutput();
        QVERIFY2(said.isEmpty(), qPrintable(said));

        if (fault == Fault::None) {
            const QSettings settings(settingsFile, QSettings::IniFormat);
            QCOMPARE(settings.value(QStringLiteral("volume")).toInt(), 29);
        } else {
            QCOMPARE(WhatIsAt(settingsFile), there);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), besides);
    }

private:
    SessionBus bus_;
    QTemporaryDir runtime_;
};

KESTROW_TEST_MAIN(TestSettingsFaults)
#include "tst_settings_faults.moc"
