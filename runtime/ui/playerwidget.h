// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/runtimeversion.h"
#include "player/movieplayer.h"
#include "ui/accessiblebar.h"
#include "ui/barfocus.h"
#include "ui/bartips.h"
#include "ui/controlbar.h"
#include "ui/fileinfowindow.h"
#include "ui/floatingbarpolicy.h"
#include "ui/lookahead.h"
#include "ui/playermenu.h"
#include "ui/videopicture.h"
#include "ui/wheelnotches.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;

namespace runtime {

// The control's one window: it paints the video area and the bar, with no child widgets, so
// that whatever finds the widget under the pointer finds this one, and it routes the input it
// gets to the bar and its tips, the keyboard's ring, the wheel, the menu and the key table,
// whose actions it sends to the player.
class PlayerWidget : public QWidget {
    Q_OBJECT
public:
    PlayerWidget(RuntimeVersion version, PlayerServices services, QWidget *owner);
    ~PlayerWidget() override;

    MoviePlayer &player() { return player_; }
    const PlaybackModel &model() const { return player_.model(); }
    const ControlBar &bar() const { return bar_; }
    // The picture of the moment under the pointer on the seek bar.
    const LookAhead &lookAhead() const { return lookAhead_; }
    // The context menu while it is open.
    QMenu *menu() const { return menu_.menu(); }
    // What assistive technology sees of the control; null once the control is going.
    const AccessibleBar *accessible() const { return accessible_.get(); }
    // The window that tells what the file is, once it has been asked for.
    FileInfoWindow *fileInfo() const { return fileInfo_; }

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
    void onFrameReady();
    void onViewChanged();
    // Tells the bar whether the window fills the screen, and shows or hides it as the policy
    // says.
    void followWindow();
    FloatingBarPolicy::Situation barSituation() const;
    // Sends what a key or the wheel asked for to the player; in full screen the bar then shows
    // for a while.
    void actFromKeyOrWheel(const Action &action);
    void onRingMoved();
    void clickFullScreen();
    void showFileInfo();

    MoviePlayer player_;
    ControlBar bar_;
    BarFocus ring_;
    BarTips tips_;
    LookAhead lookAhead_;
    WheelNotches wheel_;
    FloatingBarPolicy floating_;
    PlayerMenu menu_;
    VideoPicture picture_;
    // Goes before the bar and the player it reads.
    std::unique_ptr<AccessibleBar> accessible_;
    // A child of the control's window, which may take it first; deleted with the control.
    QPointer<FileInfoWindow> fileInfo_;
    // Whether the left press that a double click follows came to this control.
    bool sawFirstPress_ = false;
};

} // namespace runtime
