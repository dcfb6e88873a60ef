// The engine's configuration and the throttle between the engine and the bar.

#include "mpvoptions.h"
#include "valuethrottle.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <mpv/client.h>

#include <clocale>

namespace {

// Far beyond the throttle's one-second interval, for a loaded machine.
constexpr int kPassBound = 10000;

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // A misspelt or vanished option would only be skipped at run time; here it fails. The
    // engine writes its own log only while the runtime's log category is on.
    void engineAcceptsEveryOption_data() {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<QByteArray>("msgLevel");
        QTest::addColumn<QByteArray>("terminal");
        QTest::newRow("log off (the default)") << false << QByteArray("all=no") << QByteArray("no");
        QTest::newRow("log on") << true << QByteArray("all=v") << QByteArray("yes");
    }
    void engineAcceptsEveryOption() {
        QFETCH(bool, logging);
        QLoggingCategory::setFilterRules(
            QStringLiteral("kestrow.runtime.debug=%1").arg(logging ? "true" : "false"));
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        std::setlocale(LC_NUMERIC, "C");
        mpv_handle *handle = mpv_create();
        QVERIFY(handle);
        const QStringList refused = runtime::ApplyEngineOptions(handle);
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u"; ")));
        QCOMPARE(mpv_initialize(handle), 0);
        // The libavformat options are a key=value list; make sure it was read as one.
        char *lavf = mpv_get_property_string(handle, "demuxer-lavf-o");
        QCOMPARE(QByteArray(lavf), QByteArray("protocol_whitelist=file,format_whitelist=flv"));
        mpv_free(lavf);
        char *vo = mpv_get_property_string(handle, "vo");
        QCOMPARE(QByteArray(vo), QByteArray("libmpv"));
        mpv_free(vo);
        QFETCH(QByteArray, msgLevel);
        QFETCH(QByteArray, terminal);
        char *level = mpv_get_property_string(handle, "msg-level");
        QCOMPARE(QByteArray(level), msgLevel);
        mpv_free(level);
        char *term = mpv_get_property_string(handle, "terminal");
        QCOMPARE(QByteArray(term), terminal);
        mpv_free(term);
        mpv_terminate_destroy(handle);
    }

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

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
