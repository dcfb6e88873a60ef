// The real program opened with no arguments, as a person uses it: the Open button, a movie
// picked in the open dialog, the movie playing in the window with its name as the caption,
// and the player following the window when it is resized.

#include "beside.h"
#include "running.h"
#include "testmain.h"
#include "xscreen.h"

#include <QTemporaryDir>

namespace {

constexpr char kTitle[] = "Kestrow 1.0";

// A window of the program other than the one given, once there is one.
QString OtherWindow(qint64 pid, const QString &known) {
    for (const QString &window : xscreen::WindowsOf(pid)) {
        if (window != known)
            return window;
    }
    return {};
}

QColor PixelAt(const QPoint &point) {
    return xscreen::PixelAt(point.x(), point.y());
}

} // namespace

class TestE2EOpen : public QObject {
    Q_OBJECT

private slots:
    void openPickedMovieAndResize() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = beside::MakeProgramTree(dir.path(), beside::RealRuntime());
        Running run;
        run.process.start(program, {});
        QVERIFY(run.process.waitForStarted());
        const qint64 pid = run.process.processId();
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = xscreen::WindowOf(pid, QLatin1String(kTitle))).isEmpty(), 10000);

        // The Open button sits in the middle of the window.
        QRect client = xscreen::ClientGeometry(window);
        xscreen::Click(client.center().x(), client.center().y());
        QString dialog;
        QTRY_VERIFY_WITH_TIMEOUT(!(dialog = OtherWindow(pid, window)).isEmpty(), 10000);
        xscreen::Activate(dialog);
        xscreen::Type(beside::Fixture("blue.flv"));
        xscreen::Key(QStringLiteral("Return"));

        QTRY_COMPARE_WITH_TIMEOUT(xscreen::WindowName(window), QStringLiteral("blue.flv"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::Near(PixelAt(client.center()), Qt::blue), 10000);

        // The control bar's full-screen button, measured from the bottom-right corner, seen
        // before and after a resize: the player fills the new client area.
        const QPoint fromCorner(52, 18);
        const QColor buttonFace = PixelAt(client.bottomRight() + QPoint(1, 1) - fromCorner);
        const QSize larger(800, 500);
        const QPoint newCorner = client.topLeft() + QPoint(larger.width(), larger.height());
        QVERIFY(!xscreen::Near(PixelAt(newCorner - fromCorner), buttonFace, 8));
        xscreen::Resize(window, larger);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window).size(), larger, 10000);
        client = xscreen::ClientGeometry(window);
        const QPoint corner = client.bottomRight() + QPoint(1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::Near(PixelAt(corner - fromCorner), buttonFace, 8), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::Near(PixelAt(client.center()), Qt::blue), 10000);
        // Right of where the window ended before, the video now shows.
        QTRY_VERIFY_WITH_TIMEOUT(
            xscreen::Near(PixelAt(client.topLeft() + QPoint(540, client.height() / 2)), Qt::blue),
            10000);
        // Nothing of the open dialog is left on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::WindowsOf(pid), QStringList{window}, 10000);
    }
};

KESTROW_TEST_MAIN(TestE2EOpen)
#include "tst_e2e_open.moc"
