// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/barfocus.h"

#include <QKeyEvent>

namespace runtime {

// Turns focus changes and key presses into moves of the ring and actions for the player. It keeps
// no state of its own, as the ringed part lives in the bar. Entering, stepping and clearing share
// one mover that signals only when the part differs, while the key lookup just reads the ring.
BarFocus::BarFocus(ControlBar &bar, QObject *parent)
    : QObject(parent)
    , bar_(bar) {}

void BarFocus::moveTo(ControlBar::Part part) {
    if (part == bar_.focusedPart())
        return;
    bar_.setFocusedPart(part);
    emit moved();
}

// A click or a shortcut that gives focus matches neither branch and leaves the ring as it was.
void BarFocus::enter(Qt::FocusReason reason) {
    if (reason == Qt::TabFocusReason)
        moveTo(bar_.nextFocus(true));
    else if (reason == Qt::BacktabFocusReason)
        moveTo(bar_.nextFocus(false));
}

bool BarFocus::step(bool forward) {
    const ControlBar::Part part = bar_.nextFocus(forward);
    // At either end part is None, so this also takes the ring away.
    moveTo(part);
    return part != ControlBar::Part::None;
}

void BarFocus::clear() {
    moveTo(ControlBar::Part::None);
}

std::optional<Action> BarFocus::keyAction(const QKeyEvent &event) const {
    const ControlBar::Part part = bar_.focusedPart();
    if (part == ControlBar::Part::None || event.modifiers() != Qt::NoModifier)
        return std::nullopt;
    const bool slider = part == ControlBar::Part::Seek || part == ControlBar::Part::Volume;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (slider)
            return std::nullopt;
        return ControlBar::pressAction(part);
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
        if (!slider)
            return std::nullopt;
        return ControlBar::stepAction(
            part, event.key() == Qt::Key_Right || event.key() == Qt::Key_Up ? 1 : -1);
    default:
        return std::nullopt;
    }
}

} // namespace runtime
