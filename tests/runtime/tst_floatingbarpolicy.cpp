// SPDX-License-Identifier: GPL-3.0-or-later
// When the bar shows: always in a window; in full screen while the pointer shows, the movie
// does not play or a part has the keyboard, and for a while after a key or the wheel acted.

#include "ui/floatingbarpolicy.h"

#include "bounds.h"

#include <QSignalSpy>
#include <QTest>

using Policy = runtime::FloatingBarPolicy;

class TestFloatingBarPolicy : public QObject {
    Q_OBJECT

private slots:
    void decides_data() {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("pointerShown");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("partFocused");
        QTest::addColumn<bool>("acted"); // a key or the wheel acted just now
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("forActionAlone");

        QTest::newRow("a window, whatever the pointer")
            << false << false << true << false << false << true << false;
        QTest::newRow("a window after a key")
            << false << false << true << false << true << true << false;
        QTest::newRow("full screen, the pointer moving")
            << true << true << true << false << false << true << false;
        QTest::newRow("full screen, the pointer hidden")
            << true << false << true << false << false << false << false;
        QTest::newRow("full screen, the pointer hidden, paused")
            << true << false << false << false << false << true << false;
        QTest::newRow("full screen, the pointer hidden, a part with the keyboard")
            << true << false << true << true << false << true << false;
        QTest::newRow("full screen, the pointer hidden, after a key")
            << true << false << true << false << true << true << true;
        QTest::newRow("full screen, after a key, the pointer moving")
            << true << true << true << false << true << true << false;
        QTest::newRow("full screen, after a key, paused")
            << true << false << false << false << true << true << false;
        QTest::newRow("full screen, after a key, a part with the keyboard")
            << true << false << true << true << true << true << false;
    }
    void decides() {
        QFETCH(bool, fullScreen);
        QFETCH(bool, pointerShown);
        QFETCH(bool, playing);
        QFETCH(bool, partFocused);
        QFETCH(bool, acted);
        QFETCH(bool, shows);
        QFETCH(bool, forActionAlone);
        const Policy::Situation situation{fullScreen, pointerShown, playing, partFocused};
        Policy policy;
        if (acted)
            policy.acted(situation);
        QCOMPARE(policy.shows(situation), shows);
        QCOMPARE(policy.showsForActionAlone(situation), forActionAlone);
    }

    // The while after an action ends by itself, and says so, and the bar goes; a key in a
    // window leaves no while behind for full screen.
    void theWhileAfterAnActionEnds() {
        const Policy::Situation hidden{.fullScreen = true, .pointerShown = false, .playing = true};
        Policy policy;
        QSignalSpy ended(&policy, &Policy::afterActionEnded);
        policy.acted(hidden);
        QVERIFY(policy.shows(hidden));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kAnswerBound);
        QVERIFY(!policy.shows(hidden));
        QVERIFY(!policy.showsForActionAlone(hidden));

        Policy::Situation window = hidden;
        window.fullScreen = false;
        policy.acted(window);
        QVERIFY(!policy.shows(hidden));
    }
};

QTEST_MAIN(TestFloatingBarPolicy)
#include "tst_floatingbarpolicy.moc"
