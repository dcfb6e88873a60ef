// SPDX-License-Identifier: GPL-3.0-or-later
#include "NormalSizeKeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

NormalSizeKeeper::NormalSizeKeeper(QWidget &form)
    : QObject(&form)
    , form_(form) {}

void NormalSizeKeeper::Expect(QSize size) {
    if (window_)
        window_->removeEventFilter(this);
    expected_ = size;
    window_ = size.isEmpty() ? nullptr : form_.windowHandle();
    if (window_)
        window_->installEventFilter(this);
}

// The widget's own state changes at once when it asks for one; only the window's spontaneous
// state event is the window system's answer. The size that answer brings is delivered in the
// same batch of window-system events, before anything posted now, so the check is posted.
bool NormalSizeKeeper::eventFilter(QObject *watched, QEvent *event) {
    if (watched != window_ || event->type() != QEvent::WindowStateChange || !event->spontaneous())
        return false;
    if (window_->windowStates() &
        (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        return false;
    QTimer::singleShot(0, this, &NormalSizeKeeper::Settle);
    return false;
}

void NormalSizeKeeper::Settle() {
    const QSize size = expected_;
    Expect(QSize());
    if (!size.isEmpty() && form_.size() != size && !form_.isFullScreen() && !form_.isMaximized())
        form_.resize(size);
}
