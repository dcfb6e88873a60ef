// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/areapainter.h"

#include "player/playbackmodel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace runtime {

namespace {

// Text over the video area (a message, a file's name) and its margins, sized to the area.
const QColor kAreaText(0xf0, 0xf0, 0xf0);
// What a notice lies on: dark enough to read over any picture, which shows through.
const QColor kNoticeBox(0, 0, 0, 0xc0);

QRect AreaTextRect(const QRect &area) {
    return area.adjusted(12, 8, -12, -8);
}

QFont AreaTextFont(const QPainter &p, const QRect &area) {
    QFont font = p.font();
    font.setPixelSize(std::clamp(area.height() / 12, 11, 16));
    return font;
}

void PaintMessage(QPainter &p, const QRect &area, const QString &message) {
    p.setFont(AreaTextFont(p, area));
    p.setPen(kAreaText);
    p.drawText(AreaTextRect(area), Qt::AlignCenter | Qt::TextWordWrap, message);
}

// A notice lies in a dark box along the top, over the picture, where neither the play overlay
// nor the floating bar of full screen is.
void PaintNotice(QPainter &p, const QRect &area, const QString &notice) {
    const QRect inner = AreaTextRect(area);
    if (inner.isEmpty())
        return;
    const QFont font = AreaTextFont(p, area);
    const QFontMetrics metrics(font);
    constexpr int kPadding = 6;
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect room = inner.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    QRect text = metrics.boundingRect(room, flags, notice);
    text.setWidth(std::min(text.width(), room.width()));
    text.moveTop(room.top());
    text.moveLeft(room.left() + (room.width() - text.width()) / 2);
    const QRect box = text.adjusted(-kPadding, -kPadding, kPadding, kPadding) & inner;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kNoticeBox);
    p.drawRoundedRect(box, 4, 4);
    p.setFont(font);
    p.setPen(kAreaText);
    p.drawText(text & box, flags, notice);
    p.restore();
}

void PaintPlayOverlay(QPainter &p, const QRect &area) {
    const double diameter = std::min({64.0, area.width() * 0.4, area.height() * 0.4});
    if (diameter < 8)
        return;
    const QPointF c = QRectF(area).center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(1.5, diameter / 24)));
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawEllipse(c, diameter / 2, diameter / 2);
    const double r = diameter / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPolygon(
        QPolygonF{{c.x() - r * 0.7, c.y() - r}, {c.x() + r, c.y()}, {c.x() - r * 0.7, c.y() + r}});
    p.restore();
}

// A file with sound alone: a speaker sending out waves, and the file's name under it.
void PaintSoundPicture(QPainter &p, const QRect &area, const QString &name) {
    const QRect inner = AreaTextRect(area);
    if (inner.isEmpty())
        return;
    const QFont font = AreaTextFont(p, area);
    const QFontMetrics metrics(font);
    const double size =
        std::min({96.0, inner.width() * 0.5, inner.height() - 2.5 * metrics.height()});
    const QPointF c(inner.center().x() + 0.5,
                    inner.top() + (inner.height() - metrics.height()) / 2.0);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (size >= 16) {
        const double u = size / 8; // the picture is eight units square
        p.setPen(Qt::NoPen);
        p.setBrush(kAreaText);
        p.drawPolygon(QPolygonF{{c.x() - 3.5 * u, c.y() - u},
                                {c.x() - 2 * u, c.y() - u},
                                {c.x() - 0.2 * u, c.y() - 2.6 * u},
                                {c.x() - 0.2 * u, c.y() + 2.6 * u},
                                {c.x() - 2 * u, c.y() + u},
                                {c.x() - 3.5 * u, c.y() + u}});
        p.setBrush(Qt::NoBrush);
        p.setPen(
            QPen(QColor(0x4a, 0x9a, 0xe8), std::max(1.5, u * 0.45), Qt::SolidLine, Qt::RoundCap));
        for (int wave = 1; wave <= 3; ++wave) {
            const double r = wave * 1.2 * u;
            p.drawArc(QRectF(c.x() - 0.2 * u - r + u * 0.4, c.y() - r, 2 * r, 2 * r), -45 * 16,
                      90 * 16);
        }
    }
    p.setFont(font);
    p.setPen(kAreaText);
    const double textTop = size >= 16 ? c.y() + size / 2 + metrics.height() / 2.0 : inner.top();
    const QRectF text(inner.left(), textTop, inner.width(), inner.bottom() - textTop);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(name, Qt::ElideMiddle, inner.width()));
    p.restore();
}

} // namespace

void PaintVideoArea(QPainter &p, const QRect &area, const PlaybackModel &model,
                    const QImage &frame) {
    const bool framed = model.message().isEmpty() && !frame.isNull();
    // The engine draws its own black bars, so a frame of the right size covers the whole
    // area: filling it first would be one more pass over every pixel of every frame.
    if (!framed || frame.deviceIndependentSize() != QSizeF(area.size()))
        p.fillRect(area, Qt::black);
    if (framed && !area.isEmpty())
        p.drawImage(area.topLeft(), frame);
    PaintAreaOverlays(p, area, model);
}

void PaintAreaOverlays(QPainter &p, const QRect &area, const PlaybackModel &model) {
    if (!model.message().isEmpty()) {
        PaintMessage(p, area, model.message());
        return;
    }
    if (model.showsSoundPicture())
        PaintSoundPicture(p, area, model.videoName());
    if (model.showsPlayOverlay())
        PaintPlayOverlay(p, area);
    if (!model.notice().isEmpty())
        PaintNotice(p, area, model.notice());
}

} // namespace runtime
