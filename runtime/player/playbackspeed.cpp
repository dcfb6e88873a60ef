// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playbackspeed.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace runtime {

namespace {

// Above normal speed the preferred numbers of the E24 series (24 to a tenfold, each about 10 %
// above the one before) up to the fastest; below it their reciprocals, so that a step down and
// a step up come back to the same speed.
constexpr double kRungs[] = {0.25, 0.28, 0.3,  0.33, 0.37, 0.42, 0.45, 0.5, 0.56, 0.62,
                             0.67, 0.77, 0.83, 0.91, 1.0,  1.1,  1.2,  1.3, 1.5,  1.6,
                             1.8,  2.0,  2.2,  2.4,  2.7,  3.0,  3.3,  3.6, 4.0};

static_assert(kRungs[0] == kSlowestSpeed && std::end(kRungs)[-1] == kFastestSpeed);

// Speeds closer than this are the same rung: what the engine reports back may differ from the
// rung asked for in its last digits.
constexpr double kSameRung = 1e-6;

} // namespace

double SpeedAfterSteps(double from, int rungs) {
    if (!std::isfinite(from))
        from = kNormalSpeed;
    double speed = std::clamp(from, kSlowestSpeed, kFastestSpeed);
    for (; rungs > 0; --rungs) {
        const auto next = std::upper_bound(std::begin(kRungs), std::end(kRungs), speed + kSameRung);
        speed = next == std::end(kRungs) ? kFastestSpeed : *next;
    }
    for (; rungs < 0; ++rungs) {
        const auto next = std::lower_bound(std::begin(kRungs), std::end(kRungs), speed - kSameRung);
        speed = next == std::begin(kRungs) ? kSlowestSpeed : next[-1];
    }
    return speed;
}

QString SpeedText(double speed) {
    // At most two decimals, without trailing zeros: "2×", "1.5×", "0.67×".
    return QString::number(std::round(speed * 100) / 100, 'g', 3) + u'×';
}

} // namespace runtime
