// SPDX-License-Identifier: GPL-3.0-or-later
// The real program at start, as a person meets it on an X screen and on a Wayland compositor:
// without a usable player runtime it says so, starts the installer beside it and ends without
// opening the movie it was given; with the runtime, the movie named on the command line plays
// at once, and the sound libraries keep their complaints about a missing device to themselves.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"
#include "title.h"
#include "xscreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

using desk::Desk;
using desk::Platform;

namespace {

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

// The program's modal dialog and its main window, once both are on the screen.
bool FindDialog(Desk &desk, qint64 pid, QString &dialog, QString &main) {
    main.clear();
    dialog = desk.dialogOf(pid);
    for (const QString &window : desk.windowsOf(pid)) {
        if (window != dialog)
            main = window;
    }
    return !dialog.isEmpty() && !main.isEmpty();
}

// The processes this test adopted: with the test as the subreaper of its descendants, whatever
// the program started and left behind becomes the test's child, running or ended.
QStringList Adopted() {
    QStringList children;
    for (const QFileInfo &task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(task.filePath() + QStringLiteral("/children"));
        if (list.open(QIODevice::ReadOnly))
            children += QString::fromLatin1(list.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return children;
}

// Waits for the adopted processes to end and lets them go.
void ReleaseAdopted() {
    for (const QString &child : Adopted())
        ::waitpid(child.toInt(), nullptr, 0);
}

} // namespace

class TestE2EStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0); }

    // The message comes first; the installer starts only once it is answered; then the
    // program ends, and the movie it was given never opened.
    void refusesWithoutUsableRuntime_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("module");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "no runtime registered") << QString();
            desk::Row(platform, "a runtime of version 9") << beside::Version9Runtime();
        }
    }
    void refusesWithoutUsableRuntime() {
        QFETCH(Platform, platform);
        QFETCH(QString, module);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mark = dir.filePath(QStringLiteral("installer-ran"));
        WriteInstallerStandIn(dir.path(), mark);

        desk::Start start;
        start.folder = dir.path();
        start.module = module;
        desk::Program program(desk, start);
        const qint64 pid = program.Pid();
        QString box;
        QString main;
        QTRY_VERIFY_WITH_TIMEOUT(FindDialog(desk, pid, box, main), desk::kWindowBound);
        QCOMPARE(desk.windowName(box), QLatin1String(kTitle));
        // X11 says the box is modal; Wayland has no word for it.
        if (platform == Platform::X11)
            QVERIFY(xscreen::WindowState(box).contains(QStringLiteral("_NET_WM_STATE_MODAL")));
        // Nothing opened before the message: the caption would be the movie's name.
        QCOMPARE(desk.windowName(main), QLatin1String(kTitle));
        QVERIFY(!QFile::exists(mark));

        // The box shows the text exactly: its label is, pixel for pixel, that of a box of the
        // same kind with that text made here, in the same style and fonts.
        const QImage expected = ReferenceLabel();
        QVERIFY(!expected.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(
            Contains(desk.capture(desk.clientGeometry(box)).convertToFormat(QImage::Format_RGB32),
                     expected),
            desk::kWindowBound);

        desk.activate(box);
        desk.key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), desk::kWindowBound);
        // The program ends by itself (it may already have done so while the test waited).
        QTRY_COMPARE_WITH_TIMEOUT(program.Process().state(), QProcess::NotRunning,
                                  desk::kWindowBound);
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.Process().exitCode(), 0);
        QFile marked(mark);
        QVERIFY(marked.open(QIODevice::ReadOnly));
        QCOMPARE(marked.readAll().trimmed(), QByteArray("0")); // started with no arguments
        // The installer the program started is this test's now.
        QVERIFY(!Adopted().isEmpty());
        ReleaseAdopted();
    }

    // A request to end while the message shows (a logout, kill, Ctrl+C) ends the program
    // without the installer: the message was never answered.
    void endsUnansweredOnRequest_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<int>("signal");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "SIGTERM") << SIGTERM;
            desk::Row(platform, "SIGINT") << SIGINT;
        }
    }
    void endsUnansweredOnRequest() {
        QFETCH(Platform, platform);
        QFETCH(int, signal);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = beside::MakeProgramTree(dir.path(), QString());
        const QString mark = dir.filePath(QStringLiteral("installer-ran"));
        WriteInstallerStandIn(dir.path(), mark);
        ReleaseAdopted();

        Running run;
        run.process.setProcessEnvironment(desk.environment());
        run.process.start(program, {beside::Fixture("red.flv")});
        QVERIFY(run.process.waitForStarted());
        QString box;
        QString main;
        QTRY_VERIFY_WITH_TIMEOUT(FindDialog(desk, run.process.processId(), box, main),
                                 desk::kWindowBound);
        QCOMPARE(::kill(pid_t(run.process.processId()), signal), 0);
        QVERIFY(run.process.waitForFinished(desk::kWindowBound));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        // An installer started on the way out would be this test's child now, running or
        // ended, as in the refusal answered above.
        QCOMPARE(Adopted(), QStringList());
        QVERIFY(!QFile::exists(mark));
    }

    // With the runtime, the one argument plays at once: its colour fills the window and its
    // file name is the caption.
    void opensCommandLineMovie_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name"); // the name the movie is given on the command line
        QTest::addColumn<QColor>("colour");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "red.flv") << "red.flv"
                                           << "red.flv" << QColor(Qt::red);
            desk::Row(platform, "a name with blanks and an ampersand")
                << "blue.flv"
                << "my blue & clip.flv" << QColor(Qt::blue);
        }
    }
    void opensCommandLineMovie() {
        QFETCH(Platform, platform);
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString movie = dir.filePath(name);
        QVERIFY(QFile::copy(beside::Fixture(fixture.toUtf8().constData()), movie));

        Desk &desk = Desk::Of(platform);
        desk::Start start;
        start.arguments = {movie};
        start.folder = dir.path();
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QPoint centre = desk.clientGeometry(window).center();
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(centre), colour), desk::kPictureBound);
    }

    // Without a sound device (this machine's usual state) the libraries the engine tries one
    // after another each explain on the standard error why they failed, on every start.
    // None of that reaches the terminal the program was started from.
    void keepsTheSoundLibrariesQuiet() {
        Desk &desk = Desk::Of(Platform::X11);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Start start;
        start.arguments = {beside::Fixture("red_then_blue_tone.flv")};
        start.environment = {QStringLiteral("PIPEWIRE_DEBUG"), QStringLiteral("QT_LOGGING_RULES")};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        // Blue shows once the movie has played a second with its sound: every output has
        // been tried by then.
        const QPoint centre = desk.clientGeometry(window).center();
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(centre), Qt::blue), desk::kPictureBound);
        program.Process().terminate();
        QVERIFY(program.Process().waitForFinished(desk::kWindowBound));

        const QStringList lines = QString::fromLocal8Bit(program.Output()).split(QLatin1Char('\n'));
        static const QRegularExpression kChatter(
            QStringLiteral("ALSA|PipeWire|pw\\.|^\\[[EWIDT]\\]\\["),
            QRegularExpression::CaseInsensitiveOption);
        const QStringList chatter = lines.filter(kChatter);
        QVERIFY2(chatter.isEmpty(), qPrintable(chatter.join(QLatin1Char('\n'))));
    }
};

KESTROW_TEST_MAIN(TestE2EStartup)
#include "tst_e2e_startup.moc"
