#include "FullScreenFollower.h"

#include "Unit1.h"

#include <QEvent>
#include <QWindow>

#include <algorithm>

FullScreenFollower::FullScreenFollower(TForm1 &form)
    : QObject(&form)
    , form_(form) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &FullScreenFollower::Follow);
}

void FullScreenFollower::Watch() {
    if (window_ || !form_.windowHandle())
        return;
    window_ = form_.windowHandle();
    window_->installEventFilter(this);
}

void FullScreenFollower::Requested() {
    sinceRequest_.start();
}

// Only the window's spontaneous state event is the window system's word; the widget's own
// state changes as soon as the program asks. The check is posted, so that the size the
// answer brings in the same batch of window-system events is delivered first.
bool FullScreenFollower::eventFilter(QObject *watched, QEvent *event) {
    if (watched != window_ || event->type() != QEvent::WindowStateChange || !event->spontaneous())
        return false;
    reported_ = window_->windowStates().testFlag(Qt::WindowFullScreen);
    if (reported_ == form_.IsFullScreen) {
        settle_.stop();
        return false;
    }
    // A quick click and Esc leave two answers on their way: the first of them reports the
    // state the program has already left again. A report that still differs once the
    // answers are in is the window system's own change.
    const qint64 left = sinceRequest_.isValid() ? AnswerMs - sinceRequest_.elapsed() : qint64(0);
    settle_.start(static_cast<int>(std::max<qint64>(0, left)));
    return false;
}

void FullScreenFollower::Follow() {
    if (reported_ != form_.IsFullScreen && form_.PlayerCreated)
        SetFullScreen(form_, reported_);
}
