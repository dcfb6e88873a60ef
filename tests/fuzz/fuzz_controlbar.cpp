// SPDX-License-Identifier: GPL-3.0-or-later
// The control bar's arithmetic over any size, duration, position and pointer: times are
// formatted, the layout keeps its parts apart, and every question the bar answers about a
// point is defined (the sanitizers report any overflow).

#include "player/playbackmodel.h"
#include "ui/controlbar.h"
#include "ui/controlbarpainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Any double, with the awkward ones often: NaN, the infinities, huge and negative values.
double AnyTime(FuzzedDataProvider &input) {
    static constexpr double kSpecial[] = {NAN,    INFINITY, -INFINITY, 0.0,    -0.0,  1e300,
                                          -1e300, 9.3e18,   3600.0,    59.999, 1e-300};
    if (input.ConsumeBool())
        return input.PickValueInArray(kSpecial);
    return input.ConsumeFloatingPoint<double>();
}

int AnyInt(FuzzedDataProvider &input) {
    return input.ConsumeIntegral<int>();
}

bool ApartFromEachOther(const runtime::BarLayout &l) {
    const QRect parts[] = {l.playPause, l.elapsed, l.seek, l.total, l.fullScreen, l.mute, l.volume};
    for (std::size_t i = 0; i < std::size(parts); ++i)
        for (std::size_t j = i + 1; j < std::size(parts); ++j)
            if (!parts[i].isEmpty() && !parts[j].isEmpty() && parts[i].intersects(parts[j]))
                return false;
    return true;
}

} // namespace

// Painting needs the application's fonts; the platform is the offscreen one.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);

    const double seconds = AnyTime(input);
    const double duration = AnyTime(input);
    const QString text = runtime::FormatTime(seconds, duration);
    if (text.size() < 4 || !text.at(0).isDigit())
        std::abort();

    const QSize controlSize(AnyInt(input), AnyInt(input));
    const runtime::BarLayout layout = runtime::BarLayout::forSize(controlSize);
    if (!ApartFromEachOther(layout))
        std::abort();

    runtime::PlaybackModel model;
    runtime::ControlBar bar(model);
    bar.setControlSize(controlSize);
    model.setDuration(duration);
    model.setPosition(seconds);
    model.setBuffered(AnyTime(input));
    model.reportVolume(AnyInt(input));
    while (input.remaining_bytes() > 0) {
        const QPoint point(AnyInt(input), AnyInt(input));
        bar.toolTip(point);
        if (const auto time = bar.pointedTime(point);
            time && !(*time >= 0 && *time <= model.duration()))
            std::abort();
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            bar.mousePress(point);
            break;
        case 1:
            bar.mouseMove(point);
            break;
        default:
            bar.mouseRelease(point);
            break;
        }
        bar.timeText(bar.shownPosition());
    }

    // The bar of a control of that size, painted onto a small picture of its bottom corner:
    // what lies outside is clipped, and the arithmetic that places it must hold all the same.
    QImage picture(64, 32, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.translate(64 - std::max(controlSize.width(), 0),
                      32 - std::max(controlSize.height(), 0));
    runtime::PaintControlBar(painter, bar, runtime::OwnBarPalette());
    return 0;
}
