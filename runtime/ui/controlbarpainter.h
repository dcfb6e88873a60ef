// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

class QPainter;

namespace runtime {

class ControlBar;

// The bar's colours, one place for the painter and for anyone checking what it drew.
namespace barcolors {
inline const QColor kBackground{0x1a, 0x1a, 0x1a};
inline const QColor kTopEdge{0x3c, 0x3c, 0x3c};
inline const QColor kFace{0x3a, 0x3a, 0x3a};
inline const QColor kIcon{0xe6, 0xe6, 0xe6};
inline const QColor kText{0xd0, 0xd0, 0xd0};
inline const QColor kGroove{0x08, 0x08, 0x08};
inline const QColor kBuffered{0x55, 0x55, 0x55};
inline const QColor kPlayed{0x4a, 0x9a, 0xe8};
} // namespace barcolors

// The bar's own colours as the roles it paints with: Window the bar, Light its top edge,
// Button the buttons' faces, ButtonText their icons and the lit volume, WindowText the times,
// Base the seek groove, Mid what is buffered and the unlit volume, Highlight what has played
// and the keyboard's ring.
QPalette OwnBarPalette();

// What the bar paints with under the desktop's palette. A dark palette (a dark or a
// high-contrast black theme) is the desktop's to choose: the bar takes its colours. Under a
// light one the bar keeps its own dark colours, as a video player's frame around the picture
// is, whose times already read at better than 7:1; so does a palette whose own text reads
// worse than the bar's.
QPalette BarPalette(const QPalette &desktop);

// The contrast ratio of two colours as readability guidelines measure it: 1 for the same
// colour up to 21 for black on white.
double ContrastRatio(const QColor &a, const QColor &b);

// Draws the bar in its layout's rects, each part within its own, in the colours of palette
// (a BarPalette), with the keyboard's ring around the focused part.
void PaintControlBar(QPainter &painter, const ControlBar &bar, const QPalette &palette);

} // namespace runtime
