// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

class QPainter;
class QRegion;

namespace runtime {

class MoviePlayer;

// The video area's picture. On the software path each frame is rendered by the engine straight
// into the memory being painted (the window's buffer), inside the paint event, so that it lands
// in whichever buffer the window shows next; no frame of our own and no copy of it. A copy of
// the picture is kept only while the movie stands still, for the repaints that come then
// without a new frame (the overlay, the bar, the menu gone). On the OpenGL path, or where the
// memory painted is not one the engine can write, frames go through the player's own frame.
class VideoPicture {
public:
    explicit VideoPicture(MoviePlayer &player);

    // A new frame waits, to be drawn when the video area is next painted. pixels is the area's
    // size in device pixels; off the screen the frame is taken without drawing.
    void frameReady(QSize pixels, qreal devicePixelRatio, bool onScreen);

    // Paints the part region of the video area, with what lies over the picture; shown is the
    // part of the area on the screen, covered what an opaque part (the bar) paints over
    // anyway. Returns whether all that is shown of the area is to be painted again: the engine
    // draws the picture only whole, so a new picture waits for a paint of the whole area.
    bool paint(QPainter &painter, const QRegion &region, const QRect &area, const QRegion &shown,
               const QRect &covered, QSize pixels, qreal devicePixelRatio);

private:
    // Through the player's own frame, rendered again at a new size.
    void paintOwnFrame(QPainter &painter, const QRect &area, QSize pixels, qreal devicePixelRatio);

    MoviePlayer &player_;
    bool waiting_ = false; // a frame is waiting to be rendered straight into the painted memory
    QImage kept_;          // the picture while the movie stands still; null while it moves
};

} // namespace runtime
