// SPDX-License-Identifier: GPL-3.0-or-later
#include "PointerHider.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

PointerHider::PointerHider(QWidget &form)
    : QObject(&form)
    , form_(form) {
    rest_.setSingleShot(true);
    rest_.setInterval(RestingMs);
    connect(&rest_, &QTimer::timeout, this, &PointerHider::Hide);
}

// Only moves that change the pointer's place count: Qt also makes up moves of its own when the
// widgets under a resting pointer change.
void PointerHider::Watch(bool on) {
    if (window_)
        window_->removeEventFilter(this);
    window_ = on ? form_.windowHandle() : nullptr;
    Show();
    if (!window_) {
        rest_.stop();
        return;
    }
    // An event filter on the window itself, not on the application: this one sees each move
    // once, and installing it never disturbs the application-wide filters while they run, as
    // they do while the hook switches the mode.
    window_->installEventFilter(this);
    lastPos_ = QCursor::pos();
    rest_.start();
}

bool PointerHider::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (pos != lastPos_) {
            lastPos_ = pos;
            Show();
            rest_.start();
        }
    }
    return false;
}

void PointerHider::Hide() {
    form_.setCursor(Qt::BlankCursor);
}

void PointerHider::Show() {
    form_.unsetCursor();
}
