// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar.h"

#include "ui/controlbar.h"
#include "ui/controlbarpainter.h"
#include "ui/lookahead.h"

#include <cmath>

namespace desk {

const int kBarHeight = runtime::BarLayout::kHeight;
const QColor kBarBackground = runtime::barcolors::kBackground;
const QColor kBarText = runtime::barcolors::kText;

QPoint PictureCentre(const QRect &client, bool fullScreen) {
    const int video = fullScreen ? client.height() : client.height() - kBarHeight;
    return client.topLeft() + QPoint(client.width() / 2, video / 2);
}

QPoint PlayPauseButton(const QRect &client) {
    return client.bottomLeft() + QPoint(11, -10);
}

QPoint FullScreenButton(const QRect &client) {
    return client.topLeft() + QPoint(client.width() - 45, client.height() - 11);
}

QPoint MuteButton(const QRect &client) {
    return client.topLeft() + QPoint(client.width() - 27, client.height() - 11);
}

// A fraction of 0.5 gives lround(23.5) = 24, so x lies 80 left of x + width. The fraction is not
// clamped.
QPoint VolumeSlider(const QRect &client, double fraction) {
    // From 104 to 57 pixels in from the right edge (48 wide), in the bar's middle row.
    const int x = client.x() + client.width() - 104 + int(std::lround(fraction * 47));
    return QPoint(x, client.bottom() - 10);
}

// Both as high as the buttons: the speed from 138 to 109 pixels in from the right edge (30
// wide), where the total time lies at normal speed; the total time then from 182 to 143 (40).
QRect SpeedLabel(const QRect &client) {
    return QRect(client.x() + client.width() - 138, client.bottom() - 18, 30, 17);
}

QRect TotalTimeBesideTheSpeed(const QRect &client) {
    return QRect(client.x() + client.width() - 182, client.bottom() - 18, 40, 17);
}

QPoint SeekBarAt(const QRect &client, double fraction) {
    // From 67 pixels in from the left edge to 153 in from the right, where the bar has room for
    // all its parts; its groove's middle row 10 pixels above the bottom.
    const int left = 67;
    const int right = client.width() - 153;
    return client.topLeft() +
           QPoint(left + int(std::lround(fraction * (right - left))), client.height() - 11);
}

QPoint LookAheadCentre(const QRect &client, QPoint pointer, double shape) {
    using runtime::LookAhead;
    const int height = int(std::lround(LookAhead::kWidth / shape / 2)) * 2;
    const int barTop = client.bottom() + 1 - kBarHeight;
    return QPoint(pointer.x(), barTop - LookAhead::kGap - height / 2);
}

} // namespace desk
