// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lookaheadpainter.h"

#include "ui/lookahead.h"

#include <QPainter>

namespace runtime {

void PaintLookAhead(QPainter &painter, const LookAhead &lookAhead, const QPalette &palette) {
    const QRect at = lookAhead.rect();
    if (at.isEmpty() || lookAhead.picture().isNull())
        return;
    painter.save();
    // On a short control place() makes the rectangle smaller than the picture, which is then
    // scaled down here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(palette.color(QPalette::Light));
    painter.setBrush(Qt::NoBrush);
    // The outline falls one pixel past the rectangle's right and bottom: around a picture at x 10
    // to 169 it runs at 9 and 170, within what place() repaints.
    painter.drawRect(at.adjusted(-1, -1, 0, 0));
    painter.drawImage(at, lookAhead.picture());
    painter.restore();
}

} // namespace runtime
