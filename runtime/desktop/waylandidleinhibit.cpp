// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/waylandidleinhibit.h"

#include "desktop/desktoplog.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace runtime {

namespace {

// Keeps the screen from idling by giving each exposed window's Wayland surface an inhibitor.
// create() takes the binding shared by the process and yields no route when the compositor lacks
// the protocol. setWindows() matches the watched windows to the wanted ones; from then on the
// event filter has follow() place, replace or remove inhibitors as surfaces come and go.
QPlatformNativeInterface *Native() {
    return QGuiApplication::platformNativeInterface();
}

// The idle inhibition global of the compositor, bound on queue; null when there is none.
zwp_idle_inhibit_manager_v1 *BindManager(wl_display *display, wl_event_queue *queue) {
    zwp_idle_inhibit_manager_v1 *manager = nullptr;
    // The wrapper puts the registry on the private queue from birth. Moving it there afterwards
    // would leave a gap in which its events could reach the default queue.
    auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
    wl_registry *registry = wl_display_get_registry(wrapped);
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
            if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
                *static_cast<zwp_idle_inhibit_manager_v1 **>(data) =
                    static_cast<zwp_idle_inhibit_manager_v1 *>(wl_registry_bind(
                        registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &manager);
    // The existing globals are announced before the round trip's reply, so manager is set by now
    // or stays null.
    wl_display_roundtrip_queue(display, queue);
    // The listener writes to a local variable, so the registry must not outlive this call.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    return manager;
}

// The compositor's idle inhibition as this process knows it: looked up once, on the first
// hold, and kept for the life of the process. A registry cannot be destroyed on the
// compositor's side, so every lookup would leave one more there for as long as the program
// runs; the binding goes with the connection when the process ends.
struct Binding {
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    zwp_idle_inhibit_manager_v1 *manager = nullptr;
};

// A failed lookup is kept too: later calls get the same null manager without asking again.
const Binding &ProcessBinding() {
    static const Binding binding = [] {
        Binding b;
        QPlatformNativeInterface *native = Native();
        b.display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
        if (!b.display)
            return b;
        b.queue = wl_display_create_queue(b.display);
        b.manager = BindManager(b.display, b.queue);
        if (!b.manager)
            qCDebug(lcDesktop) << "the compositor offers no idle inhibition";
        return b;
    }();
    return binding;
}

} // namespace

std::unique_ptr<WaylandIdleInhibit> WaylandIdleInhibit::create() {
    const Binding &binding = ProcessBinding();
    if (!binding.manager)
        return nullptr;
    return std::unique_ptr<WaylandIdleInhibit>(
        new WaylandIdleInhibit(binding.display, binding.manager));
}

WaylandIdleInhibit::WaylandIdleInhibit(wl_display *display, zwp_idle_inhibit_manager_v1 *manager)
    : display_(display)
    , manager_(manager) {}

// Only the inhibitors go; the manager belongs to the process binding, which the next route uses
// again.
WaylandIdleInhibit::~WaylandIdleInhibit() {
    for (Inhibited &inhibited : windows_)
        drop(inhibited);
}

void WaylandIdleInhibit::setWindows(const QList<QPointer<QWindow>> &windows) {
    // Going from windows A and B to B and C drops A, leaves B's inhibitor untouched and adds C
    // below.
    std::erase_if(windows_, [&](Inhibited &inhibited) {
        if (inhibited.window && windows.contains(inhibited.window))
            return false;
        drop(inhibited);
        // A window already destroyed reads as null here: its inhibitor still has to go, but no
        // filter is left to remove.
        if (inhibited.window)
            inhibited.window->removeEventFilter(this);
        return true;
    });
    for (const QPointer<QWindow> &window : windows) {
        if (!window || std::any_of(windows_.begin(), windows_.end(),
                                   [&](const Inhibited &i) { return i.window == window; }))
            continue;
        window->installEventFilter(this);
        windows_.push_back({window});
        // A window not yet exposed gets no inhibitor here; its later Expose event brings one.
        follow(windows_.back());
    }
}

bool WaylandIdleInhibit::eventFilter(QObject *watched, QEvent *event) {
    // The window may still count as exposed at this point, so the flag makes follow() drop the
    // inhibitor before its surface goes.
    const bool surfaceGoing = event->type() == QEvent::PlatformSurface &&
                              static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                                  QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed;
    if (event->type() == QEvent::Expose || surfaceGoing) {
        for (Inhibited &inhibited : windows_) {
            if (inhibited.window == watched)
                follow(inhibited, surfaceGoing);
        }
    }
    return false;
}

void WaylandIdleInhibit::follow(Inhibited &inhibited, bool surfaceGoing) {
    QWindow *window = inhibited.window;
    auto *surface = window && window->isExposed() && !surfaceGoing
                        ? static_cast<wl_surface *>(Native()->nativeResourceForWindow(
                              QByteArrayLiteral("surface"), window))
                        : nullptr;
    // Repeated Expose events for an unchanged surface end here, without new requests.
    if (surface == inhibited.surface)
        return;
    drop(inhibited);
    if (!surface)
        return;
    inhibited.surface = surface;
    inhibited.inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(manager_, surface);
    // Requests are buffered on the client side; the flush sends this one without waiting for other
    // traffic.
    wl_display_flush(display_);
    qCDebug(lcDesktop) << "idle inhibitor on" << window;
}

// With no inhibitor held this sends nothing, so follow() can call it before every change.
void WaylandIdleInhibit::drop(Inhibited &inhibited) {
    if (inhibited.inhibitor) {
        zwp_idle_inhibitor_v1_destroy(inhibited.inhibitor);
        wl_display_flush(display_);
    }
    inhibited.inhibitor = nullptr;
    inhibited.surface = nullptr;
}

} // namespace runtime
