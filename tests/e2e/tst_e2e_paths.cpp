// SPDX-License-Identifier: GPL-3.0-or-later
// The real program where names are awkward, on an X screen and on a Wayland compositor: copied
// to a folder whose name holds blanks, "&", "%", "#", "?" or "\", and playing a movie whose
// name holds them too. Every such character has to survive the player URL, in the player
// movie's URL and in the movie's.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using desk::Desk;
using desk::Platform;

class TestE2EPaths : public QObject {
    Q_OBJECT

private slots:
    void playsFromAwkwardFolders_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("movie");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "blank, ampersand, percent, hash, question mark")
                << "what? #1 & 100%"
                << "a? b#c&d%41.flv";
            desk::Row(platform, "backslash") << "back\\slash"
                                             << "back\\slash.flv";
        }
    }
    void playsFromAwkwardFolders() {
        QFETCH(Platform, platform);
        QFETCH(QString, folder);
        QFETCH(QString, movie);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString dir = scratch.path() + u'/' + folder;
        QVERIFY(QDir().mkpath(dir));
        const QString clip = dir + u'/' + movie;
        QVERIFY(QFile::copy(beside::Fixture("red.flv"), clip));

        desk::Start start;
        start.arguments = {clip};
        start.folder = dir;
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QPoint centre = desk.clientGeometry(window).center();
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(centre), Qt::red), desk::kPictureBound);
    }
};

KESTROW_TEST_MAIN(TestE2EPaths)
#include "tst_e2e_paths.moc"
