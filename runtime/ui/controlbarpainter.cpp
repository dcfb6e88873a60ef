// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controlbarpainter.h"

#include "player/playbackmodel.h"
#include "player/playbackspeed.h"
#include "ui/controlbar.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// The colours of one painting, read from the bar's palette once.
struct Colours {
    // Each role has a fixed use: Base is the seek groove, Mid the buffered stretch and the unlit
    // volume bars, Highlight the played stretch and the focus ring. OwnBarPalette sets these same
    // eight roles, so the two must change together.
    explicit Colours(const QPalette &p)
        : background(p.color(QPalette::Window))
        , topEdge(p.color(QPalette::Light))
        , face(p.color(QPalette::Button))
        , icon(p.color(QPalette::ButtonText))
        , text(p.color(QPalette::WindowText))
        , groove(p.color(QPalette::Base))
        , buffered(p.color(QPalette::Mid))
        , played(p.color(QPalette::Highlight)) {}
    QColor background, topEdge, face, icon, text, groove, buffered, played;
};

// WCAG's relative luminance of a colour.
double Luminance(const QColor &colour) {
    // Takes the sRGB curve off a channel, which is in 0 to 1. The weights below add up to 1, so
    // black gives 0 and white 1.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// Shapes are drawn smooth while it lives; everything else in the bar lies on whole logical
// pixels and is drawn without smoothing, so that its edges stay sharp at any pixel density
// (smoothed, a rect edge at 1.5 device pixels would be a blurred one).
class Smooth {
public:
    explicit Smooth(QPainter &p)
        : p_(p) {
        // The saved state holds the pen and brush as well, so what is set while this lives is
        // undone along with the smoothing.
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
    }
    ~Smooth() { p_.restore(); }
    // A copy would restore the painter a second time for one save.
    Smooth(const Smooth &) = delete;
    Smooth &operator=(const Smooth &) = delete;

private:
    QPainter &p_;
};

// The x where a time falls on the track.
int TrackX(const QRect &track, double seconds, double duration) {
    if (duration <= 0)
        return track.left();
    // Times outside the movie stay at the ends. On a track 79 wide from 68, 50 of 200 seconds
    // falls at 68 + int(0.25 * 78) = 87.
    const double fraction = std::clamp(seconds / duration, 0.0, 1.0);
    return track.left() + int(fraction * (track.width() - 1));
}

// Counts on the caller having set no pen, or the triangle would get an outline. In a face of 18 by
// 17 the centre is 9, 8.5, which puts the pause bars on whole pixels, 5 to 8 and 10 to 13, sharp
// even when smoothed.
void PaintPlayPause(QPainter &p, const Colours &k, const QRect &face, bool playing) {
    p.fillRect(face, k.face);
    const QPointF c = QRectF(face).center();
    const Smooth smooth(p);
    if (playing) {
        p.fillRect(QRectF(c.x() - 4, c.y() - 4.5, 3, 9), k.icon);
        p.fillRect(QRectF(c.x() + 1, c.y() - 4.5, 3, 9), k.icon);
    } else {
        QPolygonF triangle{{c.x() - 3.5, c.y() - 5}, {c.x() + 5, c.y()}, {c.x() - 3.5, c.y() + 5}};
        p.setBrush(k.icon);
        p.drawPolygon(triangle);
    }
}

void PaintLabel(QPainter &p, const Colours &k, const QRect &rect, const QString &text) {
    // A label too long for its place is cut rather than drawn over a neighbour.
    p.save();
    // Intersecting keeps the clip to the bar in force, where replacing it would drop that.
    p.setClipRect(rect, Qt::IntersectClip);
    p.setPen(k.text);
    p.drawText(rect, Qt::AlignCenter, text);
    p.restore();
}

void PaintSeek(QPainter &p, const Colours &k, const ControlBar &bar) {
    const QRect &track = bar.layout().seekTrack;
    if (track.width() < 2)
        return;
    p.fillRect(track, k.groove);
    const QRect inner = track.adjusted(1, 1, -1, -1);
    const double duration = bar.model().duration();
    if (duration <= 0 || inner.isEmpty())
        return;
    const int bufferedX = TrackX(inner, bar.model().buffered(), duration);
    const int playedX = TrackX(inner, bar.shownPosition(), duration);
    // Painted from back to front: the played stretch covers the buffered one, and the handle lies
    // over both, reaching two pixels above and below the groove.
    p.fillRect(QRect(QPoint(inner.left(), inner.top()), QPoint(bufferedX, inner.bottom())),
               k.buffered);
    p.fillRect(QRect(QPoint(inner.left(), inner.top()), QPoint(playedX, inner.bottom())), k.played);
    p.fillRect(QRect(playedX - 1, track.top() - 2, 3, track.height() + 4), k.icon);
}

QPolygonF Speaker(QPointF c) {
    return {{c.x() - 4.5, c.y() - 2}, {c.x() - 2, c.y() - 2}, {c.x() + 1.5, c.y() - 5},
            {c.x() + 1.5, c.y() + 5}, {c.x() - 2, c.y() + 2}, {c.x() - 4.5, c.y() + 2}};
}

void PaintMute(QPainter &p, const Colours &k, const QRect &face, bool muted) {
    p.fillRect(face, k.face);
    const QPointF c = QRectF(face).center();
    const QPolygonF speaker = Speaker(c);
    const Smooth smooth(p);
    p.setBrush(k.icon);
    p.drawPolygon(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.icon, 1.2));
    if (muted) {
        p.drawLine(QPointF(c.x() + 3, c.y() - 2.5), QPointF(c.x() + 5.5, c.y() + 2.5));
        p.drawLine(QPointF(c.x() + 3, c.y() + 2.5), QPointF(c.x() + 5.5, c.y() - 2.5));
    } else {
        // Qt takes angles in sixteenths of a degree from three o'clock, so this arc runs from -60
        // to 60 degrees, a wave to the right of the speaker.
        p.drawArc(QRectF(c.x() - 1, c.y() - 3, 6, 6), -60 * 16, 120 * 16);
    }
    p.setPen(Qt::NoPen);
}

void PaintVolume(QPainter &p, const Colours &k, const QRect &area, int volume, bool muted) {
    // Five bars rising left to right, lit up to the volume.
    constexpr int kBars = 5;
    // Rounds to the nearest bar: a volume of 50 gives 300 / 100 = 3, 10 gives 1, and 9 gives 95 /
    // 100 = 0.
    const int lit = muted ? 0 : (volume * kBars + 50) / 100;
    for (int i = 0; i < kBars; ++i) {
        const int height = 3 + i * 2;
        // The heights are 3, 5, 7, 9 and 11, and the top is worked out from the height so that the
        // bars share one foot.
        const QRect barRect(area.left() + 1 + i * 3, area.bottom() - 3 - height + 1, 2, height);
        p.fillRect(barRect, i < lit ? k.icon : k.buffered);
    }
}

// Nothing can be heard: the volume's bars all dark and the speaker greyed and struck through.
void PaintNoSound(QPainter &p, const Colours &k, const QRect &mute, const QRect &volume) {
    if (!volume.isEmpty())
        PaintVolume(p, k, volume, 0, true);
    if (mute.isEmpty())
        return;
    p.save();
    p.fillRect(mute, k.face);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(mute).center();
    p.setBrush(k.icon);
    // Only the speaker is faded; the stroke through it is drawn at full strength again.
    p.setOpacity(0.45);
    p.drawPolygon(Speaker(c));
    p.setOpacity(1);
    p.setPen(QPen(k.icon, 1.5));
    p.drawLine(QPointF(c.x() - 5, c.y() + 5), QPointF(c.x() + 5, c.y() - 5));
    p.restore();
}

void PaintFullScreen(QPainter &p, const Colours &k, const QRect &face) {
    p.fillRect(face, k.face);
    // Four arrows pointing out of the corners, drawn pixel-exact so they stay crisp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(k.icon);
    constexpr int kArm = 4;
    const QRect box = face.adjusted(3, 3, -3, -3);
    const QPoint corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (const QPoint &corner : corners) {
        // dx and dy point from the corner into the box, so one set of lines draws all four arrows:
        // two arms of four pixels and a short diagonal.
        const int dx = corner.x() == box.left() ? 1 : -1;
        const int dy = corner.y() == box.top() ? 1 : -1;
        p.drawLine(corner, corner + QPoint(dx * (kArm - 1), 0));
        p.drawLine(corner, corner + QPoint(0, dy * (kArm - 1)));
        p.drawLine(corner, corner + QPoint(dx * 2, dy * 2));
    }
    p.restore();
}

// The keyboard's ring: a line of the highlight just inside the part, drawn pixel-exact.
void PaintFocusRing(QPainter &p, const Colours &k, const QRect &part) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.played, 1));
    // A rect drawn with a pen of one pixel covers one more column and row than its size, so it is
    // made smaller by one to stay inside the part.
    p.drawRect(part.adjusted(0, 0, -1, -1));
    p.restore();
}

} // namespace

QPalette OwnBarPalette() {
    using namespace barcolors;
    QPalette p;
    p.setColor(QPalette::Window, kBackground);
    p.setColor(QPalette::Light, kTopEdge);
    p.setColor(QPalette::Button, kFace);
    p.setColor(QPalette::ButtonText, kIcon);
    p.setColor(QPalette::WindowText, kText);
    p.setColor(QPalette::Base, kGroove);
    p.setColor(QPalette::Mid, kBuffered);
    p.setColor(QPalette::Highlight, kPlayed);
    return p;
}

QPalette BarPalette(const QPalette &desktop) {
    const QPalette own = OwnBarPalette();
    const auto textContrast = [](const QPalette &p) {
        return ContrastRatio(p.color(QPalette::WindowText), p.color(QPalette::Window));
    };
    // Mid grey, 128 in each channel, has a luminance of about 0.22 and so does not count as dark.
    const bool dark = Luminance(desktop.color(QPalette::Window)) < 0.18;
    // A dark desktop must reach the contrast of the bar's own text, but never more than 7: were
    // the own ratio 9, a desktop at 7.5 would pass and one at 6 would not.
    if (!dark || textContrast(desktop) < std::min(textContrast(own), 7.0))
        return own;
    return desktop;
}

double ContrastRatio(const QColor &a, const QColor &b) {
    // The list form of std::minmax returns copies; with two arguments it would return references
    // to temporaries already gone.
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

// Sets up what the part painters count on: no pen, no smoothing, a small font and a clip. The clip
// also cuts the full-screen face where a control narrower than 53 pixels puts its left edge
// outside.
void PaintControlBar(QPainter &painter, const ControlBar &bar, const QPalette &palette) {
    const Colours k(palette);
    const BarLayout &l = bar.layout();
    if (l.bar.isEmpty())
        return;
    painter.save();
    painter.setClipRect(l.bar);
    painter.fillRect(l.bar, k.background);
    painter.fillRect(QRect(l.bar.left(), l.bar.top(), l.bar.width(), 1), k.topEdge);

    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // A part left out of a narrow bar has an empty rect and is not drawn.
    if (!l.playPause.isEmpty())
        PaintPlayPause(painter, k, l.playPause, bar.showsPause());
    if (!l.elapsed.isEmpty())
        PaintLabel(painter, k, l.elapsed, bar.timeText(bar.shownPosition()));
    PaintSeek(painter, k, bar);
    if (!l.total.isEmpty())
        PaintLabel(painter, k, l.total, bar.timeText(bar.model().duration()));
    if (!l.speed.isEmpty())
        PaintLabel(painter, k, l.speed, SpeedText(bar.model().speed()));
    if (!bar.model().soundProblem().isEmpty()) {
        PaintNoSound(painter, k, l.mute, l.volume);
    } else {
        // The bars go dark on muted(), while the speaker follows showsMuted(), as its tip does.
        if (!l.volume.isEmpty())
            PaintVolume(painter, k, l.volume, bar.model().volume(), bar.model().muted());
        if (!l.mute.isEmpty())
            PaintMute(painter, k, l.mute, bar.model().showsMuted());
    }
    // Needs no check for an empty rect, as forSize places this face at every size.
    PaintFullScreen(painter, k, l.fullScreen);
    // Drawn last, or the part's own face would cover the ring.
    if (bar.focusedPart() != ControlBar::Part::None)
        PaintFocusRing(painter, k, bar.partRect(bar.focusedPart()));
    painter.restore();
}

} // namespace runtime
