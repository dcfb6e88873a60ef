#pragma once

#include "base/runtimeversion.h"
#include "player/movieplayer.h"
#include "ui/accessiblebar.h"
#include "ui/controlbar.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QMenu;

namespace runtime {

// The control's one window: the video, messages, the play overlay and the bar are all
// painted here, with no child widgets, so that whatever finds the widget under the pointer
// finds this one.
class PlayerWidget : public QWidget {
    Q_OBJECT
public:
    PlayerWidget(RuntimeVersion version, PlayerServices services, QWidget *owner);
    ~PlayerWidget() override;

    MoviePlayer &player() { return player_; }
    const PlaybackModel &model() const { return player_.model(); }
    const ControlBar &bar() const { return bar_; }
    // The context menu while it is open.
    QMenu *menu() const { return menu_.get(); }
    // What assistive technology sees of the control; null once the control is going.
    const AccessibleBar *accessible() const { return accessible_.get(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab and Shift+Tab move between the bar's parts before they leave the control.
    bool focusNextPrevChild(bool next) override;

private:
    // The video area's size in device pixels, the size frames are rendered at.
    QSize videoPixels() const;
    void renderFrame();
    void onViewChanged();
    // Lays the bar over the picture in full screen, under it in a window, and shows or hides
    // it as the pointer and the movie ask.
    void followWindow();
    // Whether the bar shows for the window, the pointer, the movie or the keyboard: always in a
    // window; in full screen while the pointer shows, the movie does not play or a part has the
    // keyboard.
    bool barWanted() const;
    // In full screen, shows the floating bar for a while after a key or the wheel acted.
    void showBarAfterAction();
    void openMenu(QPoint globalPos);
    void showAbout();
    void clickFullScreen();
    // A key for the part of the bar the keyboard is on; whether it took it.
    bool keyOnFocusedPart(const QKeyEvent &event);
    void moveFocus(ControlBar::Part part);
    // Shows the time under the pointer in a tip that follows it while it hovers over or drags
    // the seek bar, and takes the tip away once it leaves.
    void followPointedTime(QPoint pos, QPoint globalPos);

    RuntimeVersion version_;
    MoviePlayer player_;
    ControlBar bar_;
    // Goes before the bar and the player it reads.
    std::unique_ptr<AccessibleBar> accessible_;
    std::unique_ptr<QMenu> menu_;
    // Whether the left press that a double click follows came to this control.
    bool sawFirstPress_ = false;
    bool showsPointedTime_ = false;
    // The wheel's turn not yet made into whole notches, and the part it was made over.
    int wheelDelta_ = 0;
    ControlBar::Part wheelPart_ = ControlBar::Part::None;
    // Runs while the floating bar shows for a key or the wheel.
    QTimer barAfterAction_;
};

} // namespace runtime
