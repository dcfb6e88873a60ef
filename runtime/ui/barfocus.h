// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"
#include "ui/controlbar.h"

#include <QObject>

#include <optional>

class QKeyEvent;

namespace runtime {

// The keyboard on the bar's parts: a ring on one of them that Tab and Shift+Tab move along the
// bar before the keyboard leaves the control, and that a press of the mouse or the keyboard
// leaving takes away. On the ringed part Space, Return and Enter press a button and the arrows
// step a slider; every other key stays the player's. Which part is ringed the bar keeps, as it
// draws the ring.
class BarFocus : public QObject {
    Q_OBJECT
public:
    explicit BarFocus(ControlBar &bar, QObject *parent = nullptr);

    // The control took the keyboard for reason: tabbed into, the ring starts on the bar's
    // first part; going back, on its last.
    void enter(Qt::FocusReason reason);
    // Tab (forward) or Shift+Tab within the control: the ring moves to the next part, and
    // true; past the last it leaves the bar, and false: the keyboard goes on out of the
    // control.
    bool step(bool forward);
    // No part: the keyboard left the control, or the mouse was pressed.
    void clear();
    // What a key asks of the ringed part; none when it is not that part's key.
    std::optional<Action> keyAction(const QKeyEvent &event) const;

signals:
    // The ring went to another part, or off the bar.
    void moved();

private:
    void moveTo(ControlBar::Part part);

    ControlBar &bar_;
};

} // namespace runtime
