#include "Unit1.h"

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

} // namespace

// Full screen is the window manager's full-screen state (a window without a border, covering
// the whole screen) together with the above state; leaving gives back the saved bounds, or the
// maximised state the window left from.
void SetFullScreen(TForm1 &form, bool on) {
    if (on) {
        const QRect outer = form.frameGeometry();
        form.SavedLeft = outer.x();
        form.SavedTop = outer.y();
        form.SavedWidth = outer.width();
        form.SavedHeight = outer.height();
        const QRect client = form.geometry();
        form.SavedFrame =
            QMargins(client.left() - outer.left(), client.top() - outer.top(),
                     outer.right() - client.right(), outer.bottom() - client.bottom());
        form.SavedMaximized = form.isMaximized();
        // The window manager fills the screen the window is on: bring it to the primary one.
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (primary && form.screen() != primary)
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
        if (form.SavedMaximized) {
            form.setWindowState(Qt::WindowMaximized);
        } else {
            form.setWindowState(Qt::WindowNoState);
            // The client area inside the saved outer bounds. The frame is not back yet, so Qt
            // could not place a frame position correctly; a client rectangle it places exactly.
            const QRect outer(form.SavedLeft, form.SavedTop, form.SavedWidth, form.SavedHeight);
            const QRect client = outer - form.SavedFrame;
            form.setGeometry(client);
            form.NormalSize->Expect(client.size());
        }
        form.IsFullScreen = false;
    }
    form.Pointer->Watch(form.IsFullScreen);
    form.OpenMovie(form.CurrentMovie);
}
