// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheelnotches.h"

#include <QWheelEvent>

namespace runtime {

bool WheelNotches::takes(ControlBar::Part part) {
    return part == ControlBar::Part::None || part == ControlBar::Part::Volume ||
           part == ControlBar::Part::Seek;
}

std::optional<Action> WheelNotches::turn(ControlBar::Part part, int angleDelta) {
    if (!takes(part))
        return std::nullopt;
    if (part != part_)
        delta_ = 0;
    part_ = part;
    delta_ += angleDelta;
    const int notches = delta_ / QWheelEvent::DefaultDeltasPerStep;
    delta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0)
        return std::nullopt;
    // A notch is a step of the slider it turns: the seek bar's, or the volume's over the
    // picture too.
    return ControlBar::stepAction(part == ControlBar::Part::Seek ? ControlBar::Part::Seek
                                                                 : ControlBar::Part::Volume,
                                  notches);
}

} // namespace runtime
