// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// How fast a movie can play, as a factor of its own speed.
inline constexpr double kNormalSpeed = 1.0;
inline constexpr double kSlowestSpeed = 0.25;
inline constexpr double kFastestSpeed = 4.0;

// The speed rungs away from from, on a ladder of speeds about 10 % apart between the slowest
// and the fastest: faster for positive rungs, slower for negative ones. A speed between two
// rungs (one the desktop set) steps to the next rung that way.
double SpeedAfterSteps(double from, int rungs);

// A speed as the bar shows it: "1.5×", "0.25×".
QString SpeedText(double speed);

} // namespace runtime
