// The real program at start, as a person meets it: without a usable player runtime it says
// so, starts the installer beside it and ends without opening the movie it was given; with
// the runtime, the movie named on the command line plays at once.

#include "beside.h"
#include "running.h"
#include "testmain.h"
#include "xscreen.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr char kTitle[] = "Kestrow 1.0";
constexpr char kText[] = "Install Flash ActiveX 10.";

// A stand-in for the installer that leaves its argument count in a mark file.
void WriteInstallerStandIn(const QString &dir, const QString &mark) {
    QFile file(dir + QStringLiteral("/install_flash_player_10_active_x.exe"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                   .arg(mark)
                   .toUtf8());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// The text label of a message box like the program's, laid out but never shown on the
// screen, as pixels.
QImage ReferenceLabel() {
    QMessageBox box(QMessageBox::NoIcon, QLatin1String(kTitle), QLatin1String(kText),
                    QMessageBox::Ok);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    return label ? label->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Whether part appears, pixel for pixel, somewhere in image.
bool Contains(const QImage &image, const QImage &part) {
    const auto matchesAt = [&](int left, int top) {
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                if (image.pixel(left + x, top + y) != part.pixel(x, y))
                    return false;
            }
        }
        return true;
    };
    for (int top = 0; top + part.height() <= image.height(); ++top) {
        for (int left = 0; left + part.width() <= image.width(); ++left) {
            if (matchesAt(left, top))
                return true;
        }
    }
    return false;
}

QString Property(const QString &window, const char *name) {
    return xscreen::Run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), window, QLatin1String(name)});
}

// The program's modal dialog and its main window, once both are on the screen.
bool FindDialog(qint64 pid, QString &dialog, QString &main) {
    dialog.clear();
    main.clear();
    for (const QString &window : xscreen::WindowsOf(pid)) {
        if (Property(window, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"))
            dialog = window;
        else
            main = window;
    }
    return !dialog.isEmpty() && !main.isEmpty();
}

} // namespace

class TestE2EStartup : public QObject {
    Q_OBJECT

private slots:
    // The message comes first; the installer starts only once it is answered; then the
    // program ends, and the movie it was given never opened.
    void refusesWithoutUsableRuntime_data() {
        QTest::addColumn<QString>("module");
        QTest::newRow("no runtime registered") << QString();
        QTest::newRow("a runtime of version 9") << beside::Version9Runtime();
    }
    void refusesWithoutUsableRuntime() {
        QFETCH(QString, module);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = beside::MakeProgramTree(dir.path(), module);
        const QString mark = dir.filePath(QStringLiteral("installer-ran"));
        WriteInstallerStandIn(dir.path(), mark);

        Running run;
        run.process.start(program, {beside::Fixture("red.flv")});
        QVERIFY(run.process.waitForStarted());
        const qint64 pid = run.process.processId();
        QString box;
        QString main;
        QTRY_VERIFY_WITH_TIMEOUT(FindDialog(pid, box, main), 10000);
        QCOMPARE(xscreen::WindowName(box), QLatin1String(kTitle));
        QVERIFY(xscreen::WindowState(box).contains(QStringLiteral("_NET_WM_STATE_MODAL")));
        // Nothing opened before the message: the caption would be the movie's name.
        QCOMPARE(xscreen::WindowName(main), QLatin1String(kTitle));
        QVERIFY(!QFile::exists(mark));

        // The box shows the text exactly: its label is, pixel for pixel, that of a box of the
        // same kind with that text made here, in the same style and fonts.
        const QImage expected = ReferenceLabel();
        QVERIFY(!expected.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(
            Contains(xscreen::Capture(box).convertToFormat(QImage::Format_RGB32), expected), 10000);

        xscreen::Activate(box);
        xscreen::Key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
        // The program ends by itself (it may already have done so while the test waited).
        QTRY_COMPARE_WITH_TIMEOUT(run.process.state(), QProcess::NotRunning, 10000);
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        QFile marked(mark);
        QVERIFY(marked.open(QIODevice::ReadOnly));
        QCOMPARE(marked.readAll().trimmed(), QByteArray("0")); // started with no arguments
    }

    // With the runtime, the one argument plays at once: its colour fills the window and its
    // file name is the caption.
    void opensCommandLineMovie_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name"); // the name the movie is given on the command line
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red.flv") << "red.flv"
                                 << "red.flv" << QColor(Qt::red);
        QTest::newRow("a name with blanks and an ampersand")
            << "blue.flv"
            << "my blue & clip.flv" << QColor(Qt::blue);
    }
    void opensCommandLineMovie() {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = beside::MakeProgramTree(dir.path(), beside::RealRuntime());
        const QString movie = dir.filePath(name);
        QVERIFY(QFile::copy(beside::Fixture(fixture.toUtf8().constData()), movie));

        Running run;
        run.process.start(program, {movie});
        QVERIFY(run.process.waitForStarted());
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = xscreen::WindowOf(run.process.processId(), name)).isEmpty(), 10000);
        const QPoint centre = xscreen::ClientGeometry(window).center();
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::Near(xscreen::PixelAt(centre.x(), centre.y()), colour),
                                 10000);
    }
};

KESTROW_TEST_MAIN(TestE2EStartup)
#include "tst_e2e_startup.moc"
