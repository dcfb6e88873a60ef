// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11screensaver.h"

#include "desktop/desktoplog.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace runtime {

// Holds the X server's screen saver off from construction to destruction, over the display
// connection Qt already has open. The extension is queried first because the constructor's suspend
// request needs it.
std::unique_ptr<X11ScreenSaver> X11ScreenSaver::create() {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return nullptr;
    int event = 0;
    int error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        qCDebug(lcDesktop) << "the X server has no screen saver extension";
        return nullptr;
    }
    return std::unique_ptr<X11ScreenSaver>(new X11ScreenSaver(display));
}

X11ScreenSaver::X11ScreenSaver(Display *display)
    : display_(display) {
    XScreenSaverSuspend(display_, True);
    resets_.setInterval(kResetIntervalMs);
    QObject::connect(&resets_, &QTimer::timeout, [this] { reset(); });
    resets_.start();
    // The timer first fires after a full interval, so one reset is made at once; its flush also
    // sends the suspend request buffered above.
    reset();
}

X11ScreenSaver::~X11ScreenSaver() {
    // Balances the constructor's single suspend, as the server counts them per client.
    XScreenSaverSuspend(display_, False);
    XFlush(display_);
}

void X11ScreenSaver::reset() {
    XResetScreenSaver(display_);
    XFlush(display_);
}

} // namespace runtime
