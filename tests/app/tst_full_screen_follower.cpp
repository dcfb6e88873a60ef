// SPDX-License-Identifier: GPL-3.0-or-later
// How the program tells the window system's own full-screen changes from the answers to its
// requests, against a window system that answers in its own time: the program's requests and
// the window system's reports in a given order, the reports fed through Qt's own window-system
// event queue as a window manager or a compositor delivers them.

#include "FullScreenFollower.h"
#include "testmain.h"

#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Longer than a second: a slow compositor's answer, which still answers the request.
constexpr int kLateMs = 1500;

} // namespace

class TestFullScreenFollower : public QObject {
    Q_OBJECT

private slots:
    // Each step is "ask:on" or "ask:off" (the program's request, as a click on the hot spot or
    // Esc makes it), "report:on", "report:off" or "report:max" (the window system's new state,
    // full screen or not, or maximised), or "late" (the window system takes its time). The
    // program follows each change it is told of, as the main window does.
    void followsOnlyTheSystemsOwnChanges_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("followed");
        QTest::newRow("the system enters by itself") << "report:on"
                                                     << "on";
        QTest::newRow("the system leaves by itself") << "ask:on report:on report:off"
                                                     << "off";
        QTest::newRow("our request answered") << "ask:on report:on"
                                              << "";
        QTest::newRow("our request answered late") << "ask:on late report:on"
                                                   << "";
        QTest::newRow("click and Esc, both answered") << "ask:on ask:off report:on report:off"
                                                      << "";
        QTest::newRow("click and Esc, both answered late")
            << "ask:on ask:off late report:on late report:off"
            << "";
        QTest::newRow("click, Esc and click, the middle answers skipped")
            << "ask:on ask:off ask:on late report:on"
            << "";
        QTest::newRow("the system enters once every answer is in")
            << "ask:on ask:off late report:on report:off report:on"
            << "on";
        QTest::newRow("the system enters, then leaves") << "report:on report:off"
                                                        << "on off";
        QTest::newRow("the system maximises") << "report:max"
                                              << "";
        QTest::newRow("the system leaves for maximised") << "ask:on report:on report:max"
                                                         << "off";
    }
    void followsOnlyTheSystemsOwnChanges() {
        QFETCH(QString, steps);
        QFETCH(QString, followed);
        QWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FullScreenFollower follower;
        follower.Watch(&window);
        QStringList follows;
        connect(&follower, &FullScreenFollower::ChangedBySystem, this, [&](bool on) {
            follows.append(on ? QStringLiteral("on") : QStringLiteral("off"));
            follower.Requested(on);
        });

        for (const QString &step : steps.split(u' ')) {
            if (step == QLatin1String("late")) {
                QTest::qWait(kLateMs);
            } else if (step.startsWith(QLatin1String("ask:"))) {
                follower.Requested(step == QLatin1String("ask:on"));
            } else {
                const Qt::WindowStates state =
                    step == QLatin1String("report:on")    ? Qt::WindowFullScreen
                    : step == QLatin1String("report:max") ? Qt::WindowMaximized
                                                          : Qt::WindowNoState;
                QWindowSystemInterface::handleWindowStateChanged(&window, state,
                                                                 window.windowStates());
                QWindowSystemInterface::flushWindowSystemEvents();
            }
            // The follower decides once the window system's batch is in.
            QCoreApplication::processEvents();
        }
        QCOMPARE(follows.join(u' '), followed);
    }
};

KESTROW_TEST_MAIN(TestFullScreenFollower)
#include "tst_full_screen_follower.moc"
