#include "Unit1.h"

#include "application.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// The full-screen button of the player control, measured from the control's bottom-right
// corner: x from Width - 53 to Width - 36 and y from Height - 19 to Height - 3, inclusive.
bool InFullScreenButton(const TShockwaveFlash &player, int x, int y) {
    const int dx = player.Width() - x;
    const int dy = player.Height() - y;
    return dx >= 36 && dx <= 53 && dy >= 3 && dy <= 19;
}

// What full-screen mode keeps beside the player state: the frame the window had when it
// entered, to turn the saved outer bounds back into the client area that Qt sets, and the
// mouse pointer, hidden while it rests over the full-screen window.
class FullScreenKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int RestingMs = 2000;

    explicit FullScreenKeeper(QWidget *form)
        : QObject(form)
        , form_(form) {
        rest_.setSingleShot(true);
        rest_.setInterval(RestingMs);
        connect(&rest_, &QTimer::timeout, this, &FullScreenKeeper::HidePointer);
    }

    // The keeper of form, made on first use.
    static FullScreenKeeper &Of(QWidget &form) {
        auto *keeper = form.findChild<FullScreenKeeper *>(QString(), Qt::FindDirectChildrenOnly);
        return keeper ? *keeper : *new FullScreenKeeper(&form);
    }

    // The frame around the client area when full screen was last entered.
    QMargins frame;

    // Starts or stops watching the pointer. Only moves that change its place count: Qt also
    // makes up moves of its own when the widgets under a resting pointer change.
    void WatchPointer(bool on) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = on ? form_->windowHandle() : nullptr;
        ShowPointer();
        if (!window_) {
            rest_.stop();
            return;
        }
        // An event filter on the window itself, not on the application: this one sees each
        // move once, and installing it never disturbs the application-wide filters while
        // they run, as they do while the hook switches the mode.
        window_->installEventFilter(this);
        lastPos_ = QCursor::pos();
        rest_.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (pos != lastPos_) {
                lastPos_ = pos;
                ShowPointer();
                rest_.start();
            }
        }
        return false;
    }

private:
    void HidePointer() { form_->setCursor(Qt::BlankCursor); }
    void ShowPointer() { form_->unsetCursor(); }

    QWidget *form_;
    QPointer<QWindow> window_;
    QTimer rest_;
    QPoint lastPos_;
};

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

// Full screen is the window manager's full-screen state: a window without a border, above the
// others, covering the whole screen. Changing the state keeps the native window, whereas
// changing the border or stay-on-top flags would make Qt destroy and create it again, and this
// runs from the message hook while Qt is still delivering input to that window.
void SetFullScreen(TForm1 &form, bool on) {
    FullScreenKeeper &keeper = FullScreenKeeper::Of(form);
    if (on) {
        const QRect outer = form.frameGeometry();
        form.SavedLeft = outer.x();
        form.SavedTop = outer.y();
        form.SavedWidth = outer.width();
        form.SavedHeight = outer.height();
        const QRect client = form.geometry();
        keeper.frame = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                outer.right() - client.right(), outer.bottom() - client.bottom());
        // The window manager fills the screen the window is on: bring it to the primary one.
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (primary && form.screen() != primary)
            form.move(primary->geometry().topLeft());
        form.setWindowState(Qt::WindowFullScreen);
        form.IsFullScreen = true;
    } else {
        form.setWindowState(Qt::WindowNoState);
        // The client area inside the saved outer bounds. The frame is not back yet, so Qt
        // could not place a frame position correctly; a client rectangle it places exactly.
        const QRect outer(form.SavedLeft, form.SavedTop, form.SavedWidth, form.SavedHeight);
        form.setGeometry(outer - keeper.frame);
        form.IsFullScreen = false;
    }
    keeper.WatchPointer(form.IsFullScreen);
    form.OpenMovie(form.CurrentMovie);
}

#include "Unit1FullScreen.moc"
