// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "application.h"

#include <QPointer>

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
    // The hook outlives no window: once this one is gone it lets every message pass.
    platform::Application::Instance()->SetOnMessage(
        [form = QPointer<TForm1>(this)](platform::TMsg &Msg, bool &Handled) {
            if (form)
                form->mymsg(Msg, Handled);
        });
}

void TForm1::mymsg(platform::TMsg &Msg, bool &Handled) {
    if (!PlayerCreated)
        return;
    if (Msg.message == platform::WM_RBUTTONDOWN)
        Handled = true;
    // FlashPlayer is null after a failed open: there is no control to aim at then.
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
