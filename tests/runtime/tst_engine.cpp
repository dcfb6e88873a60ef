// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on its own, as the player drives it: its configuration, and an engine that
// starts, opens a file and plays it, refuses what it cannot play, starts a file it has open
// again in place for the next control, and lets go of everything when it goes.

#include "base/regularfile.h"
#include "beside.h"
#include "bounds.h"
#include "engine/engine.h"
#include "engine/mpvoptions.h"
#include "ownclips.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>

namespace {

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// An engine with what it last reported, rendering each frame it offers as the player does.
struct Watched {
    std::unique_ptr<runtime::Engine> engine;
    QImage frame;
    QSize renderSize{64, 48}; // the size each frame is rendered at
    double position = -1;
    double duration = 0;
    bool paused = false;
    int loads = 0;
    QStringList failures;

    // Starts an engine; the test fails at once when there is none.
    Watched() {
        QString error;
        engine = runtime::Engine::create({}, &error);
        if (!engine)
            qFatal("no engine: %s", qPrintable(error));
        runtime::Engine *en = engine.get();
        QObject::connect(en, &runtime::Engine::frameReady, en,
                         [this] { engine->render(frame, renderSize); });
        QObject::connect(en, &runtime::Engine::positionChanged, en,
                         [this](double s) { position = s; });
        QObject::connect(en, &runtime::Engine::durationChanged, en,
                         [this](double s) { duration = s; });
        QObject::connect(en, &runtime::Engine::pausedChanged, en, [this](bool p) { paused = p; });
        QObject::connect(en, &runtime::Engine::fileLoaded, en, [this] { ++loads; });
        QObject::connect(en, &runtime::Engine::playbackFailed, en,
                         [this](const QString &reason) { failures.append(reason); });
    }
    Watched(const Watched &) = delete;
    Watched &operator=(const Watched &) = delete;
    // Opens a file by its path, as the player does once it has checked the file.
    QString open(const QString &path, bool paused = false) {
        return engine->open(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                            runtime::OpenRegularFile(path), paused);
    }
    bool loaded(const QString &path) const {
        return engine->hasLoaded(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    }
    QRgb centre() const { return frame.isNull() ? 0 : frame.pixel(32, 24); }
};

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // libmpv reads numbers with the C locale's decimal point.
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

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
        const QStringList refused = runtime::ApplyEngineOptions(handle, QString());
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u"; ")));
        QCOMPARE(mpv_initialize(handle), 0);
        // The OpenGL path's hardware decoding, set once the engine runs, with CUDA and without.
        for (const bool cuda : {false, true}) {
            const QStringList decoding =
                runtime::ApplyOptions(handle, runtime::HardwareDecodingOptions(cuda));
            QVERIFY2(decoding.isEmpty(), qPrintable(decoding.join(u"; ")));
        }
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

    // The software path's conversion shows the colours a file holds, read with the colour
    // matrix and range the file states, at the video's own size and scaled up or down: each
    // of eight colour bars within a few levels of the colour it was made from. A wrong matrix
    // or range, or a change of gamut, moves some bar by ten levels or more.
    void showsTheColoursTheFileHolds_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("size");
        for (const char *fixture : {"bars_bt601.flv", "bars_bt709.flv"}) {
            const QString name = QString::fromLatin1(fixture);
            QTest::addRow("%s, own size", fixture) << name << QSize(320, 180);
            QTest::addRow("%s, scaled up", fixture) << name << QSize(960, 540);
            QTest::addRow("%s, scaled down", fixture) << name << QSize(200, 112);
        }
    }
    void showsTheColoursTheFileHolds() {
        QFETCH(QString, fixture);
        QFETCH(QSize, size);
        // The bars from left to right, as the fixture was made: 75 % of full scale.
        constexpr int kOn = 191;
        const QRgb bars[] = {qRgb(kOn, kOn, kOn), qRgb(kOn, kOn, 0), qRgb(0, kOn, kOn),
                             qRgb(0, kOn, 0),     qRgb(kOn, 0, kOn), qRgb(kOn, 0, 0),
                             qRgb(0, 0, kOn),     qRgb(0, 0, 0)};
        // Within what a viewer cannot tell on a flat patch; the rounding of 8-bit limited
        // range there and back takes up to 2.
        constexpr int kLevels = 4;
        Watched w;
        w.renderSize = size;
        QCOMPARE(w.open(beside::Fixture(qPrintable(fixture))), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.frame.size(), size, kAnswerBound);
        for (int i = 0; i < 8; ++i) {
            const QPoint centre((2 * i + 1) * size.width() / 16, size.height() / 2);
            const QRgb shown = w.frame.pixel(centre);
            const int off = std::max({std::abs(qRed(shown) - qRed(bars[i])),
                                      std::abs(qGreen(shown) - qGreen(bars[i])),
                                      std::abs(qBlue(shown) - qBlue(bars[i]))});
            QVERIFY2(off <= kLevels,
                     qPrintable(QStringLiteral("bar %1: shows #%2 for #%3")
                                    .arg(i)
                                    .arg(shown & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                    .arg(bars[i] & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
        }
    }

    // A file opened plays from its start: its length, a moving position and frames of its
    // picture, every pixel opaque; the engine knows it has that very file loaded.
    void opensAndPlays() {
        Watched w;
        const QString clip = beside::Fixture("red.flv");
        QCOMPARE(w.open(clip), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.loads, 1, kAnswerBound);
        QTRY_COMPARE_GT_WITH_TIMEOUT(w.duration, 29.0, kAnswerBound);
        QCOMPARE_LT(w.duration, 31.0);
        QTRY_COMPARE_GT_WITH_TIMEOUT(w.position, 0.5, kAnswerBound);
        QVERIFY(!w.paused);
        QVERIFY(IsRed(w.centre()));
        QCOMPARE(w.frame.size(), QSize(64, 48));
        QCOMPARE(w.frame.format(), QImage::Format_RGB32);
        QCOMPARE(w.frame.pixel(0, 0) >> 24, 0xFFu);
        QVERIFY(w.loaded(clip));
        QVERIFY(!w.loaded(beside::Fixture("blue.flv")));
        QCOMPARE(w.failures, QStringList());
    }

    // A picture with an alpha channel of its own shows opaque, as every picture does: seen
    // through, it would show what lies behind the window. Here see-through between two opaque
    // bands, where a pass over the bars beside a picture would stop.
    void aPictureWithItsOwnAlphaShowsOpaque() {
        Watched w;
        QCOMPARE(w.open(beside::Fixture("alpha.mov")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(w.centre()), kAnswerBound);
        for (int y = 0; y < w.frame.height(); ++y)
            for (int x = 0; x < w.frame.width(); ++x)
                QVERIFY2(w.frame.pixel(x, y) >> 24 == 0xFFu,
                         qPrintable(QStringLiteral("see-through at %1,%2").arg(x).arg(y)));
    }

    // Opened paused, the first frame comes and the position stays at the start.
    void opensPaused() {
        Watched w;
        QCOMPARE(w.open(beside::Fixture("red.flv"), true), QString());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(w.centre()), kAnswerBound);
        QVERIFY(w.paused);
        QCOMPARE_LT(w.position, 0.1);
    }

    // What the engine cannot play it says so in words that finish "Cannot play "x": ...", and
    // it plays the next file as if nothing had happened.
    void refusesWhatItCannotPlay_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text, not a video")
            << "not_video.flv"
            << "it is not a video the player can read (unrecognized file format).";
        // Read as a playlist, it would lead on to the file it names.
        QTest::newRow("playlist")
            << "playlist.flv"
            << "it is not a video the player can read (unrecognized file format).";
    }
    void refusesWhatItCannotPlay() {
        QFETCH(QString, fixture);
        QFETCH(QString, reason);
        Watched w;
        const QString path = beside::Fixture(qPrintable(fixture));
        QCOMPARE(w.open(path), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.failures, QStringList{reason}, kAnswerBound);
        QCOMPARE(w.loads, 0);
        QVERIFY(!w.loaded(path));
        QVERIFY(w.frame.isNull());

        QCOMPARE(w.open(beside::Fixture("red.flv")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(w.centre()), kAnswerBound);
        QCOMPARE(w.failures, QStringList{reason});
    }

    // The same file once more, as the next control asks for it, starts again in place: back
    // at its start, loaded once more as far as the listener can tell, paused if asked. The
    // engine reads the file it opened: one put in its place under its name since leaves it
    // playing that (it starts again in place, with the first); a file written over since is
    // opened anew.
    void startsAgainInPlace_data() {
        QTest::addColumn<QString>("change"); // what became of the file
        QTest::addColumn<bool>("paused");
        QTest::newRow("the same file") << "" << false;
        QTest::newRow("the same file, paused") << "" << true;
        QTest::newRow("another file in its place") << "replaced" << false;
        QTest::newRow("written over") << "written over" << false;
    }
    void startsAgainInPlace() {
        QFETCH(QString, change);
        QFETCH(bool, paused);
        OwnClips clips;
        const QString &clip = clips.clip;

        Watched w;
        QCOMPARE(w.open(clip), QString());
        QTRY_COMPARE_GT_WITH_TIMEOUT(w.position, 2.0, kAnswerBound);
        const bool rewritten = change == u"written over";
        if (change == u"replaced")
            QVERIFY(clips.rewriteClip());
        if (rewritten)
            QVERIFY(clips.overwriteClip());
        QCOMPARE(w.loaded(clip), !rewritten);
        QSignalSpy presence(w.engine.get(), &runtime::Engine::videoPresenceKnown);
        QCOMPARE(w.open(clip, paused), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.loads, 2, kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(presence.size(), 1, kAnswerBound);
        QCOMPARE(presence.constFirst().constFirst(), QVariant(true));
        QTRY_VERIFY_WITH_TIMEOUT(rewritten ? IsBlue(w.centre()) : IsRed(w.centre()), kAnswerBound);
        QTRY_COMPARE_LT_WITH_TIMEOUT(w.position, 1.0, kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(w.paused, paused, kAnswerBound);
        QVERIFY(w.loaded(clip));
        QCOMPARE(w.failures, QStringList());
    }

    // Every value is reported again on each open, for a listener that came after the last.
    void reportsItsStateAgainOnOpen() {
        Watched w;
        const QString clip = beside::Fixture("red.flv");
        QCOMPARE(w.open(clip), QString());
        QTRY_COMPARE_GT_WITH_TIMEOUT(w.position, 0.5, kAnswerBound);
        QSignalSpy durations(w.engine.get(), &runtime::Engine::durationChanged);
        QSignalSpy volumes(w.engine.get(), &runtime::Engine::volumeChanged);
        QSignalSpy mutes(w.engine.get(), &runtime::Engine::mutedChanged);
        QCOMPARE(w.open(clip), QString());
        QTRY_COMPARE_GE_WITH_TIMEOUT(durations.size(), 1, kAnswerBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(volumes.size(), 1, kAnswerBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(mutes.size(), 1, kAnswerBound);
        QCOMPARE_GT(durations.constLast().constFirst().toDouble(), 29.0);
    }

    // An engine that goes lets go of its file at once, playing or not, also with a frame
    // offered and not yet rendered; what it had queued for the GUI thread reaches no one.
    void letsGoOfItsFileWhenItGoes_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }
    void letsGoOfItsFileWhenItGoes() {
        QFETCH(bool, paused);
        OwnClips clips;
        const QString &clip = clips.clip;
        Watched w;
        QCOMPARE(w.open(clip, paused), QString());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(w.centre()), kAnswerBound);
        QVERIFY(HoldsOpen(clip));
        QPointer<runtime::Engine> engine = w.engine.get();
        // Frames keep coming while it plays; from here on none is rendered.
        QObject::disconnect(w.engine.get(), &runtime::Engine::frameReady, nullptr, nullptr);
        if (!paused) {
            QSignalSpy offered(w.engine.get(), &runtime::Engine::frameReady);
            QVERIFY(offered.wait(kAnswerBound));
        }
        w.engine.reset();
        QVERIFY(!engine);
        QVERIFY(!HoldsOpen(clip));
        // What it had queued for the GUI thread comes due, for no one.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Engines come and go one after another, each starting on its own.
    void engineAfterEngine() {
        for (int i = 0; i < 3; ++i) {
            Watched w;
            QCOMPARE(w.open(beside::Fixture(i % 2 ? "blue.flv" : "red.flv")), QString());
            QTRY_VERIFY_WITH_TIMEOUT(i % 2 ? IsBlue(w.centre()) : IsRed(w.centre()), kAnswerBound);
        }
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
