// Full screen as a person meets it: the real program plays a movie named on its command line
// on an X screen with a window manager; a click on the control bar's full-screen button fills
// the screen with the movie, Esc brings the window back where and as it was, and a right-click
// on the picture opens no menu.

#include "beside.h"
#include "running.h"
#include "testmain.h"
#include "xscreen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QColor Red(255, 0, 0);

// The one visible window of a process, once it shows exactly one.
QString OnlyWindow(qint64 pid) {
    const QStringList windows = xscreen::WindowsOf(pid);
    return windows.size() == 1 ? windows.constFirst() : QString();
}

// The program, started on red.flv from a tree of its own; stopped by its process id when the
// test is done.
class Program {
public:
    Program() {
        if (!dir_.isValid())
            qFatal("no temporary folder");
        running_.process.start(beside::MakeProgramTree(dir_.path(), beside::RealRuntime()),
                               {beside::Fixture("red.flv")});
    }
    qint64 Pid() const { return running_.process.processId(); }

    // Its one window, once that is named after the movie; empty if it never is.
    QString Window() {
        QString window;
        const bool named = QTest::qWaitFor(
            [&] {
                window = OnlyWindow(Pid());
                return !window.isEmpty() && xscreen::WindowName(window) == QLatin1String("red.flv");
            },
            20000);
        return named ? window : QString();
    }

private:
    QTemporaryDir dir_;
    Running running_;
};

bool ShowsRed(QPoint at) {
    return xscreen::Near(xscreen::GrabPixel(at.x(), at.y()), Red);
}

} // namespace

class TestE2eFullScreen : public QObject {
    Q_OBJECT

private slots:
    void fullScreenAndBack() {
        Program program;
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QRect client = xscreen::ClientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsRed(client.center()), 20000);
        const QRect outer = xscreen::OuterGeometry(window);
        QVERIFY(xscreen::HasFrame(window));

        // A right-click on the playing picture opens no menu: had it opened one, the menu
        // would take the next click, and the window would not go to full screen.
        xscreen::Click(client.center().x(), client.center().y(), 3);
        const QPoint hotSpot = xscreen::FullScreenButton(client);
        xscreen::Click(hotSpot.x(), hotSpot.y());

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_VERIFY_WITH_TIMEOUT(xscreen::IsFullScreen(window), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window), screen, 10000);
        QVERIFY(!xscreen::HasFrame(window));
        // The movie plays across the whole screen, far from where the window was (the 4:3
        // picture fills the screen's height, centred).
        QTRY_VERIFY_WITH_TIMEOUT(ShowsRed(screen.center() + QPoint(-440, -300)), 20000);
        QVERIFY(ShowsRed(screen.center() + QPoint(440, 300)));
        QCOMPARE(xscreen::WindowsOf(program.Pid()), QStringList{window});

        xscreen::Key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!xscreen::IsFullScreen(window), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window), outer, 10000);
        QVERIFY(xscreen::HasFrame(window));
        QVERIFY(!xscreen::WindowState(window).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
        client = xscreen::ClientGeometry(window);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsRed(client.center()), 20000);

        // In full screen too, a right-click opens no menu and Esc still brings the window back.
        xscreen::Click(hotSpot.x(), hotSpot.y());
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window), screen, 10000);
        xscreen::Click(screen.center().x(), screen.center().y(), 3);
        xscreen::Key(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window), outer, 10000);
        QCOMPARE(xscreen::WindowsOf(program.Pid()), QStringList{window});
    }

    // How long a person waits, from the click on the full-screen button to the movie's first
    // frame across the screen. Reported, not judged: a benchmark's job.
    void timeToFirstFullScreenFrame() {
        Program program;
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const QRect outer = xscreen::OuterGeometry(window);
        const QRect client = xscreen::ClientGeometry(window);
        const QPoint hotSpot = xscreen::FullScreenButton(client);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A place that only the full-screen picture covers.
        const QPoint far = screen.center() + QPoint(440, 300);
        QVERIFY(!outer.contains(far));

        QList<qint64> times;
        for (int run = 0; run < 5; ++run) {
            QTRY_VERIFY_WITH_TIMEOUT(ShowsRed(client.center()), 20000);
            xscreen::MovePointer(hotSpot.x(), hotSpot.y());
            QElapsedTimer clock;
            clock.start();
            xscreen::Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
            // Polled closely (QTest::qWaitFor sleeps 10 ms between looks), so the time is the
            // screen's and not the polling's.
            while (!xscreen::Near(xscreen::GrabPixel(far.x(), far.y()), Red) &&
                   clock.elapsed() < 20000)
                QTest::qWait(2);
            QVERIFY(clock.elapsed() < 20000);
            times.append(clock.elapsed());

            xscreen::Key(QStringLiteral("Escape"));
            QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window), outer, 10000);
        }
        std::sort(times.begin(), times.end());
        qInfo("click on the full-screen button to its first frame, ms: %s; median %lld",
              qPrintable([&] {
                  QStringList all;
                  for (qint64 t : times)
                      all.append(QString::number(t));
                  return all.join(u' ');
              }()),
              times.at(times.size() / 2));
    }
};

KESTROW_TEST_MAIN(TestE2eFullScreen)
#include "tst_e2e_fullscreen.moc"
