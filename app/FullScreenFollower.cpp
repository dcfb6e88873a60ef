// SPDX-License-Identifier: GPL-3.0-or-later
#include "FullScreenFollower.h"

#include <QEvent>
#include <QWindow>

FullScreenFollower::FullScreenFollower(QObject *parent)
    : QObject(parent) {}

void FullScreenFollower::Watch(QWindow *window) {
    if (window_ || !window)
        return;
    window_ = window;
    shown_ = window->windowStates().testFlag(Qt::WindowFullScreen);
    window_->installEventFilter(this);
}

void FullScreenFollower::Requested(bool fullScreen) {
    mode_ = fullScreen;
    const bool headedFor = pending_.isEmpty() ? shown_ : pending_.constLast();
    if (fullScreen != headedFor)
        pending_.append(fullScreen);
}

// Only the window's spontaneous state event is the window system's word; the widget's own
// state changes as soon as the program asks. A state event that leaves full screen as it was
// (maximised, minimised) is no answer to a full-screen request.
bool FullScreenFollower::eventFilter(QObject *watched, QEvent *event) {
    if (watched != window_ || event->type() != QEvent::WindowStateChange || !event->spontaneous())
        return false;
    const bool reported = window_->windowStates().testFlag(Qt::WindowFullScreen);
    if (reported == shown_)
        return false;
    shown_ = reported;
    // The window system answers requests in their order, each with the state it asked for. It
    // may skip a pair of answers that a later request made moot (a quick click and Esc): those
    // stay outstanding, and the next two changes it reports are taken for them.
    unasked_ = pending_.isEmpty() || pending_.constFirst() != reported;
    if (!unasked_) {
        pending_.removeFirst();
        return false;
    }
    // Posted, so that the size the report brings in the same batch of window-system events
    // is delivered first.
    QMetaObject::invokeMethod(this, &FullScreenFollower::Follow, Qt::QueuedConnection);
    return false;
}

void FullScreenFollower::Follow() {
    if (unasked_ && shown_ != mode_)
        emit ChangedBySystem(shown_);
}
