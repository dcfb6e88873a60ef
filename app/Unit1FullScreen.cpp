#include "Unit1.h"

#include "application.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The full-screen button of the player control, measured from the control's bottom-right
// corner: x from Width - 53 to Width - 36 and y from Height - 19 to Height - 3, inclusive.
bool InFullScreenButton(const TShockwaveFlash &player, int x, int y) {
    const int dx = player.Width() - x;
    const int dy = player.Height() - y;
    return dx >= 36 && dx <= 53 && dy >= 3 && dy <= 19;
}

} // namespace

void TForm1::FormCreate(QObject * /*Sender*/) {
    platform::Application::Instance()->SetOnMessage(
        [this](platform::TMsg &Msg, bool &Handled) { mymsg(Msg, Handled); });
}

void TForm1::mymsg(platform::TMsg &Msg, bool &Handled) {
    if (!PlayerCreated)
        return;
    if (Msg.message == platform::WM_RBUTTONDOWN)
        Handled = true;
    if (Msg.message == platform::WM_LBUTTONDOWN && FlashPlayer &&
        Msg.hwnd == FlashPlayer->Handle()) {
        const auto lParam = static_cast<std::uint32_t>(Msg.lParam);
        const int x = static_cast<int>(lParam & 0xFFFFu);
        const int y = static_cast<int>(lParam >> 16);
        if (InFullScreenButton(*FlashPlayer, x, y)) {
            Handled = true;
            SetFullScreen(*this, !IsFullScreen);
        }
    }
    if (Msg.message == platform::WM_KEYDOWN && Msg.wParam == platform::VK_ESCAPE && IsFullScreen) {
        Handled = true;
        SetFullScreen(*this, false);
    }
}

void SetFullScreen(TForm1 &form, bool on) {
    if (on) {
        const QRect outer = form.frameGeometry();
        form.SavedLeft = outer.x();
        form.SavedTop = outer.y();
        form.SavedWidth = outer.width();
        form.SavedHeight = outer.height();
        // A borderless window above the others that covers the primary screen: on X that
        // is the window manager's full-screen state.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            form.setScreen(screen);
        form.setWindowState(Qt::WindowFullScreen);
        form.IsFullScreen = true;
    } else {
        form.setWindowState(Qt::WindowNoState);
        form.move(form.SavedLeft, form.SavedTop);
        form.IsFullScreen = false;
    }
    form.OpenMovie(form.CurrentMovie);
}
