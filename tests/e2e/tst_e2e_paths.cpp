// The real program where names are awkward: copied to a folder whose name holds blanks, "&",
// "%", "#", "?" or "\", and playing a movie whose name holds them too. Every such character
// has to survive the player URL, in the player movie's URL and in the movie's.

#include "beside.h"
#include "running.h"
#include "testmain.h"
#include "xscreen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kShowBound = 20000;

} // namespace

class TestE2EPaths : public QObject {
    Q_OBJECT

private slots:
    void playsFromAwkwardFolders_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("movie");
        QTest::newRow("blank, ampersand, percent, hash, question mark") << "what? #1 & 100%"
                                                                        << "a? b#c&d%41.flv";
        QTest::newRow("backslash") << "back\\slash"
                                   << "back\\slash.flv";
    }
    void playsFromAwkwardFolders() {
        QFETCH(QString, folder);
        QFETCH(QString, movie);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString dir = scratch.path() + u'/' + folder;
        const QString program = beside::MakeProgramTree(dir, beside::RealRuntime());
        const QString clip = dir + u'/' + movie;
        QVERIFY(QFile::copy(beside::Fixture("red.flv"), clip));

        Running run;
        run.process.start(program, {clip});
        QVERIFY(run.process.waitForStarted());
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = xscreen::WindowOf(run.process.processId(), movie)).isEmpty(), kShowBound);
        const QPoint centre = xscreen::ClientGeometry(window).center();
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::Near(xscreen::PixelAt(centre.x(), centre.y()), Qt::red),
                                 kShowBound);
    }
};

KESTROW_TEST_MAIN(TestE2EPaths)
#include "tst_e2e_paths.moc"
