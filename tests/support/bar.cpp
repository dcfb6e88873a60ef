#include "bar.h"

#include "ui/controlbar.h"
#include "ui/controlbarpainter.h"

#include <cmath>

namespace desk {

const int kBarHeight = runtime::BarLayout::kHeight;
const QColor kBarBackground = runtime::barcolors::kBackground;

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

QPoint VolumeSlider(const QRect &client, double fraction) {
    // From 104 to 57 pixels in from the right edge (48 wide), in the bar's middle row.
    const int x = client.x() + client.width() - 104 + int(std::lround(fraction * 47));
    return QPoint(x, client.bottom() - 10);
}

} // namespace desk
