// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace platform {

class Application;

// Turns the window system's mouse and key input into queued messages for the application's
// hook. It watches events as they reach a window, before Qt routes them to a widget, so each
// press is seen once and a handled one never reaches any widget. Input that a modal loop
// (a message box, the open-file dialog) or an open menu takes does not pass the hook.
class MessageHookFilter : public QObject {
public:
    explicit MessageHookFilter(Application *app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application *app_;
    bool lastPressHandled_ = false;
};

} // namespace platform
