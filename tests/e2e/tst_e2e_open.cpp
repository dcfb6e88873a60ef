// SPDX-License-Identifier: GPL-3.0-or-later
// The real program opened with no arguments, as a person uses it, on an X screen and on a
// Wayland compositor: the Open button, a movie picked in the open dialog or dropped on the
// window from a file manager, the movie playing in the window with its name as the caption,
// and the player following the window when it is resized.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "running.h"
#include "testmain.h"
#include "title.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <filesystem>

using desk::Desk;
using desk::Platform;

class TestE2EOpen : public QObject {
    Q_OBJECT

private slots:
    void openPickedMovieAndResize_data() { desk::PlatformRows(); }
    void openPickedMovieAndResize() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Start start;
        start.arguments = {};
        desk::Program program(desk, start);
        const qint64 pid = program.Pid();
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());

        // The Open button sits in the middle of the window.
        QRect client = desk.clientGeometry(window);
        desk.click(client.center());
        QString dialog;
        QTRY_VERIFY_WITH_TIMEOUT(!(dialog = desk.dialogOf(pid)).isEmpty(), desk::kWindowBound);
        // Typed once the program has made the dialog its active window: into a dialog that is
        // not yet active, Qt's file dialog takes each folder of a typed path for a pick, and
        // Enter then opens the first of them instead of the file.
        desk.activate(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isActive(dialog), desk::kAnswerBound);
        desk.type(beside::Fixture("blue.flv"));
        desk.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(desk.windowName(window), QStringLiteral("blue.flv"),
                                  desk::kWindowBound);
        // Nothing of the open dialog is left on the screen, where the colours below are read.
        QTRY_COMPARE_WITH_TIMEOUT(desk.windowsOf(pid), QStringList{window}, desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Qt::blue),
                                 desk::kPictureBound);

        // The pointer goes where the window is not, now or once larger: left where the Open
        // button was, it may rest on the bar (the compositor places new windows at random, and
        // the window moves below), and the tip it raises would hide the colours read below.
        desk.movePointer(desk.screen().bottomRight());

        // The control bar's full-screen button, measured from the bottom-right corner, seen
        // before and after a resize: the player fills the new client area.
        const QPoint fromCorner(52, 18);
        client = desk.clientGeometry(window);
        QColor buttonFace;
        QTRY_VERIFY_WITH_TIMEOUT(
            (buttonFace = desk.pixelAt(client.bottomRight() + QPoint(1, 1) - fromCorner))
                    .isValid() &&
                !desk::Near(buttonFace, Qt::blue),
            desk::kWindowBound);
        // Where the larger window fits on the screen.
        desk.move(window, QPoint(0, 40));
        QTRY_COMPARE_LE_WITH_TIMEOUT(desk.outerGeometry(window).top(), 60, desk::kWindowBound);
        client = desk.clientGeometry(window);
        const QSize larger(800, 500);
        const QPoint newCorner = client.topLeft() + QPoint(larger.width(), larger.height());
        QVERIFY(!desk::Near(desk.pixelAt(newCorner - fromCorner), buttonFace, 8));
        desk.resize(window, larger);
        QTRY_COMPARE_WITH_TIMEOUT(desk.clientGeometry(window).size(), larger, desk::kWindowBound);
        client = desk.clientGeometry(window);
        const QPoint corner = client.bottomRight() + QPoint(1, 1);
        QTRY_VERIFY2_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(corner - fromCorner), buttonFace, 8),
            qPrintable(QStringLiteral("%1 where the button's face (%2) was looked for, in a client "
                                      "of %3x%4")
                           .arg(desk.pixelAt(corner - fromCorner).name(), buttonFace.name())
                           .arg(desk.clientGeometry(window).width())
                           .arg(desk.clientGeometry(window).height())),
            desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Qt::blue),
                                 desk::kPictureBound);
        // Right of where the window ended before, the video now shows.
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(client.topLeft() + QPoint(540, client.height() / 2)), Qt::blue),
            desk::kPictureBound);
        QCOMPARE(desk.windowsOf(pid), QStringList{window});
    }

    // A file dropped on the window opens, also one whose name is not UTF-8 (copied from an
    // older system, say): the name's bytes reach the player as a command line gives them, and
    // the caption shows the name as Qt shows file names.
    void droppedMovieOpens_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QByteArray>("name");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "utf-8 name") << QByteArray("blue caf\xc3\xa9.flv");
            desk::Row(platform, "latin-1 name") << QByteArray("blue caf\xe9.flv");
        }
    }
    void droppedMovieOpens() {
        QFETCH(Platform, platform);
        QFETCH(QByteArray, name);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QByteArray clip = QFile::encodeName(scratch.path()) + '/' + name;
        std::error_code copied;
        std::filesystem::copy_file(QFile::encodeName(beside::Fixture("blue.flv")).toStdString(),
                                   clip.toStdString(), copied);
        QVERIFY2(!copied, copied.message().c_str());
        // Qt does not see the name, and could not remove it with the folder.
        const auto removeClip = qScopeGuard([&] { std::filesystem::remove(clip.toStdString()); });

        desk::Start start;
        start.arguments = {};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        Running source;
        source.process.setProcessEnvironment(desk.environment());
        source.process.start(QStringLiteral(KESTROW_DRAG_SOURCE),
                             {QString::fromLatin1("file://" + clip.toPercentEncoding("/"))});
        QString from;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(from = desk.windowOf(source.process.processId(), QStringLiteral("drag source")))
                 .isEmpty(),
            desk::kWindowBound);
        // Side by side, as a file manager's window beside the player's.
        desk.move(window, QPoint(40, 40));
        desk.move(from, QPoint(700, 40));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.outerGeometry(window).intersects(desk.outerGeometry(from)),
                                 desk::kWindowBound);

        QByteArray said;
        const auto sourceSaid = [&](const char *what) {
            said += source.process.readAllStandardOutput();
            return said.contains(what);
        };
        const QPoint grab = desk.clientGeometry(from).center();
        const QPoint target = desk.clientGeometry(window).center();
        desk.press(grab);
        // Moved on at every look: the drag begins with a move, and goes on until the window
        // under the pointer would take the drop.
        int step = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (desk.movePointer(grab + QPoint(8 + step++ % 2, 0)), sourceSaid("dragging")),
            desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(
            (desk.movePointer(target + QPoint(step++ % 2, 0)), sourceSaid("taken")),
            desk::kAnswerBound);
        desk.release(target);
        QTRY_VERIFY2_WITH_TIMEOUT(sourceSaid("dropped"), said.constData(), desk::kAnswerBound);

        QTRY_COMPARE_WITH_TIMEOUT(desk.windowName(window), QFile::decodeName(name),
                                  desk::kWindowBound);
        // The pointer off the picture, where its own picture would not be taken for the movie's.
        desk.movePointer(grab);
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(desk.clientGeometry(window).center()), Qt::blue),
            desk::kPictureBound);
        // No message of a file that could not be opened.
        QCOMPARE(desk.windowsOf(program.Pid()), QStringList{window});
    }
};

KESTROW_TEST_MAIN(TestE2EOpen)
#include "tst_e2e_open.moc"
