/*
 * Draws the control bar from its layout and the playback values, without changing either.
 * PaintControlBar sets up the clip, font, antialiasing and an empty pen, then calls one helper for
 * each part. The helpers share that painter, and those that fill polygons count on the pen being
 * empty, so a helper that sets a pen must put the empty one back. While a sound problem is set,
 * one drawing of the dead sound parts replaces the usual volume and mute.
 */
#include "controlbarpainter.h"

#include "controlbar.h"
#include "playbackmodel.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace runtime {

namespace {

using namespace barcolors;

// The x where a time falls on the track.
int TrackX(const QRect &track, double seconds, double duration) {
    if (duration <= 0)
        return track.left();
    const double fraction = std::clamp(seconds / duration, 0.0, 1.0);
    // Counts to width - 1 so that the end of the movie falls on the last pixel inside the track.
    // With the track at 68 and 231 wide, 30 of 120 seconds gives 68 + int(57.5) = 125.
    return track.left() + int(fraction * (track.width() - 1));
}

void PaintPlayPause(QPainter &p, const QRect &face, bool playing) {
    p.fillRect(face, kFace);
    // The centre of the QRectF, not of the QRect, which would round to a whole pixel. On an 18x17
    // face it lies at 9, 8.5, so the pause bars 4.5 above and below it fill whole pixels.
    const QPointF c = QRectF(face).center();
    if (playing) {
        p.fillRect(QRectF(c.x() - 4, c.y() - 4.5, 3, 9), kIcon);
        p.fillRect(QRectF(c.x() + 1, c.y() - 4.5, 3, 9), kIcon);
    } else {
        QPolygonF triangle{{c.x() - 3.5, c.y() - 5}, {c.x() + 5, c.y()}, {c.x() - 3.5, c.y() + 5}};
        p.setBrush(kIcon);
        p.drawPolygon(triangle);
    }
}

void PaintTime(QPainter &p, const QRect &rect, const QString &text) {
    // A time too long for its place is cut rather than drawn over a neighbour.
    p.save();
    // Intersecting keeps the clip to the bar in force as well; the restore brings back both that
    // clip and the empty pen.
    p.setClipRect(rect, Qt::IntersectClip);
    p.setPen(kText);
    p.drawText(rect, Qt::AlignCenter, text);
    p.restore();
}

void PaintSeek(QPainter &p, const ControlBar &bar) {
    const QRect &track = bar.layout().seekTrack;
    if (track.width() < 2)
        return;
    p.fillRect(track, kGroove);
    // The inset leaves a pixel of the groove showing as a border around the fills.
    const QRect inner = track.adjusted(1, 1, -1, -1);
    const double duration = bar.model().duration();
    if (duration <= 0 || inner.isEmpty())
        return;
    const int bufferedX = TrackX(inner, bar.model().buffered(), duration);
    const int playedX = TrackX(inner, bar.shownPosition(), duration);
    // Both fills start at the left end, so the order matters: played covers buffered, and the
    // handle, which stands out 2 pixels above and below the track, covers both.
    p.fillRect(QRect(QPoint(inner.left(), inner.top()), QPoint(bufferedX, inner.bottom())),
               kBuffered);
    p.fillRect(QRect(QPoint(inner.left(), inner.top()), QPoint(playedX, inner.bottom())), kPlayed);
    p.fillRect(QRect(playedX - 1, track.top() - 2, 3, track.height() + 4), kIcon);
}

QPolygonF Speaker(QPointF c) {
    return {{c.x() - 4.5, c.y() - 2}, {c.x() - 2, c.y() - 2}, {c.x() + 1.5, c.y() - 5},
            {c.x() + 1.5, c.y() + 5}, {c.x() - 2, c.y() + 2}, {c.x() - 4.5, c.y() + 2}};
}

void PaintMute(QPainter &p, const QRect &face, bool muted) {
    p.fillRect(face, kFace);
    const QPointF c = QRectF(face).center();
    const QPolygonF speaker = Speaker(c);
    p.setBrush(kIcon);
    p.drawPolygon(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kIcon, 1.2));
    if (muted) {
        p.drawLine(QPointF(c.x() + 3, c.y() - 2.5), QPointF(c.x() + 5.5, c.y() + 2.5));
        p.drawLine(QPointF(c.x() + 3, c.y() + 2.5), QPointF(c.x() + 5.5, c.y() - 2.5));
    } else {
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
        // wave spans 60 degrees either side of the speaker's axis.
        p.drawArc(QRectF(c.x() - 1, c.y() - 3, 6, 6), -60 * 16, 120 * 16);
    }
    // The parts drawn after this one expect no outline.
    p.setPen(Qt::NoPen);
}

void PaintVolume(QPainter &p, const QRect &area, int volume, bool muted) {
    // Five bars rising left to right, lit up to the volume.
    constexpr int kBars = 5;
    // Rounds to the nearest bar: a volume of 50 lights (250 + 50) / 100 = 3, 10 lights one, and 9
    // lights none.
    const int lit = muted ? 0 : (volume * kBars + 50) / 100;
    for (int i = 0; i < kBars; ++i) {
        const int height = 3 + i * 2;
        // QRect's bottom is its last row, hence the + 1: every bar ends on the row 3 above it,
        // whatever its height.
        const QRect barRect(area.left() + 1 + i * 3, area.bottom() - 3 - height + 1, 2, height);
        p.fillRect(barRect, i < lit ? kIcon : kBuffered);
    }
}

// Nothing can be heard: the volume's bars all dark and the speaker greyed and struck through.
void PaintNoSound(QPainter &p, const QRect &mute, const QRect &volume) {
    if (!volume.isEmpty())
        PaintVolume(p, volume, 0, true);
    if (mute.isEmpty())
        return;
    p.save();
    p.fillRect(mute, kFace);
    const QPointF c = QRectF(mute).center();
    p.setBrush(kIcon);
    p.setOpacity(0.45);
    p.drawPolygon(Speaker(c));
    // Only the speaker is greyed; the stroke through it is drawn at full strength.
    p.setOpacity(1);
    p.setPen(QPen(kIcon, 1.5));
    p.drawLine(QPointF(c.x() - 5, c.y() + 5), QPointF(c.x() + 5, c.y() - 5));
    p.restore();
}

void PaintFullScreen(QPainter &p, const QRect &face) {
    p.fillRect(face, kFace);
    // Four arrows pointing out of the corners, drawn pixel-exact so they stay crisp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kIcon);
    constexpr int kArm = 4;
    const QRect box = face.adjusted(3, 3, -3, -3);
    const QPoint corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (const QPoint &corner : corners) {
        // Each corner's lines run inward from it, so the signs come from which sides of the box it
        // is on. An arm covers kArm pixels because a line includes both its ends.
        const int dx = corner.x() == box.left() ? 1 : -1;
        const int dy = corner.y() == box.top() ? 1 : -1;
        p.drawLine(corner, corner + QPoint(dx * (kArm - 1), 0));
        p.drawLine(corner, corner + QPoint(0, dy * (kArm - 1)));
        p.drawLine(corner, corner + QPoint(dx * 2, dy * 2));
    }
    p.restore();
}

} // namespace

void PaintControlBar(QPainter &painter, const ControlBar &bar) {
    const BarLayout &l = bar.layout();
    if (l.bar.isEmpty())
        return;
    painter.save();
    painter.setClipRect(l.bar);
    painter.fillRect(l.bar, kBackground);
    painter.fillRect(QRect(l.bar.left(), l.bar.top(), l.bar.width(), 1), kTopEdge);

    QFont font = painter.font();
    // A size in pixels keeps the times fitting their fixed places, whatever font size the painter
    // came with.
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);

    // A part left out of a narrow bar has an empty rect and is not drawn.
    if (!l.playPause.isEmpty())
        PaintPlayPause(painter, l.playPause, bar.showsPause());
    if (!l.elapsed.isEmpty())
        PaintTime(painter, l.elapsed, bar.timeText(bar.shownPosition()));
    PaintSeek(painter, bar);
    if (!l.total.isEmpty())
        PaintTime(painter, l.total, bar.timeText(bar.model().duration()));
    if (!bar.model().soundProblem().isEmpty()) {
        PaintNoSound(painter, l.mute, l.volume);
    } else {
        // Volume, then mute, then full screen is the reverse of the order hitTest asks in, so
        // among these three the part drawn on top is the one that gets the click.
        if (!l.volume.isEmpty())
            PaintVolume(painter, l.volume, bar.model().volume(), bar.model().muted());
        if (!l.mute.isEmpty())
            PaintMute(painter, l.mute, bar.model().showsMuted());
    }
    PaintFullScreen(painter, l.fullScreen);
    painter.restore();
}

} // namespace runtime
