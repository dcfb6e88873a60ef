// The real program opened with no arguments, as a person uses it, on an X screen and on a
// Wayland compositor: the Open button, a movie picked in the open dialog, the movie playing in
// the window with its name as the caption, and the player following the window when it is
// resized.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"
#include "title.h"

using desk::Desk;
using desk::Platform;

namespace {} // namespace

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
        desk.activate(dialog);
        desk.type(beside::Fixture("blue.flv"));
        desk.key(QStringLiteral("Return"));

        QTRY_COMPARE_WITH_TIMEOUT(desk.windowName(window), QStringLiteral("blue.flv"),
                                  desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Qt::blue),
                                 desk::kPictureBound);

        // The control bar's full-screen button, measured from the bottom-right corner, seen
        // before and after a resize: the player fills the new client area.
        const QPoint fromCorner(52, 18);
        QColor buttonFace;
        QTRY_VERIFY_WITH_TIMEOUT(
            (buttonFace = desk.pixelAt(client.bottomRight() + QPoint(1, 1) - fromCorner)).isValid(),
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
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(corner - fromCorner), buttonFace, 8),
                                 desk::kPictureBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(client.center()), Qt::blue),
                                 desk::kPictureBound);
        // Right of where the window ended before, the video now shows.
        QTRY_VERIFY_WITH_TIMEOUT(
            desk::Near(desk.pixelAt(client.topLeft() + QPoint(540, client.height() / 2)), Qt::blue),
            desk::kPictureBound);
        // Nothing of the open dialog is left on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(desk.windowsOf(pid), QStringList{window}, desk::kWindowBound);
    }
};

KESTROW_TEST_MAIN(TestE2EOpen)
#include "tst_e2e_open.moc"
