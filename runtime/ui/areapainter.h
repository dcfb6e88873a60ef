// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;
class QPainter;
class QRect;

namespace runtime {

class PlaybackModel;

// Draws the video area: the frame, or black where there is none; over it the message when
// one shows (and then nothing else), the picture of sound for a file with sound alone, the
// play overlay over a movie that is not moving, and the notice while one shows. frame is in device
// pixels; a frame of the area's size covers it whole.
void PaintVideoArea(QPainter &painter, const QRect &area, const PlaybackModel &model,
                    const QImage &frame);
// What PaintVideoArea draws over the picture, for a picture that is there already.
void PaintAreaOverlays(QPainter &painter, const QRect &area, const PlaybackModel &model);

} // namespace runtime
