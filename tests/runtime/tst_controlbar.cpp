// SPDX-License-Identifier: GPL-3.0-or-later
// The control bar: where its parts lie at any size and which it leaves out when narrow, what a
// click on them asks for, what their tips say, that its setters repaint only on change, and
// that the full-screen button is drawn where the host expects it.

#include "player/playbackmodel.h"
#include "ui/controlbar.h"
#include "ui/controlbarpainter.h"
#include "ui/playerwidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMap>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using runtime::BarLayout;
using runtime::ControlBar;

namespace {

using runtime::Action;
using runtime::PlayerAction;

// What the bar asked of the player, in order.
QList<Action> Asked(const QSignalSpy &acted) {
    QList<Action> asked;
    for (const QVariantList &arguments : acted)
        asked << arguments.at(0).value<Action>();
    return asked;
}

} // namespace

// Actions print as their kind and amount when a comparison fails.
namespace QTest {
template <> char *toString(const runtime::Action &action) {
    return qstrdup(QByteArray::number(int(action.kind)) + ":" + QByteArray::number(action.amount));
}
} // namespace QTest

namespace {

constexpr int kTipBound = 5000;

// The full-screen button face as the host hit-tests it: inclusive corners.
QRect HostHotSpot(QSize size) {
    return QRect(QPoint(size.width() - 53, size.height() - 19),
                 QPoint(size.width() - 36, size.height() - 3));
}

// The parts that can be left out, most needed first, then mute; the full-screen face is
// always there.
QList<std::pair<QString, QRect>> Parts(const BarLayout &l) {
    return {{"play", l.playPause}, {"seek", l.seek},     {"elapsed", l.elapsed}, {"total", l.total},
            {"speed", l.speed},    {"volume", l.volume}, {"mute", l.mute}};
}

QStringList Shown(const BarLayout &l) {
    QStringList names;
    for (const auto &[name, rect] : Parts(l))
        if (!rect.isEmpty())
            names << name;
    return names;
}

// A point on a part of the bar, by name.
QPoint PointOn(const BarLayout &l, const QString &part) {
    const QMap<QString, QPoint> points{
        {"play", l.playPause.center()},
        {"mute", l.mute.center()},
        {"volume", l.volume.center()},
        {"full screen", l.fullScreen.center()},
        {"seek start", QPoint(l.seekTrack.left(), l.seek.top())},
        {"seek middle", l.seekTrack.center()},
        {"seek end", QPoint(l.seekTrack.right(), l.seek.bottom())},
        {"elapsed", l.elapsed.center()},
        {"gap", QPoint(l.fullScreen.right() + 1, l.fullScreen.center().y())},
        {"picture", l.video.center()},
    };
    return points.value(part, QPoint(-1, -1));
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
        runtime::PlaybackModel model;
        ControlBar bar(model);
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
        runtime::PlayerWidget control({10, 0}, {}, nullptr);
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

    // In a right-to-left language the control follows the language, but its bar keeps its
    // order, as media controls do: painted by the real control, it is the same, pixel for
    // pixel, as in a left-to-right language.
    void staysLeftToRightInRightToLeftLanguages() {
        runtime::PlayerWidget control({10, 0}, {}, nullptr);
        control.resize(480, 286);
        const QRect bar = control.bar().layout().bar;
        const QImage leftToRight = control.grab(bar).toImage();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QCOMPARE(control.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(control.grab(bar).toImage(), leftToRight);
    }

    void layoutFitsTheControl() {
        const BarLayout l = BarLayout::forSize({480, 286});
        QCOMPARE(l.bar, QRect(0, 286 - 22, 480, 22));
        QCOMPARE(l.video, QRect(0, 0, 480, 286 - 22));
        // Mute fits in the 35 pixels right of the full-screen button; the volume slider lies
        // between the total time and the button.
        QVERIFY(l.mute.left() > l.fullScreen.right());
        QVERIFY(l.mute.right() < 480);
        QVERIFY(l.seek.left() > l.elapsed.right());
        QVERIFY(l.seek.right() < l.total.left());
        QVERIFY(l.total.right() < l.volume.left());
        QVERIFY(l.volume.right() < l.fullScreen.left());
        QVERIFY(l.seek.width() > 200);
        // Wide enough for a hand: about two points of volume a pixel.
        QCOMPARE_GE(l.volume.width(), 48);
        // Too small for a picture: no negative sizes anywhere.
        const BarLayout tiny = BarLayout::forSize({5, 5});
        QVERIFY(tiny.video.height() >= 0 && tiny.video.width() >= 0);
    }

    // In full screen the bar floats over the picture, which fills the whole control; the
    // parts keep their places. Hidden, the bar takes nothing but the full-screen face, tells
    // nothing and asks for no repaint until it shows again.
    void aFloatingBarLiesOverThePicture() {
        runtime::PlaybackModel model;
        model.setDuration(30);
        ControlBar bar(model);
        bar.setControlSize({1920, 1080});
        const BarLayout window = bar.layout();
        bar.setFullScreen(true);
        const BarLayout &l = bar.layout();
        QCOMPARE(l.video, QRect(0, 0, 1920, 1080));
        for (const auto part : {&BarLayout::bar, &BarLayout::playPause, &BarLayout::elapsed,
                                &BarLayout::seek, &BarLayout::seekTrack, &BarLayout::total,
                                &BarLayout::fullScreen, &BarLayout::mute, &BarLayout::volume})
            QCOMPARE(l.*part, window.*part);
        QCOMPARE(bar.toolTip(l.fullScreen.center()), QStringLiteral("Leave full screen (Esc)"));

        QSignalSpy repaint(&bar, &ControlBar::repaintNeeded);
        QSignalSpy acted(&bar, &ControlBar::acted);
        QSignalSpy face(&bar, &ControlBar::fullScreenClicked);
        bar.setShown(false);
        bar.setShown(false);
        QCOMPARE(repaint.size(), 1);
        for (const QPoint at : {l.playPause.center(), l.mute.center(), l.seek.center(),
                                l.volume.center(), l.bar.topLeft()}) {
            QCOMPARE(bar.hitTest(at), ControlBar::Part::None);
            QVERIFY(!bar.mousePress(at));
            QCOMPARE(bar.toolTip(at), QString());
        }
        QCOMPARE(bar.pointedTime(l.seek.center()), std::nullopt);
        QVERIFY(acted.isEmpty());
        QVERIFY(bar.mousePress(l.fullScreen.center()));
        QCOMPARE(face.size(), 1);
        QVERIFY(acted.isEmpty());
        model.reportMuted(true);
        model.jumpTo(20);
        QCOMPARE(repaint.size(), 1);

        bar.setShown(true);
        QCOMPARE(repaint.size(), 2);
        QCOMPARE(repaint.last().at(0).toRect(), l.bar);
        QVERIFY(bar.mousePress(l.mute.center()));
        QCOMPARE(Asked(acted).constLast(), Action{PlayerAction::ToggleMute});

        bar.setFullScreen(false);
        QCOMPARE(bar.layout().video, window.video);
        QCOMPARE(bar.toolTip(l.fullScreen.center()), QStringLiteral("Full screen"));
    }

    // As the control narrows the parts go in a fixed order, each with the room it needs.
    void narrowBarsLeaveOutTheLeastNeededParts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"play", "seek", "elapsed", "total", "volume", "mute"};
        QTest::newRow("host default") << 480 << all;
        QTest::newRow("just room for all") << 249 << all;
        QTest::newRow("volume slider goes first")
            << 248 << QStringList{"play", "seek", "elapsed", "total", "mute"};
        QTest::newRow("just room for the total")
            << 197 << QStringList{"play", "seek", "elapsed", "total", "mute"};
        QTest::newRow("then the total") << 196 << QStringList{"play", "seek", "elapsed", "mute"};
        QTest::newRow("just room for the elapsed")
            << 153 << QStringList{"play", "seek", "elapsed", "mute"};
        QTest::newRow("then the elapsed") << 152 << QStringList{"play", "seek", "mute"};
        QTest::newRow("just room for the seek bar") << 111 << QStringList{"play", "seek", "mute"};
        QTest::newRow("then the seek bar") << 110 << QStringList{"play", "mute"};
        QTest::newRow("play/pause clear of the face") << 77 << QStringList{"play", "mute"};
        QTest::newRow("play/pause would touch the face") << 76 << QStringList{"mute"};
        QTest::newRow("mute just inside") << 33 << QStringList{"mute"};
        QTest::newRow("mute would stick out") << 32 << QStringList{};
        QTest::newRow("one pixel") << 1 << QStringList{};
        QTest::newRow("empty") << 0 << QStringList{};
    }
    void narrowBarsLeaveOutTheLeastNeededParts() {
        QFETCH(int, width);
        const BarLayout l = BarLayout::forSize({width, 286});
        QTEST(Shown(l), "shown");
        QCOMPARE(l.fullScreen, HostHotSpot({width, 286}));
        if (!l.seek.isEmpty())
            QCOMPARE_GE(l.seek.width(), 30);
    }

    // While the movie does not play at its own speed, the speed takes its room right of the
    // total time, from the seek bar; in a narrow bar it goes after the volume slider.
    void theSpeedTakesItsRoomBesideTheTimes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("host default")
            << 480 << QStringList{"play", "seek", "elapsed", "total", "speed", "volume", "mute"};
        QTest::newRow("just room for all")
            << 283 << QStringList{"play", "seek", "elapsed", "total", "speed", "volume", "mute"};
        QTest::newRow("volume slider goes first")
            << 282 << QStringList{"play", "seek", "elapsed", "total", "speed", "mute"};
        QTest::newRow("just room for the speed")
            << 231 << QStringList{"play", "seek", "elapsed", "total", "speed", "mute"};
        QTest::newRow("then the speed")
            << 230 << QStringList{"play", "seek", "elapsed", "total", "mute"};
        QTest::newRow("then the total") << 196 << QStringList{"play", "seek", "elapsed", "mute"};
    }
    void theSpeedTakesItsRoomBesideTheTimes() {
        QFETCH(int, width);
        const BarLayout l = BarLayout::forSize({width, 286}, false, true);
        QTEST(Shown(l), "shown");
        QCOMPARE(l.fullScreen, HostHotSpot({width, 286}));
        QCOMPARE_GE(l.seek.width(), 30);
        if (!l.speed.isEmpty()) {
            QCOMPARE_GT(l.speed.left(), l.total.right());
            if (!l.volume.isEmpty())
                QCOMPARE_LT(l.speed.right(), l.volume.left());
            // Where the volume slider stays, the room is the seek bar's alone.
            const BarLayout plain = BarLayout::forSize({width, 286});
            QCOMPARE(l.elapsed, plain.elapsed);
            if (!l.volume.isEmpty()) {
                QCOMPARE(l.volume, plain.volume);
                QCOMPARE(l.seek.width(), plain.seek.width() - (l.speed.width() + 4));
            }
        }
    }

    // The bar follows the model's speed: the label comes and goes with it, tells the speed in
    // its tip and in its pixels, and the seek bar gives it its room and takes it back.
    void showsTheSpeedWhileItIsNotNormal() {
        runtime::PlaybackModel model;
        model.setStage(runtime::PlaybackModel::Stage::Loaded);
        model.setDuration(30);
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        const BarLayout normal = bar.layout();
        QVERIFY(normal.speed.isEmpty());
        QSignalSpy repaint(&bar, &ControlBar::repaintNeeded);

        model.requestSpeed(1.5);
        const BarLayout fast = bar.layout();
        QVERIFY(!fast.speed.isEmpty());
        QCOMPARE(fast.seek.right(), fast.total.left() - 5);
        QCOMPARE(repaint.size(), 1);
        QCOMPARE(bar.hitTest(fast.speed.center()), ControlBar::Part::Speed);
        QCOMPARE(bar.toolTip(fast.speed.center()), QString::fromUtf8("Speed: 1.5\u00d7 ([/])"));
        QVERIFY(!bar.available(ControlBar::Part::Speed));

        // Its text, light on the bar's dark, within the label.
        QImage shot(480, 286, QImage::Format_RGB32);
        shot.fill(Qt::black);
        {
            QPainter p(&shot);
            runtime::PaintControlBar(p, bar, runtime::OwnBarPalette());
        }
        int lit = 0;
        for (int y = fast.speed.top(); y <= fast.speed.bottom(); ++y)
            for (int x = fast.speed.left(); x <= fast.speed.right(); ++x)
                lit += qGray(shot.pixel(x, y)) > 0x80;
        QCOMPARE_GT(lit, 5);

        model.requestSpeed(1);
        QCOMPARE(bar.layout().speed, QRect());
        QCOMPARE(bar.layout().seek, normal.seek);
        QCOMPARE(repaint.size(), 2);
    }

    // At every size from nothing up, with the speed shown and without: the parts shown lie
    // apart from each other and from the full-screen face and within the control; the shown
    // ones that share the room left of the face are the most needed; and a part once shown
    // stays as the control widens.
    void partsNeverOverlap_data() {
        QTest::addColumn<bool>("showsSpeed");
        QTest::newRow("at normal speed") << false;
        QTest::newRow("at another speed") << true;
    }
    void partsNeverOverlap() {
        QFETCH(bool, showsSpeed);
        QStringList order{"play", "seek", "elapsed", "total", "speed", "volume"};
        if (!showsSpeed)
            order.removeAll("speed");
        for (const int height : {286, 22, 10, 1}) {
            QStringList narrower;
            for (int width = 0; width <= 520; ++width) {
                const QString where = QString("%1x%2").arg(width).arg(height);
                const BarLayout l = BarLayout::forSize({width, height}, false, showsSpeed);
                QCOMPARE(l.fullScreen, HostHotSpot({width, height}));
                QList<QRect> rects{l.fullScreen};
                for (const auto &[name, rect] : Parts(l)) {
                    if (rect.isEmpty())
                        continue;
                    for (const QRect &other : std::as_const(rects))
                        QVERIFY2(!rect.intersects(other), qPrintable(name + " at " + where));
                    QVERIFY2(rect.left() >= 0 && rect.right() < width,
                             qPrintable(name + " at " + where));
                    rects << rect;
                }
                if (!l.seek.isEmpty())
                    QVERIFY2(l.seek.contains(l.seekTrack), qPrintable(where));
                const QStringList shown = Shown(l);
                QStringList flow = shown;
                flow.removeAll("mute");
                QVERIFY2(flow == order.mid(0, flow.size()), qPrintable(where));
                for (const QString &name : std::as_const(narrower))
                    QVERIFY2(shown.contains(name), qPrintable(name + " at " + where));
                narrower = shown;
            }
        }
    }

    // Painted by the real control at narrow sizes: outside the parts shown, the bar is bare.
    // At 1, 1.5 and 2 device pixels to the logical one the bar's edges stay sharp: each device
    // pixel of the full-screen face and of the volume, with a logical pixel around them, is one
    // of the colours drawn there, none a blur of two.
    void drawsCrisplyAtAnyDensity_data() {
        QTest::addColumn<double>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void drawsCrisplyAtAnyDensity() {
        QFETCH(double, ratio);
        runtime::PlaybackModel model;
        model.reportVolume(60);
        ControlBar bar(model);
        const QSize size(480, 60);
        bar.setControlSize(size);
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        runtime::PaintControlBar(painter, bar, runtime::OwnBarPalette());
        painter.end();
        using namespace runtime::barcolors;
        const QList<std::pair<QRect, QSet<QRgb>>> areas{
            {bar.layout().fullScreen, {kBackground.rgb(), kFace.rgb(), kIcon.rgb()}},
            {bar.layout().volume, {kBackground.rgb(), kIcon.rgb(), kBuffered.rgb()}}};
        for (const auto &[part, colours] : areas) {
            const QRectF around = QRectF(part.adjusted(-1, -1, 1, 1));
            const QRect device(QPoint(int(std::floor(around.left() * ratio)),
                                      int(std::floor(around.top() * ratio))),
                               QPoint(int(std::ceil(around.right() * ratio)) - 1,
                                      int(std::ceil(around.bottom() * ratio)) - 1));
            for (int y = device.top(); y <= device.bottom(); ++y)
                for (int x = device.left(); x <= device.right(); ++x)
                    QVERIFY2(colours.contains(image.pixel(x, y)),
                             qPrintable(QString("%1,%2: %3")
                                            .arg(x)
                                            .arg(y)
                                            .arg(QColor(image.pixel(x, y)).name())));
        }
    }

    // The bar's colours under the desktop's palette: a dark or high-contrast black theme gives
    // its own, a light one leaves the bar its dark look, and a palette whose text would not
    // read is not followed. Either way the times read against the bar.
    void followsTheDesktopsPalette_data() {
        QTest::addColumn<QPalette>("desktop");
        QTest::addColumn<bool>("followed");
        QTest::newRow("light") << QApplication::palette() << false;
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
        dark.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
        dark.setColor(QPalette::Mid, QColor(0x55, 0x5a, 0x5f));
        dark.setColor(QPalette::Light, QColor(0x40, 0x45, 0x4a));
        dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        QTest::newRow("dark") << dark << true;
        QPalette contrast;
        contrast.setColor(QPalette::Window, Qt::black);
        contrast.setColor(QPalette::WindowText, Qt::yellow);
        contrast.setColor(QPalette::Button, Qt::black);
        contrast.setColor(QPalette::ButtonText, Qt::white);
        contrast.setColor(QPalette::Base, Qt::black);
        contrast.setColor(QPalette::Mid, Qt::gray);
        contrast.setColor(QPalette::Light, Qt::white);
        contrast.setColor(QPalette::Highlight, Qt::cyan);
        QTest::newRow("high contrast") << contrast << true;
        QPalette unreadable = dark;
        unreadable.setColor(QPalette::WindowText, QColor(0x44, 0x48, 0x4c));
        QTest::newRow("dark with unreadable text") << unreadable << false;
    }
    void followsTheDesktopsPalette() {
        QFETCH(QPalette, desktop);
        QFETCH(bool, followed);
        runtime::PlayerWidget control({10, 0}, {}, nullptr);
        control.setPalette(desktop);
        control.resize(480, 60);
        const QImage shot = control.grab().toImage();
        const BarLayout &l = control.bar().layout();
        const QColor background = shot.pixelColor(l.bar.left() + 1, l.bar.bottom());
        QCOMPARE(background,
                 followed ? desktop.color(QPalette::Window) : runtime::barcolors::kBackground);
        // The clearest pixel of "0:00" against the bar.
        double clearest = 1;
        for (int y = l.elapsed.top(); y <= l.elapsed.bottom(); ++y)
            for (int x = l.elapsed.left(); x <= l.elapsed.right(); ++x)
                clearest =
                    std::max(clearest, runtime::ContrastRatio(shot.pixelColor(x, y), background));
        QCOMPARE_GE(clearest, 7.0);
    }

    void drawsNothingOutsideItsParts_data() {
        QTest::addColumn<QSize>("size");
        for (const int width : {480, 217, 216, 196, 152, 110, 77, 76, 40, 33, 20, 1}) {
            QTest::addRow("%dx60", width) << QSize(width, 60);
            // Lower than the bar, whose top then lies above the control.
            QTest::addRow("%dx12", width) << QSize(width, 12);
        }
    }
    void drawsNothingOutsideItsParts() {
        QFETCH(QSize, size);
        runtime::PlayerWidget control({10, 0}, {}, nullptr);
        control.resize(size);
        const QImage shot = control.grab().toImage();
        const BarLayout &l = control.bar().layout();
        QList<QRect> rects{l.fullScreen};
        for (const auto &[name, rect] : Parts(l))
            rects << rect;
        const QRgb background = runtime::barcolors::kBackground.rgb();
        // The row under the top edge down to the bottom.
        for (int y = std::max(l.bar.top() + 1, 0); y <= l.bar.bottom(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (std::none_of(rects.begin(), rects.end(),
                                 [&](const QRect &r) { return r.contains(x, y); }))
                    QVERIFY2(shot.pixel(x, y) == background,
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
    }

    void toolTips_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("volume");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("play") << "play" << false << false << 100 << 30.0 << "Play (Space)";
        QTest::newRow("pause") << "play" << true << false << 100 << 30.0 << "Pause (Space)";
        QTest::newRow("mute") << "mute" << true << false << 100 << 30.0 << "Mute (M)";
        QTest::newRow("unmute") << "mute" << true << true << 100 << 30.0 << "Unmute (M)";
        QTest::newRow("volume") << "volume" << true << false << 35 << 30.0
                                << "Volume: 35 % (Up/Down)";
        QTest::newRow("volume while muted")
            << "volume" << true << true << 0 << 30.0 << "Volume: 0 % (Up/Down)";
        QTest::newRow("full screen")
            << "full screen" << true << false << 100 << 30.0 << "Full screen";
        QTest::newRow("seek bar, its end")
            << "seek end" << true << false << 100 << 754.0 << "12:34";
        QTest::newRow("seek bar of a long movie")
            << "seek start" << true << false << 100 << 7200.0 << "0:00:00";
        QTest::newRow("seek bar, duration not known")
            << "seek end" << false << false << 100 << 0.0 << "";
        QTest::newRow("elapsed time") << "elapsed" << true << false << 100 << 30.0 << "";
        QTest::newRow("between parts") << "gap" << true << false << 100 << 30.0 << "";
        QTest::newRow("picture") << "picture" << true << false << 100 << 30.0 << "";
    }
    void toolTips() {
        QFETCH(QString, part);
        QFETCH(bool, playing);
        QFETCH(bool, muted);
        QFETCH(int, volume);
        QFETCH(double, duration);
        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        model.setStage(runtime::PlaybackModel::Stage::Loaded);
        model.setState(playing ? runtime::PlaybackModel::State::Playing
                               : runtime::PlaybackModel::State::Paused);
        model.reportMuted(muted);
        model.reportVolume(volume);
        model.setDuration(duration);
        const BarLayout &l = bar.layout();
        QTEST(bar.toolTip(PointOn(l, part)), "text");
    }

    // Through the control's own tooltip event, as Qt sends it when the pointer rests.
    void toolTipEventsOnTheControl_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("fullScreen"); // the control's window fills the screen
        QTest::addColumn<QString>("text");
        QTest::newRow("play") << "play" << false << "Play (Space)";
        QTest::newRow("mute") << "mute" << false << "Mute (M)";
        QTest::newRow("volume") << "volume" << false << "Volume: 100 % (Up/Down)";
        QTest::newRow("full screen") << "full screen" << false << "Full screen";
        QTest::newRow("full screen, in full screen")
            << "full screen" << true << "Leave full screen (Esc)";
        QTest::newRow("seek bar with nothing loaded") << "seek middle" << false << "";
        QTest::newRow("picture") << "picture" << false << "";
    }
    void toolTipEventsOnTheControl() {
        QFETCH(QString, part);
        QFETCH(bool, fullScreen);
        QFETCH(QString, text);
        runtime::PlayerWidget control({10, 0}, {}, nullptr);
        control.resize(480, 286);
        if (fullScreen)
            control.showFullScreen();
        else
            control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        const BarLayout &l = control.bar().layout();
        const QPoint point = PointOn(l, part);
        QHelpEvent help(QEvent::ToolTip, point, control.mapToGlobal(point));
        QApplication::sendEvent(&control, &help);
        if (text.isEmpty()) {
            QVERIFY(!help.isAccepted());
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), kTipBound);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kTipBound);
            QCOMPARE(QToolTip::text(), text);
            QToolTip::hideText();
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), kTipBound);
        }
    }

    // The time under the pointer on the seek bar, and wherever the pointer goes while the seek
    // bar is dragged.
    void pointedTime() {
        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        const QRect track = bar.layout().seekTrack;
        const int y = track.center().y();
        const QPoint start(track.left(), y);
        const QPoint end(track.right(), y);
        constexpr double kNone = -1;
        const auto at = [&](QPoint p) {
            return bar.pointedTime(p).value_or(kNone);
        };
        QCOMPARE(at(end), kNone); // no duration yet
        model.setDuration(100);
        QCOMPARE(at(start), 0.0);
        QCOMPARE(at(end), 100.0);
        const QPoint middle(track.left() + (track.width() - 1) / 2, y);
        QCOMPARE(at(middle), 100.0 * ((track.width() - 1) / 2) / (track.width() - 1));
        QCOMPARE(at(bar.layout().playPause.center()), kNone);
        QCOMPARE(at(bar.layout().video.center()), kNone);
        // Dragged off the bar it holds at the ends.
        bar.mousePress(middle);
        QCOMPARE(at(QPoint(track.right() + 60, 0)), 100.0);
        QCOMPARE(at(QPoint(-5, y)), 0.0);
        bar.mouseRelease(middle);
        QCOMPARE(at(QPoint(track.right() + 60, 0)), kNone);
    }

    // The bar repaints itself alone, only when what it shows changed, and the moving position
    // on its clock rather than at every frame's position.
    void modelChangesRepaintOnlyTheBarAndOnlyOnChange() {
        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        QSignalSpy repaint(&bar, &ControlBar::repaintNeeded);
        for (int twice = 0; twice < 2; ++twice) {
            model.setDuration(30);
            model.setState(runtime::PlaybackModel::State::Playing);
            model.reportMuted(true);
            model.reportVolume(40);
            model.setBuffered(3);
        }
        QCOMPARE(repaint.size(), 5);
        for (const QList<QVariant> &args : repaint)
            QCOMPARE(args.at(0).toRect(), bar.layout().bar);

        repaint.clear();
        for (int frame = 1; frame <= 25; ++frame)
            model.setPosition(frame / 25.0);
        QCOMPARE(repaint.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(repaint.size(), 1, 10 * ControlBar::kClockIntervalMs);
        QCOMPARE(bar.shownPosition(), 1.0);
        // A jump shows at once.
        model.jumpTo(20);
        QCOMPARE(repaint.size(), 2);
    }

    void clicksLeaveAsSignals() {
        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        const BarLayout &l = bar.layout();
        QSignalSpy acted(&bar, &ControlBar::acted);
        QVERIFY(bar.mousePress(l.playPause.center()));
        QVERIFY(bar.mousePress(l.mute.center()));
        QVERIFY(bar.mousePress(QPoint(l.volume.left(), l.volume.center().y())));
        bar.mouseMove(QPoint(l.volume.right() + 50, l.volume.center().y()));
        bar.mouseRelease(QPoint(l.volume.right() + 50, l.volume.center().y()));
        // The drag slides the volume, and its release settles it.
        const QList<Action> expected{{PlayerAction::TogglePause},
                                     {PlayerAction::ToggleMute},
                                     {PlayerAction::SlideVolume, 0},
                                     {PlayerAction::SlideVolume, 100},
                                     {PlayerAction::SettleVolume}};
        QCOMPARE(Asked(acted), expected);
        // Outside the bar the press is not the bar's.
        QVERIFY(!bar.mousePress(l.video.center()));
    }

    void dragOnTheSeekBar() {
        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        const QRect track = bar.layout().seekTrack;
        QSignalSpy seek(&bar, &ControlBar::acted);
        // Nothing to seek in before the duration is known.
        bar.mousePress(track.center());
        bar.mouseRelease(track.center());
        QCOMPARE(seek.size(), 0);

        model.setDuration(100);
        bar.mousePress(QPoint(track.left(), track.center().y()));
        bar.mouseMove(QPoint(track.left() + (track.width() - 1) / 2, track.center().y()));
        QCOMPARE(bar.shownPosition(), 100.0 * ((track.width() - 1) / 2) / (track.width() - 1));
        QCOMPARE(model.position(), 0.0);              // the engine has not moved yet
        bar.mouseMove(QPoint(track.right() + 40, 0)); // past the end holds at the end
        bar.mouseRelease(QPoint(track.right() + 40, 0));
        // The drag scrubs, and its release seeks exactly.
        const QList<Action> asked = Asked(seek);
        QCOMPARE(asked.size(), 4);
        QCOMPARE(asked.at(0), (Action{PlayerAction::ScrubTo, 0.0}));
        QCOMPARE(asked.at(2), (Action{PlayerAction::ScrubTo, 100.0}));
        QCOMPARE(asked.at(3), (Action{PlayerAction::SeekTo, 100.0}));
        // Shown where it was let go until the engine reports from there.
        QCOMPARE(bar.shownPosition(), 100.0);
        model.setPosition(99.5);
        QCOMPARE(bar.shownPosition(), 99.5);
    }

    // Whatever the engine or the window system hands the bar, its arithmetic holds: a size at
    // the ends of int, a pointer far outside the control, and durations and positions that
    // are not numbers, endless or negative (none of which the bar then shows or seeks to).
    void extremeInputs() {
        constexpr int kMax = std::numeric_limits<int>::max();
        constexpr int kMin = std::numeric_limits<int>::min();
        for (const QSize size : {QSize(kMax, kMax), QSize(kMin, kMin), QSize(kMax, 286)}) {
            const BarLayout l = BarLayout::forSize(size);
            QList<QRect> shown{l.fullScreen};
            for (const auto &[name, rect] : Parts(l))
                if (!rect.isEmpty())
                    shown.append(rect);
            for (qsizetype i = 0; i < shown.size(); ++i)
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    QVERIFY(!shown[i].intersects(shown[j]));
        }

        runtime::PlaybackModel model;
        ControlBar bar(model);
        bar.setControlSize({480, 286});
        const QRect track = bar.layout().seekTrack;
        model.setDuration(100);
        QSignalSpy seek(&bar, &ControlBar::acted);
        bar.mousePress(track.center());
        bar.mouseMove(QPoint(kMin, 0)); // far left of the track: its start
        bar.mouseRelease(QPoint(kMin, 0));
        QCOMPARE(Asked(seek).constLast(), (Action{PlayerAction::SeekTo, 0.0}));
        bar.mousePress(track.center());
        bar.mouseRelease(QPoint(kMax, 0)); // far right: its end
        QCOMPARE(Asked(seek).constLast(), (Action{PlayerAction::SeekTo, 100.0}));

        for (const double bogus : {std::nan(""), qInf(), -qInf(), -5.0}) {
            model.setDuration(bogus);
            model.setPosition(bogus);
            model.setBuffered(bogus);
            QCOMPARE(model.duration(), 0.0);
            QCOMPARE(model.position(), 0.0);
            QCOMPARE(model.buffered(), 0.0);
            QVERIFY(!bar.pointedTime(track.center()));
        }
        model.reportVolume(kMin);
        QCOMPARE(model.volume(), 0);
        model.reportVolume(kMax);
        QCOMPARE(model.volume(), 100);
    }

    void timeText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 0.0 << "0:00";
        QTest::newRow("fraction") << 59.9 << 60.0 << "0:59";
        QTest::newRow("minutes") << 754.0 << 900.0 << "12:34";
        QTest::newRow("just under an hour") << 3599.9 << 3599.9 << "59:59";
        QTest::newRow("start of an hour-long movie") << 0.0 << 3600.0 << "0:00:00";
        QTest::newRow("minutes into a long movie") << 754.0 << 7200.0 << "0:12:34";
        QTest::newRow("hours") << 3723.0 << 7200.0 << "1:02:03";
        QTest::newRow("hours, duration not known") << 3723.0 << 0.0 << "1:02:03";
        QTest::newRow("negative") << -4.0 << 60.0 << "0:00";
        QTest::newRow("not a number") << std::nan("") << 60.0 << "0:00";
        QTest::newRow("duration not a number") << 5.0 << std::nan("") << "0:05";
        QTest::newRow("endless duration") << 5.0 << qInf() << "0:05";
        // A file's metadata can claim any length; past what whole seconds hold, the time
        // holds at about 285 billion years.
        QTest::newRow("bogus huge duration") << 5.0 << 1e300 << "0:00:05";
        QTest::newRow("bogus huge time") << 1e300 << 0.0 << "2500000000000000:00:00";
    }
    void timeText() {
        QFETCH(double, seconds);
        QFETCH(double, duration);
        QTEST(runtime::FormatTime(seconds, duration), "text");
    }

    // Both of the bar's labels read alike: of a movie under an hour m:ss, of a longer one
    // h:mm:ss even while the elapsed time is still under an hour.
    void bothLabelsInOneFormat_data() {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("total");
        QTest::newRow("short") << 754.0 << "0:05"
                               << "12:34";
        QTest::newRow("just under an hour") << 3599.0 << "0:05"
                                            << "59:59";
        QTest::newRow("an hour") << 3600.0 << "0:00:05"
                                 << "1:00:00";
        QTest::newRow("two hours") << 7384.0 << "0:00:05"
                                   << "2:03:04";
    }
    void bothLabelsInOneFormat() {
        QFETCH(double, duration);
        runtime::PlaybackModel model;
        ControlBar bar(model);
        model.setDuration(duration);
        model.setPosition(5);
        QTEST(bar.timeText(bar.shownPosition()), "elapsed");
        QTEST(bar.timeText(model.duration()), "total");
    }
};

QTEST_MAIN(TestControlBar)
#include "tst_controlbar.moc"
