// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/timetext.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace runtime {

QString FormatTime(double seconds, double duration) {
    // Whole seconds, at most what a qint64 holds (a duration of 1e300 s is not an error).
    const auto whole = [](double value) {
        constexpr double kLongest = 9e18;
        return std::isfinite(value) && value > 0 ? qint64(std::min(value, kLongest)) : 0;
    };
    const qint64 total = whole(seconds);
    const qint64 h = total / 3600;
    const qint64 m = total / 60 % 60;
    const qint64 s = total % 60;
    if (std::max(total, whole(duration)) >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace runtime
