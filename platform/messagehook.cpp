// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagehook.h"

#include "application.h"
#include "errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace platform {

namespace {

// The widget whose native window this is: a top-level widget, or a child with a window of its
// own. Windows that are not a widget's have none.
QWidget *WidgetOfWindow(const QWindow *window) {
    return window->handle() ? QWidget::find(window->winId()) : nullptr;
}

std::optional<std::uint32_t> MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    const bool down = type == QEvent::MouseButtonPress;
    if (type == QEvent::MouseMove)
        return WM_MOUSEMOVE;
    switch (button) {
    case Qt::LeftButton:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return std::nullopt;
    }
}

// The button and modifier flags that accompany a mouse message in wParam.
std::uintptr_t MouseKeyFlags(const QMouseEvent &event) {
    std::uintptr_t flags = 0;
    const auto buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= 0x0001;
    if (buttons & Qt::RightButton)
        flags |= 0x0002;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x0008;
    if (buttons & Qt::MiddleButton)
        flags |= 0x0010;
    return flags;
}

// The virtual-key code of a Qt key, for the keys a message hook may want to tell apart.
std::uintptr_t VirtualKey(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<std::uintptr_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + static_cast<std::uintptr_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

// A mouse message aimed at the deepest widget under the pointer, in that widget's client
// coordinates.
std::optional<TMsg> MouseToMsg(QWindow *window, const QMouseEvent &event) {
    const auto number = MouseMessage(event.type(), event.button());
    QWidget *host = WidgetOfWindow(window);
    if (!number || !host)
        return std::nullopt;
    const QPoint inHost = event.position().toPoint();
    QWidget *target = host->childAt(inHost);
    if (!target)
        target = host;
    const QPoint client = target->mapFrom(host, inHost);
    return TMsg{target, *number, MouseKeyFlags(event), MakeLParam(client.x(), client.y())};
}

// A key message aimed where Qt delivers the key: the window's focused widget, or the window's
// own widget when nothing in it has the focus.
std::optional<TMsg> KeyToMsg(QWindow *window, const QKeyEvent &event) {
    QWidget *target = qobject_cast<QWidget *>(window->focusObject());
    if (!target)
        target = WidgetOfWindow(window);
    if (!target)
        return std::nullopt;
    const std::uint32_t number = event.type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    // Bit 30 of lParam: the key was already down (auto-repeat); the repeat count is 1.
    const std::intptr_t lParam = 1 | (event.isAutoRepeat() ? (1 << 30) : 0);
    return TMsg{target, number, VirtualKey(event.key()), lParam};
}

} // namespace

MessageHookFilter::MessageHookFilter(Application *app)
    : QObject(app)
    , app_(app) {}

bool MessageHookFilter::eventFilter(QObject *watched, QEvent *event) {
    // Only input as it reaches a window: Qt shows it to filters once more when it forwards it
    // to a widget, and that second sight must not count.
    if (!app_->OnMessage() || !watched->isWindowType())
        return false;
    // Modal loops (message boxes, the open-file dialog) and open menus take their own input.
    if (QGuiApplication::modalWindow() || QApplication::activePopupWidget())
        return false;

    // Qt follows the second press of a double click with a double-click event; it is the
    // same press, so it shares that press's fate and is not shown to the hook again.
    if (event->type() == QEvent::MouseButtonDblClick)
        return lastPressHandled_;

    auto *window = static_cast<QWindow *>(watched);
    std::optional<TMsg> msg;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        msg = MouseToMsg(window, *static_cast<QMouseEvent *>(event));
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        msg = KeyToMsg(window, *static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    if (!msg)
        return false;

    bool handled = false;
    // A copy: the hook may install another one while it runs.
    const Application::MessageHook hook = app_->OnMessage();
    try {
        hook(*msg, handled);
    } catch (const std::exception &error) {
        // As with a failing handler, the message goes no further and the error is shown. It is
        // caught here rather than left to unwind through Qt's event delivery.
        handled = true;
        app_->ShowException(error);
    } catch (...) {
        handled = true;
        app_->ShowException(
            Exception(QCoreApplication::translate("platform::Application", "Unknown error")));
    }
    if (event->type() == QEvent::MouseButtonPress)
        lastPressHandled_ = handled;
    // The hook may have changed the window or the widgets in it; nothing here looks at them
    // again, and once a filter takes the event Qt delivers it no further.
    return handled;
}

} // namespace platform
