#pragma once

#include <QColor>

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

// Draws the bar in its layout's rects, each part within its own.
void PaintControlBar(QPainter &painter, const ControlBar &bar);

} // namespace runtime
