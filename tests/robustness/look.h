// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the player control shows in the program's window, told from a screenshot as a
// person would tell it at a glance: a moving picture, a line of text over black, or nothing.

#include <QImage>
#include <QString>

namespace robust {

enum class Shown {
    Nothing, // black, perhaps with the round play button over it (audio alone)
    Message, // light text in lines across the middle of a dark area
    Picture, // a coloured picture
};

const char *Name(Shown shown);

// What the video area (the client area above the control bar) of a capture shows.
Shown WhatIsShown(const QImage &client);
Shown WhatIsShown(const QString &window);

} // namespace robust
