// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/videopicture.h"

#include "player/movieplayer.h"
#include "ui/areapainter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <optional>
#include <utility>

namespace runtime {

namespace {

// Where the painter puts the area, when that is memory the engine can render into: an image of
// 32 bits a pixel in Format_RGB32's layout (the window's buffer on X11, Wayland and offscreen, or
// a grab's image), with the area at whole pixels inside it at the size frames are rendered at.
struct Target {
    QImage *image;
    QRect pixels;
};

std::optional<Target> DirectTarget(QPainter &p, const QRect &area, QSize pixels) {
    QPaintEngine *engine = p.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default: // a 16-bit X screen, say: Qt converts what it paints there
        return std::nullopt;
    }
    // Only where the area's logical rectangle maps onto exactly these pixels.
    const QTransform &t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || std::lround(t.m11() * area.width()) != pixels.width() ||
        std::lround(t.m22() * area.height()) != pixels.height())
        return std::nullopt;
    const QPointF origin = t.map(QPointF(area.topLeft()));
    const QRect rect(QPoint(int(std::lround(origin.x())), int(std::lround(origin.y()))), pixels);
    if (!image->rect().contains(rect))
        return std::nullopt;
    return Target{image, rect};
}

} // namespace

VideoPicture::VideoPicture(MoviePlayer &player)
    : player_(player) {}

void VideoPicture::frameReady(QSize pixels, qreal devicePixelRatio, bool onScreen) {
    if (!player_.rendersDirectly()) {
        player_.renderFrame(pixels, devicePixelRatio);
    } else if (!onScreen || pixels.isEmpty()) {
        // No paint comes for an area off the screen, and the engine waits for its frame to be
        // taken: taken without drawing, so that it goes on.
        player_.renderFrame({}, devicePixelRatio);
        waiting_ = false;
        kept_ = QImage();
    } else {
        waiting_ = true;
    }
}

void VideoPicture::paintOwnFrame(QPainter &p, const QRect &area, QSize pixels,
                                 qreal devicePixelRatio) {
    // A picture rendered for another size (the control was resized since, perhaps several
    // times) is rendered again at this one: a paused movie sends no new frame.
    if (std::exchange(waiting_, false) ||
        (player_.model().hasPicture() && !pixels.isEmpty() && player_.frame().size() != pixels))
        player_.renderFrame(pixels, devicePixelRatio);
    PaintVideoArea(p, area, player_.model(), player_.frame());
}

bool VideoPicture::paint(QPainter &p, const QRegion &region, const QRect &area,
                         const QRegion &shown, const QRect &covered, QSize pixels,
                         qreal devicePixelRatio) {
    const PlaybackModel &model = player_.model();
    if (!player_.rendersDirectly()) {
        paintOwnFrame(p, area, pixels, devicePixelRatio);
        return false;
    }
    if (!model.message().isEmpty()) {
        // Nothing of the picture shows under a message; a frame waiting is taken all the same.
        if (std::exchange(waiting_, false))
            player_.renderFrame({}, devicePixelRatio);
        kept_ = QImage();
        PaintVideoArea(p, area, model, QImage());
        return false;
    }
    const std::optional<Target> target = DirectTarget(p, area, pixels);
    if (!target) {
        kept_ = QImage();
        paintOwnFrame(p, area, pixels, devicePixelRatio);
        return false;
    }
    bool again = false;
    if (!((region & area) - covered).isEmpty()) {
        if (!waiting_ && !kept_.isNull() && kept_.size() == pixels) {
            p.drawImage(area.topLeft(), kept_);
        } else if (!((shown - covered) - region).isEmpty() && (waiting_ || model.hasPicture())) {
            // The engine draws the picture whole, past the painter's clip, where the window's
            // buffer may still be on its way to the screen (the X server reads it after the
            // last flush) and where what lies over the picture is not painted again now: the
            // whole area is painted again instead, and the picture drawn then.
            again = true;
        } else if (std::exchange(waiting_, false) || model.hasPicture()) {
            if (player_.renderInto(*target->image, target->pixels)) {
                // A movie that moves brings its next frame soon; one that stands still is
                // painted again from this copy.
                kept_ = model.paused() ? target->image->copy(target->pixels) : QImage();
                kept_.setDevicePixelRatio(devicePixelRatio);
            } else {
                p.fillRect(area, Qt::black);
            }
        } else {
            p.fillRect(area, Qt::black);
        }
    }
    PaintAreaOverlays(p, area, model);
    return again;
}

} // namespace runtime
