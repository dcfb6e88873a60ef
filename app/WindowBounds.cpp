// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowBounds.h"

#include <QScreen>
#include <QWidget>

namespace {

// The frame around a window's client area: the margins from its client to its outer bounds.
QMargins FrameMargins(const QRect &outer, const QRect &client) {
    return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                    outer.right() - client.right(), outer.bottom() - client.bottom());
}

} // namespace

// A window in full screen covers the screen exactly; the window system may deliver that size
// before it reports the state, so such a size is never taken for the normal bounds.
void WindowBounds::RememberNormal(const QWidget &window, bool fullScreen) {
    if (fullScreen ||
        (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    const QScreen *shown = window.screen();
    if (shown &&
        (window.geometry() == shown->geometry() || window.frameGeometry() == shown->geometry()))
        return;
    NormalOuter = window.frameGeometry();
    NormalFrame = FrameMargins(NormalOuter, window.geometry());
}

void WindowBounds::Save(const QWidget &window, bool shownFullScreen) {
    QRect outer = window.frameGeometry();
    QRect client = window.geometry();
    if (shownFullScreen && NormalOuter.isValid()) {
        outer = NormalOuter;
        client = outer - NormalFrame;
    }
    SavedLeft = outer.x();
    SavedTop = outer.y();
    SavedWidth = outer.width();
    SavedHeight = outer.height();
    SavedFrame = FrameMargins(outer, client);
    SavedMaximized = window.isMaximized();
}

QSize WindowBounds::GiveBack(QWidget &window) const {
    if (SavedMaximized) {
        window.setWindowState(Qt::WindowMaximized);
        return QSize();
    }
    window.setWindowState(Qt::WindowNoState);
    // The client area inside the saved outer bounds. The frame is not back yet, so Qt could
    // not place a frame position correctly; a client rectangle it places exactly.
    const QRect client = Saved() - SavedFrame;
    window.setGeometry(client);
    return client.size();
}
