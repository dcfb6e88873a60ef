// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/lookaheadsource.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

namespace runtime {

class ControlBar;

// The look ahead: while the pointer rests on the seek bar, a small picture of the moment under
// it shows above it, and follows it as it moves. The picture is the keyframe at or before that
// moment, from a decoder of its own (LookAheadSource), opened once the pointer first comes over
// the bar. A movie with sound alone has none: the bar's tip tells the time there, as it does
// beside every picture. Painting is lookaheadpainter's.
class LookAhead : public QObject {
    Q_OBJECT
public:
    // How wide the picture is, and how far above the bar it floats, in the control's pixels.
    static constexpr int kWidth = 160;
    static constexpr int kGap = 6;
    // The lowest picture worth showing, where the control is too short for a whole one.
    static constexpr int kLowest = 24;

    LookAhead(const ControlBar &bar, QWidget &control);

    // The pointer moved, pressed or let go at pos with buttons held: over the seek bar, with
    // no button down, the picture of the moment there shows (as soon as it has come).
    void followPointer(QPoint pos, Qt::MouseButtons buttons);
    // The pointer left the control, or the bar went away: the picture goes.
    void pointerLeft();
    void barHidden() { pointerLeft(); }

    // Where the picture shows, in the control's pixels; empty while none does.
    QRect rect() const { return rect_; }
    const QImage &picture() const { return picture_; }
    const LookAheadSource &source() const { return source_; }

signals:
    void repaintNeeded(const QRect &area);

private:
    void onPictureReady(double seconds, const QImage &picture);
    void openSource();
    void place();
    void hide();

    const ControlBar &bar_;
    QWidget &control_;
    LookAheadSource source_;
    QImage picture_;
    QRect rect_;
    // The moment under the pointer, and where the pointer is along the bar.
    std::optional<double> pointed_;
    int pointerX_ = 0;
};

} // namespace runtime
