#include "bar.h"

#include "controlbar.h"

#include <cmath>

namespace desk {

const int kBarHeight = runtime::BarLayout::kHeight;

QPoint PictureCentre(const QRect &client) {
    return client.topLeft() + QPoint(client.width() / 2, (client.height() - kBarHeight) / 2);
}

QPoint PlayPauseButton(const QRect &client) {
    return client.bottomLeft() + QPoint(11, -10);
}

QPoint FullScreenButton(const QRect &client) {
    return client.topLeft() + QPoint(client.width() - 45, client.height() - 11);
}

QPoint VolumeSlider(const QRect &client, double fraction) {
    // From 72 to 57 pixels in from the right edge, in the bar's middle row.
    const int x = client.x() + client.width() - 72 + int(std::lround(fraction * 15));
    return QPoint(x, client.bottom() - 10);
}

} // namespace desk
