// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "FullScreenFollower.h"
#include "NormalSizeKeeper.h"
#include "PointerHider.h"
#include "desktopsession.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// Keeps the window above all others, or lets it take its normal place again. The flag goes to
// the native window directly, and the widget only records it: changing a widget's window
// flags makes Qt destroy and create its native window again, and this runs from the message
// hook while Qt is still delivering input to that window. On X11 this is the window manager's
// above state; Wayland offers clients nothing of the kind, and its compositors stack
// full-screen windows above the others themselves.
void SetStayOnTop(QWidget &form, bool on) {
    // Qt's Wayland plugin would only re-evaluate the window's frame on a flag change, and
    // doing so while the compositor has not yet confirmed the state change can leave the
    // window without a frame once full screen is left.
    if (platform::IsWaylandSession())
        return;
    Qt::WindowFlags flags = form.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    form.overrideWindowFlags(flags);
    if (QWindow *window = form.windowHandle())
        window->setFlags(flags);
}

// Whether the window system already shows the window in full screen: the window manager or
// the compositor put it there (or took it out) before the program's mode followed.
bool ShownFullScreen(const QWidget &form) {
    const QWindow *window = form.windowHandle();
    return window && window->windowStates().testFlag(Qt::WindowFullScreen);
}

} // namespace

// Full screen is the window manager's full-screen state (a window without a border, covering
// the whole screen) together with the above state; leaving gives back the saved bounds, or the
// maximised state the window left from. When the window system has already changed the state
// by itself, the same steps bring the rest of the window and the program into line with it.
void SetFullScreen(TForm1 &form, bool on) {
    const bool shown = ShownFullScreen(form);
    // Told first, so that an answer the window system gives at once is known for one.
    form.Follower->Requested(on);
    if (on) {
        form.Bounds.Save(form, shown);
        // The window manager fills the screen the window is on: bring it to the primary one.
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (!shown && primary && form.screen() != primary)
            form.move(primary->geometry().topLeft());
        SetStayOnTop(form, true);
        // A maximised window stays maximised beneath full screen, as Qt's own showFullScreen
        // keeps it: leaving then only drops full screen. Asking for maximised afresh while
        // full screen is left makes some compositors configure a maximised size of nothing,
        // and weston then ends the connection.
        form.setWindowState((form.windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
        form.NormalSize->Expect(QSize());
        form.IsFullScreen = true;
    } else {
        SetStayOnTop(form, false);
        const QSize client = form.Bounds.GiveBack(form);
        // Held until the window system answers, unless it has left full screen by itself: its
        // answer is then already in, and the size just set is the last word. A maximised
        // window takes the size the window system gives it.
        if (shown && !client.isEmpty())
            form.NormalSize->Expect(client);
        form.IsFullScreen = false;
    }
    form.Pointer->Watch(form.IsFullScreen);
    form.OpenMovie(form.CurrentMovie);
}
