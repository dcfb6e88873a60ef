// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a still: its name from the movie and the time in it, a PNG file that reads back as the
// picture at its own size, never written over a file that is there, and a readable reason with
// nothing left behind where the folder cannot be made or written, or its file system is full.
// Real files in folders of the test's own; the folder that refuses is a read-only or full file
// system of its own when the test runs as root.

#include "bounds.h"
#include "picturesfolder.h"
#include "player/stillsaver.h"
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <optional>

#include <unistd.h>

using runtime::StillWritten;

namespace {

// A picture of noise, which no encoder makes much smaller.
QImage Noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000u | (QRandomGenerator::global()->generate() & 0xFFFFFFu);
    }
    return image;
}

QStringList FilesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestStillSaver : public QObject {
    Q_OBJECT

private slots:
    void names_data() {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("name");
        QTest::newRow("a clip") << "clip.flv" << 83.456 << 1 << "clip 0-01-23.456.png";
        QTest::newRow("its second") << "clip.flv" << 83.456 << 2 << "clip 0-01-23.456 (2).png";
        QTest::newRow("hours in") << "a.long.film.flv" << 3723.5 << 1
                                  << "a.long.film 1-02-03.500.png";
        QTest::newRow("the start") << "clip.flv" << 0.0 << 1 << "clip 0-00-00.000.png";
        QTest::newRow("a thousandth rounded")
            << "clip.flv" << 59.9996 << 1 << "clip 0-01-00.000.png";
        QTest::newRow("no extension") << "clip" << 1.0 << 1 << "clip 0-00-01.000.png";
        QTest::newRow("blanks and others")
            << "my clip é.flv" << 1.0 << 1 << "my clip é 0-00-01.000.png";
        QTest::newRow("no number of a time")
            << "clip.flv" << std::numeric_limits<double>::quiet_NaN() << 1
            << "clip 0-00-00.000.png";
    }
    void names() {
        QFETCH(QString, movie);
        QFETCH(double, seconds);
        QFETCH(int, copy);
        QTEST(runtime::StillFileName(movie, seconds, copy), "name");
    }

    // The file reads back as the very picture; a folder that is not there yet is made; names
    // that are taken stay as they were, and the still gets the next free one.
    void writesANewFileBesideTheOthers_data() {
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QStringList>("there"); // files in the folder before
        QTest::addColumn<QString>("written");
        QTest::newRow("an empty folder") << true << QStringList() << "clip 0-00-04.000.png";
        QTest::newRow("no folder yet") << false << QStringList() << "clip 0-00-04.000.png";
        QTest::newRow("the name taken")
            << true << QStringList{"clip 0-00-04.000.png"} << "clip 0-00-04.000 (2).png";
        QTest::newRow("two names taken")
            << true << QStringList{"clip 0-00-04.000.png", "clip 0-00-04.000 (2).png"}
            << "clip 0-00-04.000 (3).png";
    }
    void writesANewFileBesideTheOthers() {
        QFETCH(bool, folderThere);
        QFETCH(QStringList, there);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Pictures/Stills"));
        if (folderThere)
            QVERIFY(QDir().mkpath(folder));
        for (const QString &name : std::as_const(there)) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        const QImage still = Noise({160, 120});
        const StillWritten result =
            runtime::WriteStill(still, folder, QStringLiteral("clip.flv"), 4);
        QCOMPARE(result.problem, QString());
        QCOMPARE(result.path, QDir(folder).filePath(written));
        QImage back(result.path, "PNG");
        QCOMPARE(back.size(), still.size());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), still);
        for (const QString &name : std::as_const(there)) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), name.toUtf8());
        }
        QCOMPARE(FilesIn(folder).size(), there.size() + 1);
    }

    void saysWhyItCannotSave_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("problem"); // its start; the folder's name follows
        QTest::newRow("a file where the folder belongs") << "file"
                                                         << "the folder ";
        QTest::newRow("a read-only folder") << "read-only"
                                            << "the folder ";
        QTest::newRow("a full file system") << "full"
                                            << "it cannot be written in ";
    }
    void saysWhyItCannotSave() {
        QFETCH(QString, fault);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("Pictures"));
        QVERIFY(QDir().mkpath(folder));
        const bool root = ::geteuid() == 0;
        std::optional<SmallFileSystem> small;
        const auto writable = QFile::permissions(folder);
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
        if (fault == u"full" || (fault == u"read-only" && root)) {
            small.emplace(folder, "64k");
            if (!small->mounted())
                QSKIP("a file system of the test's own needs root and mount");
        }
        if (fault == u"file") {
            QFile file(dir.filePath(QStringLiteral("a file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = file.fileName() + QStringLiteral("/Pictures");
        } else if (fault == u"read-only") {
            QVERIFY(root ? small->makeReadOnly()
                         : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QVERIFY(Fill(folder));
        }
        const QStringList before = FilesIn(folder);

        const StillWritten result =
            runtime::WriteStill(Noise({320, 240}), folder, QStringLiteral("clip.flv"), 4);
        QCOMPARE(result.path, QString());
        QVERIFY2(result.problem.startsWith(problem + QDir::toNativeSeparators(folder)),
                 qPrintable(result.problem));
        // Nothing left behind, not even a part of the file.
        QCOMPARE(FilesIn(folder), before);
    }

    // The saver writes into the desktop's Pictures folder away from its own thread, and tells
    // what became of each still in the order they were asked.
    void savesIntoThePicturesFolder() {
        QTemporaryDir dir;
        const QString pictures = dir.filePath(QStringLiteral("My Pictures"));
        QVERIFY(NamePicturesFolder(dir.path(), pictures));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), pictures);

        runtime::StillSaver saver;
        QSignalSpy written(&saver, &runtime::StillSaver::written);
        const QImage still = Noise({64, 48});
        saver.save(still, QStringLiteral("clip.flv"), 1.5);
        saver.save(still, QStringLiteral("clip.flv"), 1.5);
        QVERIFY(written.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, kAnswerBound);
        const auto path = [&](int i) {
            return written.at(i).at(0).value<StillWritten>().path;
        };
        QCOMPARE(path(0), pictures + QStringLiteral("/clip 0-00-01.500.png"));
        QCOMPARE(path(1), pictures + QStringLiteral("/clip 0-00-01.500 (2).png"));
        QCOMPARE(QImage(path(1)).convertToFormat(QImage::Format_RGB32), still);
    }
};

QTEST_GUILESS_MAIN(TestStillSaver)
#include "tst_stillsaver.moc"
