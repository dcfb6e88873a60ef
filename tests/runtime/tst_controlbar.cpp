// The control bar: where its parts lie at any size, what a click on them asks for, that its
// setters repaint only on change, and that the full-screen button is drawn where the host
// expects it.

#include "controlbar.h"
#include "controlbarpainter.h"
#include "playerwidget.h"

#include <QSignalSpy>
#include <QTest>

using runtime::BarLayout;
using runtime::ControlBar;

namespace {

// The full-screen button face as the host hit-tests it: inclusive corners.
QRect HostHotSpot(QSize size) {
    return QRect(QPoint(size.width() - 53, size.height() - 19),
                 QPoint(size.width() - 36, size.height() - 3));
}

} // namespace

class TestControlBar : public QObject {
    Q_OBJECT

private slots:
    void fullScreenButtonAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("host default") << QSize(480, 286);
        QTest::newRow("small") << QSize(200, 100);
        QTest::newRow("full screen") << QSize(1920, 1080);
        QTest::newRow("odd") << QSize(333, 257);
        QTest::newRow("narrower than the bar's parts") << QSize(60, 30);
        QTest::newRow("lower than the bar") << QSize(100, 10);
        QTest::newRow("tiny") << QSize(3, 2);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void fullScreenButtonAtEverySize() {
        QFETCH(QSize, size);
        ControlBar bar;
        bar.setControlSize(size);
        const QRect spot = HostHotSpot(size);
        QCOMPARE(bar.layout().fullScreen, spot);
        // Its whole face hits it, and nothing just outside does.
        for (const QPoint p : {spot.topLeft(), spot.topRight(), spot.bottomLeft(),
                               spot.bottomRight(), spot.center()})
            QCOMPARE(bar.hitTest(p), ControlBar::Part::FullScreen);
        for (const QPoint p : {spot.topLeft() - QPoint(1, 0), spot.topRight() + QPoint(1, 0),
                               spot.topLeft() - QPoint(0, 1), spot.bottomLeft() + QPoint(0, 1)})
            QVERIFY(bar.hitTest(p) != ControlBar::Part::FullScreen);
        // A click there (where it lies inside the control) is a full-screen click.
        if (QRect(QPoint(0, 0), size).contains(spot.center())) {
            QSignalSpy clicked(&bar, &ControlBar::fullScreenClicked);
            QVERIFY(bar.mousePress(spot.center()));
            bar.mouseRelease(spot.center());
            QCOMPARE(clicked.size(), 1);
        }
    }

    // Painted by the real control: every pixel of the face stands out from the bar, and the
    // bar shows through just outside it.
    void fullScreenButtonPainted_data() { fullScreenButtonAtEverySize_data(); }
    void fullScreenButtonPainted() {
        QFETCH(QSize, size);
        runtime::PlayerWidget control({10, 0}, nullptr);
        control.resize(size);
        const QImage shot = control.grab().toImage();
        const QRgb background = runtime::barcolors::kBackground.rgb();
        const QRect spot = HostHotSpot(size) & control.rect();
        for (int y = spot.top(); y <= spot.bottom(); ++y)
            for (int x = spot.left(); x <= spot.right(); ++x)
                QVERIFY2(shot.pixel(x, y) != background,
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
        if (size.width() >= 200 && size.height() >= 22) {
            const int middle = spot.center().y();
            QCOMPARE(shot.pixel(spot.left() - 1, middle), background);
            QCOMPARE(shot.pixel(spot.right() + 1, middle), background);
            QCOMPARE(shot.pixel(spot.center().x(), spot.top() - 1), background);
            QCOMPARE(shot.pixel(spot.center().x(), spot.bottom() + 1), background);
            // Not a plain square: the arrows are drawn on the face.
            QSet<QRgb> colours;
            for (int y = spot.top(); y <= spot.bottom(); ++y)
                for (int x = spot.left(); x <= spot.right(); ++x)
                    colours.insert(shot.pixel(x, y));
            QVERIFY(colours.contains(runtime::barcolors::kFace.rgb()));
            QVERIFY(colours.contains(runtime::barcolors::kIcon.rgb()));
        }
    }

    void layoutFitsTheControl() {
        const BarLayout l = BarLayout::forSize({480, 286});
        QCOMPARE(l.bar, QRect(0, 286 - 22, 480, 22));
        QCOMPARE(l.video, QRect(0, 0, 480, 286 - 22));
        // Mute and volume fit in the 35 pixels right of the full-screen button.
        for (const QRect &r : {l.mute, l.volume}) {
            QVERIFY(r.left() > l.fullScreen.right());
            QVERIFY(r.right() < 480);
        }
        QVERIFY(l.seek.left() > l.elapsed.right());
        QVERIFY(l.seek.right() < l.total.left());
        QVERIFY(l.total.right() < l.fullScreen.left());
        QVERIFY(l.seek.width() > 200);
        // Too small for a picture: no negative sizes anywhere.
        const BarLayout tiny = BarLayout::forSize({5, 5});
        QVERIFY(tiny.video.height() >= 0 && tiny.video.width() >= 0);
    }

    void settersRepaintOnlyTheBarAndOnlyOnChange() {
        ControlBar bar;
        bar.setControlSize({480, 286});
        QSignalSpy repaint(&bar, &ControlBar::repaintNeeded);
        bar.setPosition(1.5);
        bar.setPosition(1.5);
        bar.setDuration(30);
        bar.setDuration(30);
        bar.setPlaying(true);
        bar.setPlaying(true);
        bar.setMuted(true);
        bar.setMuted(true);
        bar.setVolume(40);
        bar.setVolume(40);
        bar.setBuffered(3);
        bar.setBuffered(3);
        QCOMPARE(repaint.size(), 6);
        for (const QList<QVariant> &args : repaint)
            QCOMPARE(args.at(0).toRect(), bar.layout().bar);
    }

    void clicksLeaveAsSignals() {
        ControlBar bar;
        bar.setControlSize({480, 286});
        const BarLayout &l = bar.layout();
        QSignalSpy play(&bar, &ControlBar::playPauseClicked);
        QSignalSpy mute(&bar, &ControlBar::muteClicked);
        QSignalSpy volume(&bar, &ControlBar::volumeRequested);
        QVERIFY(bar.mousePress(l.playPause.center()));
        QVERIFY(bar.mousePress(l.mute.center()));
        QVERIFY(bar.mousePress(QPoint(l.volume.left(), l.volume.center().y())));
        bar.mouseMove(QPoint(l.volume.right() + 50, l.volume.center().y()));
        bar.mouseRelease(QPoint(l.volume.right() + 50, l.volume.center().y()));
        QCOMPARE(play.size(), 1);
        QCOMPARE(mute.size(), 1);
        QCOMPARE(volume.size(), 2);
        QCOMPARE(volume.at(0).at(0).toInt(), 0);
        QCOMPARE(volume.at(1).at(0).toInt(), 100);
        // Outside the bar the press is not the bar's.
        QVERIFY(!bar.mousePress(l.video.center()));
    }

    void dragOnTheSeekBar() {
        ControlBar bar;
        bar.setControlSize({480, 286});
        const QRect track = bar.layout().seekTrack;
        QSignalSpy seek(&bar, &ControlBar::seekRequested);
        // Nothing to seek in before the duration is known.
        bar.mousePress(track.center());
        bar.mouseRelease(track.center());
        QCOMPARE(seek.size(), 0);

        bar.setDuration(100);
        bar.mousePress(QPoint(track.left(), track.center().y()));
        bar.mouseMove(QPoint(track.left() + (track.width() - 1) / 2, track.center().y()));
        QCOMPARE(bar.shownPosition(), 100.0 * ((track.width() - 1) / 2) / (track.width() - 1));
        QCOMPARE(bar.position(), 0.0);                // the engine has not moved yet
        bar.mouseMove(QPoint(track.right() + 40, 0)); // past the end holds at the end
        bar.mouseRelease(QPoint(track.right() + 40, 0));
        QCOMPARE(seek.size(), 4);
        QCOMPARE(seek.at(0), (QVariantList{0.0, false}));
        QCOMPARE(seek.at(2), (QVariantList{100.0, false}));
        QCOMPARE(seek.at(3), (QVariantList{100.0, true}));
        QCOMPARE(bar.position(), 100.0);
    }

    void timeText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("fraction") << 59.9 << "0:59";
        QTest::newRow("minutes") << 754.0 << "12:34";
        QTest::newRow("hours") << 3723.0 << "1:02:03";
        QTest::newRow("negative") << -4.0 << "0:00";
        QTest::newRow("not a number") << std::nan("") << "0:00";
    }
    void timeText() {
        QFETCH(double, seconds);
        QTEST(runtime::FormatTime(seconds), "text");
    }
};

QTEST_MAIN(TestControlBar)
#include "tst_controlbar.moc"
