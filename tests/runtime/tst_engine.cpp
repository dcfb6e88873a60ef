// The engine's configuration.

#include "mpvoptions.h"

#include <QLoggingCategory>
#include <QMap>
#include <QScopeGuard>
#include <QTest>

#include <mpv/client.h>

#include <clocale>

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
        // The libavformat options are a key=value list; make sure it was read as one, with
        // the list of readers as one value. (Its text form cannot tell.)
        mpv_node lavf;
        QCOMPARE(mpv_get_property(handle, "demuxer-lavf-o", MPV_FORMAT_NODE, &lavf), 0);
        QMap<QByteArray, QByteArray> lavfOptions;
        if (lavf.format == MPV_FORMAT_NODE_MAP)
            for (int i = 0; i < lavf.u.list->num; ++i)
                if (lavf.u.list->values[i].format == MPV_FORMAT_STRING)
                    lavfOptions.insert(lavf.u.list->keys[i], lavf.u.list->values[i].u.string);
        mpv_free_node_contents(&lavf);
        const QMap<QByteArray, QByteArray> expectedLavfOptions{
            {"protocol_whitelist", "file"},
            {"format_whitelist", "flv,mov"},
            {"enable_drefs", "0"},
        };
        QCOMPARE(lavfOptions, expectedLavfOptions);
        char *demuxer = mpv_get_property_string(handle, "demuxer");
        QCOMPARE(QByteArray(demuxer), QByteArray("lavf"));
        mpv_free(demuxer);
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
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
