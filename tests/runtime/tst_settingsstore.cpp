// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on its own, with files of the test's own: what it reads from what lies in
// the settings file's place, and what it leaves there after two choices have been saved; a
// write that fails is said once in the runtime's log and the choice holds for the run.

#include "player/settingsstore.h"
#include "whatisat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using runtime::Setting;
using runtime::SettingsStore;

namespace {

// What lies in the settings file's place before the store reads it.
enum class Place { Nothing, File, Fifo, Folder, Device, NoFolder };

// The runtime's messages that a write failed, from whichever thread said them.
QMutex gSaidLock;
QStringList gSaid;
QtMessageHandler gPreviousHandler = nullptr;

void KeepFailures(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (qstrcmp(context.category, "kestrow.runtime") == 0 &&
        message.contains(QLatin1String("cannot be saved"))) {
        const QMutexLocker lock(&gSaidLock);
        gSaid << message;
    }
    gPreviousHandler(type, context, message);
}

qsizetype FailuresSaid() {
    const QMutexLocker lock(&gSaidLock);
    return gSaid.size();
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLoggingCategory::setFilterRules(QStringLiteral("kestrow.runtime.info=true"));
        gPreviousHandler = qInstallMessageHandler(KeepFailures);
    }
    void init() {
        const QMutexLocker lock(&gSaidLock);
        gSaid.clear();
    }

    void readsWhatLiesThereAndKeepsTheChoice_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("content");    // of the file, where there is one
        QTest::addColumn<QStringList>("read");      // volume, muted, renderer
        QTest::addColumn<QByteArray>("afterwards"); // what is in the file's place
        QTest::addColumn<int>("said");              // messages that the writes failed

        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("no file yet")
            << Place::Nothing << QByteArray() << none << QByteArray("[General]\nvolume=20\n") << 0;
        QTest::newRow("every known key")
            << Place::File << QByteArray("[General]\nvolume=40\nmuted=true\nrenderer=opengl\n")
            << QStringList{"40", "true", "opengl"}
            << QByteArray("[General]\nmuted=true\nrenderer=opengl\nvolume=20\n") << 0;
        QTest::newRow("known keys among others")
            << Place::File
            << QByteArray("# a note\n[General]\nvolume=40\nloudness=11\nrenderer=software\n"
                          "[Window]\nwidth=3\n")
            << QStringList{"40", QString(), "software"}
            << QByteArray("[General]\nrenderer=software\nvolume=20\n") << 0;
        QTest::newRow("not settings") << Place::File << QByteArray("\x00\xff\xfe[[[\n=\n\x01", 10)
                                      << none << QByteArray("[General]\nvolume=20\n") << 0;
        QTest::newRow("a FIFO") << Place::Fifo << QByteArray() << none << QByteArray("a FIFO") << 1;
        QTest::newRow("a folder") << Place::Folder << QByteArray() << none << QByteArray("a folder")
                                  << 1;
        QTest::newRow("a device") << Place::Device << QByteArray() << none
                                  << QByteArray("a link to /dev/null") << 1;
        QTest::newRow("no settings folder")
            << Place::NoFolder << QByteArray() << none << QByteArray("nothing") << 1;
    }
    void readsWhatLiesThereAndKeepsTheChoice() {
        QFETCH(Place, place);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, read);
        QFETCH(QByteArray, afterwards);
        QFETCH(int, said);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString settingsFolder = home.filePath(
            place == Place::NoFolder ? QStringLiteral("gone") : QStringLiteral("config"));
        if (place != Place::NoFolder)
            QVERIFY(QDir().mkpath(settingsFolder + QStringLiteral("/kestrow")));
        const QString path = settingsFolder + QStringLiteral("/kestrow/kestrow.conf");
        const QByteArray name = QFile::encodeName(path);
        switch (place) {
        case Place::File: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
            break;
        }
        case Place::Fifo:
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            break;
        case Place::Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Place::Device:
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
            break;
        case Place::Nothing:
        case Place::NoFolder:
            break;
        }

        SettingsStore store(path);
        QCOMPARE((QStringList{store.value(Setting::Volume), store.value(Setting::Muted),
                              store.value(Setting::Renderer)}),
                 read);

        // Two choices, each saved before the next: the last one holds, written or not.
        for (const char *volume : {"30", "20"}) {
            store.setValue(Setting::Volume, QLatin1String(volume));
            store.save();
            QVERIFY(store.flush());
            QCOMPARE(store.value(Setting::Volume), QLatin1String(volume));
        }
        QCOMPARE(WhatIsAt(path), afterwards);
        QCOMPARE(FailuresSaid(), said);
        // Nothing beside the file (no copy written aside and left), and no settings folder made
        // where the desktop made none.
        if (place == Place::NoFolder)
            QVERIFY(!QFileInfo::exists(settingsFolder));
        else
            QCOMPARE(QDir(QFileInfo(path).path())
                         .entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("kestrow.conf")});
    }

    // A write that failed is made good by the next one that can be made: everything this run
    // chose reaches the file, not only the last change.
    void aFailedWriteIsMadeGoodByTheNext() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString settingsFolder = home.filePath(QStringLiteral("config"));
        SettingsStore store(settingsFolder + QStringLiteral("/kestrow/kestrow.conf"));
        store.setValue(Setting::Muted, QStringLiteral("true"));
        store.save();
        QVERIFY(store.flush());
        QCOMPARE(FailuresSaid(), 1);

        // The desktop makes the settings folder.
        QVERIFY(QDir().mkpath(settingsFolder));
        store.setValue(Setting::Volume, QStringLiteral("55"));
        store.save();
        QVERIFY(store.flush());
        QCOMPARE(WhatIsAt(store.filePath()), QByteArray("[General]\nmuted=true\nvolume=55\n"));
        QCOMPARE(FailuresSaid(), 1);
    }

    // The choices made in a run are written as the store goes, as at the end of the process.
    void writesWhatWaitsAsItGoes() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString path = home.filePath(QStringLiteral("kestrow/kestrow.conf"));
        {
            SettingsStore store(path);
            store.setValue(Setting::Volume, QStringLiteral("70"));
        }
        QCOMPARE(WhatIsAt(path), QByteArray("[General]\nvolume=70\n"));
        QCOMPARE(SettingsStore(path).value(Setting::Volume), QStringLiteral("70"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
