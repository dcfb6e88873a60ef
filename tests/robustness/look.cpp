// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include "bar.h"
#include "xscreen.h"

#include <QRect>

#include <algorithm>

namespace robust {

namespace {

// The control bar along the bottom of the control.

bool Colourful(QRgb p) {
    // The gap between the strongest and weakest channel measures colour whatever the brightness,
    // as a pure grey has none. (200, 110, 100) has a gap of 100 and counts; (200, 150, 130) has 70
    // and does not.
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    return hi - lo > 80;
}

bool LightGrey(QRgb p) {
    return std::min({qRed(p), qGreen(p), qBlue(p)}) > 150 && !Colourful(p);
}

} // namespace

const char *Name(Shown shown) {
    switch (shown) {
    case Shown::Nothing:
        return "nothing";
    case Shown::Message:
        return "a message";
    case Shown::Picture:
        return "a picture";
    }
    return "?";
}

Shown WhatIsShown(const QImage &client) {
    // A capture no taller than the bar leaves a height of zero or less, which the test below turns
    // away together with a null image.
    const QRect video(0, 0, client.width(), client.height() - desk::kBarHeight);
    if (client.isNull() || video.isEmpty())
        return Shown::Nothing;
    // Fixes the layout at 32 bits a pixel, so that each scan line can be read as an array of QRgb.
    const QImage image = client.convertToFormat(QImage::Format_RGB32);
    qint64 colourful = 0;
    QRect light;
    for (int y = video.top(); y <= video.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = video.left(); x <= video.right(); ++x) {
            if (Colourful(line[x]))
                ++colourful;
            else if (LightGrey(line[x]))
                light |= QRect(x, y, 1, 1);
        }
    }
    const qint64 area = qint64(video.width()) * video.height();
    // More than one pixel in fifty has to be colourful, so a few stray ones make no picture: with
    // 400000 pixels it takes over 8000.
    if (colourful * 50 > area)
        return Shown::Picture;
    // Text runs in wide, low lines; the play button is a small round shape.
    if (light.width() >= 100 && light.width() > 2 * light.height())
        return Shown::Message;
    return Shown::Nothing;
}

Shown WhatIsShown(const QString &window) {
    return WhatIsShown(xscreen::Capture(window));
}

} // namespace robust
