// The throttle between the engine's position reports and the bar.

#include "valuethrottle.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Far beyond the throttle's one-second interval, for a loaded machine.
constexpr int kPassBound = 10000;

} // namespace

class TestValueThrottle : public QObject {
    Q_OBJECT

private slots:
    void throttlePassesFirstAndLast() {
        runtime::ValueThrottle throttle(1000);
        QSignalSpy passed(&throttle, &runtime::ValueThrottle::passed);
        for (int i = 1; i <= 50; ++i)
            throttle.push(i);
        QCOMPARE(passed.size(), 1);
        QCOMPARE(passed.at(0).at(0).toDouble(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(passed.size(), 2, kPassBound);
        QCOMPARE(passed.at(1).at(0).toDouble(), 50.0);
    }

    void throttleClearDropsWhatWaits() {
        runtime::ValueThrottle throttle(50);
        QSignalSpy passed(&throttle, &runtime::ValueThrottle::passed);
        throttle.push(1);
        throttle.push(2);
        throttle.clear();
        throttle.push(3); // nothing waits any more, so this passes at once
        QCOMPARE(passed.size(), 2);
        QCOMPARE(passed.at(1).at(0).toDouble(), 3.0);
    }
};

QTEST_GUILESS_MAIN(TestValueThrottle)
#include "tst_valuethrottle.moc"
