// SPDX-License-Identifier: GPL-3.0-or-later
// The look ahead on the seek bar, offscreen: its source gives the keyframe at or before a
// moment, keeps a few dozen pictures and answers the moments they show at once, decodes only
// the last moment of a burst and never shows the picture of a moment the pointer has left;
// the control shows the picture above the pointer, and none for a movie with sound alone.

#include "beside.h"
#include "media/lookaheadsource.h"
#include "playerrig.h"
#include "ui/lookahead.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int kWidth = runtime::LookAhead::kWidth;

// Whether a colour is the one named, as a scaled-down picture of a solid colour shows it.
bool Is(QRgb c, const QColor &named) {
    return std::abs(qRed(c) - named.red()) < 40 && std::abs(qGreen(c) - named.green()) < 40 &&
           std::abs(qBlue(c) - named.blue()) < 40;
}

QColor Named(const char *name) {
    return QColor(QLatin1String(name));
}

QString Described(QRgb c) {
    return QColor(c).name();
}

// The picture of a moment, as the source gives it once it has come; null when none comes.
QImage PictureOf(runtime::LookAheadSource &source, double seconds) {
    if (QImage cached = source.want(seconds); !cached.isNull())
        return cached;
    QSignalSpy ready(&source, &runtime::LookAheadSource::pictureReady);
    if (!ready.wait(kAnswerBound))
        return {};
    return ready.last().at(1).value<QImage>();
}

QByteArray FixtureName(const char *name) {
    return QFile::encodeName(beside::Fixture(name));
}

} // namespace

class TestLookAhead : public QObject {
    Q_OBJECT

private slots:
    // The keyframe at or before the moment, a keyframe being enough: Sorenson with one every
    // 0.48 s or every 10 s, H.264 with its one keyframe at the start; the picture 160 pixels
    // wide, as high as the movie's shape, the right way up.
    void picturesTheKeyframeOfTheMoment_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("topLeft");
        QTest::addColumn<QString>("bottomRight");
        QTest::newRow("first half") << "red_then_blue.flv" << 5.0 << 120 << "red"
                                    << "red";
        QTest::newRow("second half") << "red_then_blue.flv" << 25.0 << 120 << "blue"
                                     << "blue";
        QTest::newRow("past the end") << "red_then_blue.flv" << 99.0 << 120 << "blue"
                                      << "blue";
        QTest::newRow("before the start") << "red_then_blue.flv" << -3.0 << 120 << "red"
                                          << "red";
        QTest::newRow("keyframes 10 s apart, before the change")
            << "ending_sorenson.flv" << 9.5 << 120 << "green"
            << "green";
        QTest::newRow("keyframes 10 s apart, after it")
            << "ending_sorenson.flv" << 19.0 << 120 << "magenta"
            << "magenta";
        QTest::newRow("H.264, its one keyframe at the start")
            << "ending_h264.flv" << 19.0 << 120 << "green"
            << "green";
        QTest::newRow("H.264 quarters") << "quadrants.flv" << 10.0 << 120 << "red"
                                        << "yellow";
        QTest::newRow("MP4") << "pattern.mp4" << 1.0 << 120 << ""
                             << "";
    }
    void picturesTheKeyframeOfTheMoment() {
        QFETCH(QString, file);
        QFETCH(double, seconds);
        QFETCH(int, height);
        QFETCH(QString, topLeft);
        QFETCH(QString, bottomRight);
        runtime::LookAheadSource source;
        source.open(FixtureName(file.toLatin1().constData()), kWidth);
        const QImage picture = PictureOf(source, seconds);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(kWidth, height));
        const QRgb first = picture.pixel(kWidth / 8, height / 8);
        const QRgb last = picture.pixel(kWidth * 7 / 8, height * 7 / 8);
        if (!topLeft.isEmpty())
            QVERIFY2(Is(first, Named(qPrintable(topLeft))), qPrintable(Described(first)));
        if (!bottomRight.isEmpty())
            QVERIFY2(Is(last, Named(qPrintable(bottomRight))), qPrintable(Described(last)));
    }

    // Moments the cached keyframe shows come at once, without the decoder; the cache keeps
    // the last few dozen pictures used, the oldest going first.
    void cachesTheLastFewDozenPictures() {
        runtime::LookAheadSource source;
        source.open(FixtureName("red_then_blue.flv"), kWidth);
        QVERIFY(!PictureOf(source, 5.0).isNull());
        QCOMPARE(source.cachedPictures(), 1);
        QSignalSpy ready(&source, &runtime::LookAheadSource::pictureReady);
        // Up to the next keyframe, 0.48 s after the one before 5 s.
        for (const double moment : {5.0, 4.9, 5.1, 5.2})
            QVERIFY2(!source.want(moment).isNull(), qPrintable(QString::number(moment)));
        QCOMPARE(source.cachedPictures(), 1);
        QVERIFY(ready.isEmpty());

        // Half a second apart, each its own keyframe: more than the cache holds.
        constexpr int kMoments = runtime::LookAheadSource::kCachedPictures + 12;
        for (int i = 0; i < kMoments; ++i)
            QVERIFY(!PictureOf(source, 0.5 * i).isNull());
        QCOMPARE(source.cachedPictures(), runtime::LookAheadSource::kCachedPictures);
        QVERIFY(!source.want(0.5 * (kMoments - 1)).isNull());
        QVERIFY(source.want(0.0).isNull());
        source.forget();
    }

    // Of a burst of moments only the last is decoded; a picture of a moment the pointer left
    // while it was decoded is cached and never shown; after a forget nothing is.
    void dropsMomentsThePointerHasLeft() {
        runtime::LookAheadSource source;
        source.open(FixtureName("red_then_blue.flv"), kWidth);
        QSignalSpy ready(&source, &runtime::LookAheadSource::pictureReady);
        for (int i = 1; i <= 10; ++i)
            source.want(2.5 * i);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, kAnswerBound);
        QCOMPARE(ready.at(0).at(0).toDouble(), 25.0);
        QVERIFY(Is(ready.at(0).at(1).value<QImage>().pixel(kWidth / 2, 60), Named("blue")));
        QCOMPARE(source.cachedPictures(), 1);

        // The pointer moves on once the first moment has been handed to the decoder: whether
        // the decoder got to it or took the second in its place, only the second shows.
        source.want(5.0);
        QMetaObject::invokeMethod(
            &source, [&] { source.want(20.0); }, Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, kAnswerBound);
        QCOMPARE(ready.at(1).at(0).toDouble(), 20.0);
        const int cached = source.cachedPictures();

        // Left before the decoder was handed it: never decoded.
        source.want(10.0);
        source.forget();
        source.want(27.0);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 3, kAnswerBound);
        QCOMPARE(ready.at(2).at(0).toDouble(), 27.0);
        QCOMPARE(source.cachedPictures(), cached + 1);
        QVERIFY(source.want(10.0).isNull());
        source.forget();

        // Left once handed to the decoder and come back to at once: its picture still comes.
        source.want(12.0);
        QMetaObject::invokeMethod(
            &source,
            [&] {
                source.forget();
                source.want(12.0);
            },
            Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 4, kAnswerBound);
        QCOMPARE(ready.at(3).at(0).toDouble(), 12.0);
        // Every picture shown was of the moment wanted last.
        QCOMPARE(ready.size(), 4);
    }

    // Another movie takes the place of the last, pictures and all.
    void aNewMovieStartsAfresh() {
        runtime::LookAheadSource source;
        source.open(FixtureName("red.flv"), kWidth);
        QVERIFY(Is(PictureOf(source, 10.0).pixel(kWidth / 2, 60), Named("red")));
        source.open(FixtureName("blue.flv"), kWidth);
        QCOMPARE(source.cachedPictures(), 0);
        QVERIFY(Is(PictureOf(source, 10.0).pixel(kWidth / 2, 60), Named("blue")));
    }

    // Sound alone, and files the decoder cannot read: no pictures, said once.
    void noPicturesWhereThereAreNone_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("sound alone") << "audio_only.flv";
        QTest::newRow("not a video") << "not_video.flv";
        QTest::newRow("no such file") << "no such clip.flv";
    }
    void noPicturesWhereThereAreNone() {
        QFETCH(QString, file);
        runtime::LookAheadSource source;
        QSignalSpy none(&source, &runtime::LookAheadSource::noPictures);
        source.open(FixtureName(file.toLatin1().constData()), kWidth);
        QVERIFY(source.hasPictures());
        QTRY_COMPARE_WITH_TIMEOUT(none.size(), 1, kAnswerBound);
        QVERIFY(!source.hasPictures());
        QVERIFY(source.want(1.0).isNull());
    }

    // Resting on the seek bar, the picture of the moment shows above the pointer, in the
    // window and in full screen over the floating bar; it follows the pointer, and goes when
    // the pointer leaves the seek bar or presses on it.
    void showsThePictureAbovePointer_data() {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("in a window") << false;
        QTest::newRow("in full screen") << true;
    }
    void showsThePictureAbovePointer() {
        QFETCH(bool, fullScreen);
        Rig rig;
        if (fullScreen) {
            // As the host does: the window fills the screen, and a new control fills the window.
            rig.owner.showFullScreen();
            QTRY_VERIFY_WITH_TIMEOUT(rig.owner.isFullScreen(), kHangGuardMs);
            rig.replaceControl();
        }
        rig.load(PlayerUrl(beside::Fixture("red_then_blue.flv")));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 29.0, kHangGuardMs);
        QCOMPARE(rig.bar().fullScreen(), fullScreen);
        QWindow *window = rig.owner.windowHandle();
        const runtime::LookAhead &lookAhead = rig.widget().lookAhead();
        const QRect track = rig.bar().layout().seekTrack;
        const int y = track.center().y();
        const auto at = [&](double fraction) {
            return QPoint(track.left() + int((track.width() - 1) * fraction), y);
        };
        const auto shows = [&](const char *colour) {
            const QRect r = lookAhead.rect();
            return !r.isEmpty() &&
                   Is(PixelAt(rig.widget().grab().toImage(), r.center()), Named(colour));
        };

        QTest::mouseMove(window, rig.bar().layout().video.center());
        QVERIFY(lookAhead.rect().isEmpty());
        QTest::mouseMove(window, at(0.25));
        QTRY_VERIFY_WITH_TIMEOUT(shows("red"), kHangGuardMs);
        const QRect first = lookAhead.rect();
        QCOMPARE(first.width(), kWidth);
        QCOMPARE(first.left() + kWidth / 2, at(0.25).x());
        QCOMPARE(first.bottom(), rig.bar().layout().bar.top() - runtime::LookAhead::kGap - 1);
        // The time stays the tip's, beside the picture.
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::isVisible() ? QToolTip::text() : QString(),
                                  QStringLiteral("0:07"), kHangGuardMs);

        QTest::mouseMove(window, at(0.75));
        QTRY_VERIFY_WITH_TIMEOUT(shows("blue"), kHangGuardMs);
        QCOMPARE(lookAhead.rect().left() + kWidth / 2, at(0.75).x());

        QTest::mousePress(window, Qt::LeftButton, {}, at(0.75));
        QVERIFY(lookAhead.rect().isEmpty());
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(0.75));
        QTRY_VERIFY_WITH_TIMEOUT(shows("blue"), kHangGuardMs);
        QTest::mouseMove(window, rig.bar().layout().playPause.center());
        QVERIFY(lookAhead.rect().isEmpty());
    }

    // Sound alone: the seek bar tells the time and shows no picture, and no decoder opens.
    void soundAloneShowsTheTimeAlone() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("audio_only.flv")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().loaded() && !rig.model().hasVideo(), kHangGuardMs);
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 2.0, kHangGuardMs);
        QWindow *window = rig.owner.windowHandle();
        const QRect track = rig.bar().layout().seekTrack;
        QTest::mouseMove(window, rig.bar().layout().video.center());
        QTest::mouseMove(window, QPoint(track.center().x(), track.center().y()));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text().startsWith("0:0"),
                                 kHangGuardMs);
        QVERIFY(rig.widget().lookAhead().rect().isEmpty());
        QVERIFY(rig.widget().lookAhead().source().path().isEmpty());
    }
};

QTEST_MAIN(TestLookAhead)
#include "tst_lookahead.moc"
