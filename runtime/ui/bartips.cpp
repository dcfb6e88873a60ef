// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bartips.h"

#include "ui/controlbar.h"

#include <QHelpEvent>
#include <QToolTip>

#include <utility>

namespace runtime {

// Shows and hides the control's tips from what the bar reports under the pointer. A resting
// pointer gets a part's text tied to that part's rect; over the seek bar, or during its drag, the
// time is shown anew at each move. A flag marks the time tip, so that moving off hides that one
// and leaves others to Qt.
BarTips::BarTips(const ControlBar &bar, QWidget &control)
    : bar_(bar)
    , control_(control) {}

bool BarTips::showAt(const QHelpEvent &event) {
    const QString text = bar_.toolTip(event.pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event.globalPos(), text, &control_,
                       bar_.partRect(bar_.hitTest(event.pos())));
    return true;
}

void BarTips::followPointer(QPoint pos, QPoint globalPos) {
    if (const std::optional<double> time = bar_.pointedTime(pos)) {
        // Qt hides tips on a press or a release; showing it again right after keeps it
        // through the drag.
        QToolTip::showText(globalPos, bar_.timeText(*time), &control_);
        showsPointedTime_ = true;
    } else if (std::exchange(showsPointedTime_, false)) {
        QToolTip::hideText();
    }
}

void BarTips::pointerLeft() {
    if (std::exchange(showsPointedTime_, false))
        QToolTip::hideText();
}

void BarTips::barHidden() {
    // This also catches a resting tip from showAt, which the flag does not record.
    if (QToolTip::isVisible()) {
        QToolTip::hideText();
        showsPointedTime_ = false;
    }
}

} // namespace runtime
