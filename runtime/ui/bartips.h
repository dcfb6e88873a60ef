// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QHelpEvent;
class QWidget;

namespace runtime {

class ControlBar;

// The bar's tips over the control: what the part under a resting pointer does, gone once the
// pointer leaves that part; and the time under the pointer on the seek bar, which follows it
// while it hovers over or drags the seek bar and goes once it leaves.
class BarTips {
public:
    BarTips(const ControlBar &bar, QWidget &control);

    // Qt asks for a tip where the pointer rests; false where there is nothing to tell.
    bool showAt(const QHelpEvent &event);
    // The pointer moved, pressed or let go at pos.
    void followPointer(QPoint pos, QPoint globalPos);
    // The pointer left the control.
    void pointerLeft();
    // The bar went away: a tip about it goes with it.
    void barHidden();

private:
    const ControlBar &bar_;
    QWidget &control_;
    bool showsPointedTime_ = false;
};

} // namespace runtime
