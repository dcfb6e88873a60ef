// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the player's control bar puts its parts on the screen, for the client area of the
// program's window (the control fills it). The bar lies along the bottom of the control, its
// height the runtime's own.

#include <QColor>
#include <QPoint>
#include <QRect>

namespace desk {

// The bar's height in the control's (logical) pixels.
extern const int kBarHeight;

// The bar's colour where no part of it lies, as along its top rows.
extern const QColor kBarBackground;
// The colour of the bar's text: its times and its speed.
extern const QColor kBarText;

// The centre of the picture, above the bar; in full screen, where the picture fills the whole
// screen under the floating bar, the screen's centre.
QPoint PictureCentre(const QRect &client, bool fullScreen = false);
// The play/pause button, at the bar's left end.
QPoint PlayPauseButton(const QRect &client);
// The full-screen button, 45 and 11 pixels in from the bottom-right corner.
QPoint FullScreenButton(const QRect &client);
// The mute button, right of the full-screen button: 27 and 11 pixels in from the bottom-right
// corner.
QPoint MuteButton(const QRect &client);
// The volume slider at a fraction of its length (0 the left end, 1 the right); the slider is
// 16 pixels wide, left of the full-screen button.
QPoint VolumeSlider(const QRect &client, double fraction);
// Where the bar of a window shows the speed while it is not the movie's own, and the total time
// then, moved left to make room for it: where at normal speed the seek bar lies.
QRect SpeedLabel(const QRect &client);
QRect TotalTimeBesideTheSpeed(const QRect &client);

// A point on the seek bar at a fraction of its length (0 the start, 1 the end), on its groove;
// for a bar wide enough for all its parts.
QPoint SeekBarAt(const QRect &client, double fraction);
// The middle of the look ahead's picture while the pointer rests on the seek bar at pointer,
// for a movie whose pictures are shape times as wide as they are high.
QPoint LookAheadCentre(const QRect &client, QPoint pointer, double shape);

} // namespace desk
