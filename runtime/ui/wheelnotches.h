// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"
#include "ui/controlbar.h"

#include <optional>

namespace runtime {

// What the wheel does over the control: over the picture and the volume slider it turns the
// volume, over the seek bar it steps through the movie, over the rest of the bar nothing. A
// mouse's wheel turns a notch at a time; a touchpad scrolls in small steps, which add up to
// whole notches for the part they were made over and start again from nothing over another.
class WheelNotches {
public:
    // Whether the wheel does anything over part (None: the picture).
    static bool takes(ControlBar::Part part);

    // A turn of angleDelta (in eighths of a degree, as QWheelEvent gives it: a notch is 120)
    // over part: what the whole notches it completes ask for, or nothing while they come to
    // less than one. Over a part the wheel does not take, nothing, and what was adding up
    // stays.
    std::optional<Action> turn(ControlBar::Part part, int angleDelta);

private:
    // The turn not yet made into whole notches, and the part it was made over.
    int delta_ = 0;
    ControlBar::Part part_ = ControlBar::Part::None;
};

} // namespace runtime
