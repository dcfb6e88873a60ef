// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWindow;

// Keeps the program's full-screen mode in step with the window's real state. The window
// manager or the compositor may put the window into full screen or take it out (its own
// shortcut, a request from another program); the follower then says so, so that the mode
// follows as a click on the hot spot or Esc would, and stacking, the pointer and the saved
// bounds follow too and the next click on the full-screen button does what its picture says.
//
// The window system's reports are told apart by what they report: one that brings a state the
// program has asked for and not yet seen is the answer to that request, however late it comes;
// only a report that answers no request is the window system's own change.
class FullScreenFollower : public QObject {
    Q_OBJECT

public:
    explicit FullScreenFollower(QObject *parent = nullptr);

    // Starts watching a window, whose present state is the window system's last word.
    void Watch(QWindow *window);
    // Tells that the program has just asked for full screen (or its end) itself.
    void Requested(bool fullScreen);

signals:
    // The window system has put the window into full screen, or taken it out, by itself, and
    // the program's mode is the other one.
    void ChangedBySystem(bool fullScreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Follow();

    QPointer<QWindow> window_;
    // Whether the window system last reported the window as full screen.
    bool shown_ = false;
    // The mode the program asked for last.
    bool mode_ = false;
    // The states asked for whose answers have not come yet, oldest first. A request for the
    // state the window is already headed for brings no answer, and is not kept: the states
    // alternate, and each report of a change brings the oldest of them.
    QList<bool> pending_;
    // Whether the last report answered none of the program's requests.
    bool unasked_ = false;
};
