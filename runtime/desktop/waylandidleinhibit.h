// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/awakeroute.h"

#include <QObject>

#include <memory>
#include <vector>

struct wl_display;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

namespace runtime {

// Wayland's idle inhibition: an inhibitor on the surface of each window that plays, made
// again whenever the window gets a new surface. Talks to the compositor on an event queue of
// its own, so that Qt's queue is left alone; the compositor's inhibition manager is looked up
// once per process.
class WaylandIdleInhibit : public QObject, public AwakeRoute {
    Q_OBJECT
public:
    // Null when the application is not on Wayland or the compositor offers no idle
    // inhibition.
    static std::unique_ptr<WaylandIdleInhibit> create();
    ~WaylandIdleInhibit() override;

    void setWindows(const QList<QPointer<QWindow>> &windows) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Inhibited {
        QPointer<QWindow> window;
        wl_surface *surface = nullptr;
        zwp_idle_inhibitor_v1 *inhibitor = nullptr;
    };

    WaylandIdleInhibit(wl_display *display, zwp_idle_inhibit_manager_v1 *manager);
    // Gives the window's current surface an inhibitor, or takes it away when the window shows
    // nothing or is about to lose its surface.
    void follow(Inhibited &inhibited, bool surfaceGoing = false);
    void drop(Inhibited &inhibited);

    wl_display *display_;
    zwp_idle_inhibit_manager_v1 *manager_; // the process's, never destroyed here
    std::vector<Inhibited> windows_;
};

} // namespace runtime
