// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

class QPainter;

namespace runtime {

class LookAhead;

// Draws the look ahead's picture where it shows, in a frame of the bar's top edge (palette is
// a BarPalette), so that it stands apart from the movie behind it.
void PaintLookAhead(QPainter &painter, const LookAhead &lookAhead, const QPalette &palette);

} // namespace runtime
