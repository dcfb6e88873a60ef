// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/awakeroute.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace runtime {

// Keeps the screen awake while at least one Hold exists, over every route the desktop
// listens on (the X screen saver, the session bus, Wayland's idle inhibition). Controls hold
// it while they play.
//
// Taking hold acts at once; letting go waits kReleaseGraceMs, so that a playing control
// replaced by a new one (the full-screen switch does that) keeps the screen awake across the
// gap until the new control plays. Once the application is quitting, letting go is
// immediate.
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    static constexpr int kReleaseGraceMs = 3000;

    // Keeps the screen awake while it lives, for the top-level window of widget.
    class Hold {
    public:
        Hold(ScreenAwake &awake, QWidget *widget);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        QWidget *topLevel() const;
        QWindow *window() const;

    private:
        ScreenAwake &awake_;
        QPointer<QWidget> widget_;
    };

    ScreenAwake();
    ~ScreenAwake() override;

    // Whether the screen is being kept awake (held, or let go of within the grace period).
    bool active() const { return awake_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add(Hold *hold);
    void remove(Hold *hold);
    void updateWindows();
    void start();
    void stop();

    std::vector<Hold *> holds_;
    std::vector<std::unique_ptr<AwakeRoute>> routes_;
    QTimer release_;
    bool awake_ = false;
    bool quitting_ = false;
};

} // namespace runtime
