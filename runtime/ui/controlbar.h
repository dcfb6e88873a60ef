// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"
#include "player/timetext.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <optional>

namespace runtime {

// Where each part of the bar lies in a control of a given size, in the control's logical
// pixels. The bar is kHeight high along the bottom; the full-screen button's face is
// always the 18x17 square from (W-53, H-19) to (W-36, H-3), whatever the size. Parts never
// overlap: in a narrow control those that do not fit are left out, their rects empty. A
// floating bar lies over the picture's bottom, and the picture fills the whole control. The
// speed shows right of the total time while the movie does not play at its own speed.
struct BarLayout {
    static constexpr int kHeight = 22;

    QRect bar;
    QRect video; // the area above the bar, or the whole control under a floating bar
    QRect playPause;
    QRect elapsed;
    QRect seek;      // where a click seeks
    QRect seekTrack; // the groove drawn inside it
    QRect total;
    QRect speed;
    QRect fullScreen;
    QRect mute;
    QRect volume;

    static BarLayout forSize(QSize control, bool floating = false, bool showsSpeed = false);
};

class PlaybackModel;

// The control bar's geometry, hit testing and dragging; painting lives in controlbarpainter.
// What it shows comes from the playback model, whose changes ask for a repaint of the bar
// alone (the moving position at most kClockIntervalMs apart); what the user does on the bar
// leaves as signals.
class ControlBar : public QObject {
    Q_OBJECT
public:
    enum class Part { None, Bar, PlayPause, Seek, Speed, FullScreen, Mute, Volume };
    // About twelve times a second is plenty for the bar's clock and seek bar.
    static constexpr int kClockIntervalMs = 83;

    explicit ControlBar(const PlaybackModel &model, QObject *parent = nullptr);

    const PlaybackModel &model() const { return model_; }

    void setControlSize(QSize size);
    const BarLayout &layout() const { return layout_; }
    Part hitTest(QPoint point) const;
    QRect partRect(Part part) const;
    // What the part under point does, with its key; on the seek bar the time there; over the
    // sound parts why nothing can be heard, when nothing can. Empty where there is nothing
    // to tell.
    QString toolTip(QPoint point) const;
    // The time under point on the seek bar, or wherever the pointer is while the seek bar is
    // dragged; none before the duration is known.
    std::optional<double> pointedTime(QPoint point) const;
    // A time in the format both of the bar's labels use for this movie.
    QString timeText(double seconds) const;

    // Whether the window the control is in fills the screen: the full-screen button then
    // leaves full screen, and its tip says how else to; the bar floats over the picture,
    // which fills the whole control. The control sets it as it follows its window, and
    // everything in the control that tells full screen reads it here.
    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    // Whether the bar shows. A hidden bar takes no input and tells nothing, but on the
    // full-screen face, which works as ever; elsewhere its place is the picture's.
    void setShown(bool shown);
    bool shown() const { return shown_; }
    // The play/pause button's face: pause while the movie plays.
    bool showsPause() const;
    // The position the bar shows: where the user drags to while dragging, and where the drag
    // let go until the engine reports from there.
    double shownPosition() const;
    // A drag ends without seeking (the movie went away under it).
    void cancelDrag();

    // The parts the keyboard moves between, in the order they lie on the bar.
    static constexpr Part kKeyboardOrder[] = {Part::PlayPause, Part::Seek, Part::Volume,
                                              Part::FullScreen, Part::Mute};
    // Whether a part is on the bar and does something now: not left out of a narrow bar, the
    // sound parts while sound can be heard, the seek bar once the duration is known. The speed
    // only tells, and is never one the keyboard goes to.
    bool available(Part part) const;
    // The part the keyboard is on, ringed on the bar; None when the keys go to the player.
    Part focusedPart() const { return focused_; }
    void setFocusedPart(Part part);
    // The next available part after (or before) the focused one in kKeyboardOrder; None past
    // either end.
    Part nextFocus(bool forward) const;

    // What the parts ask of the player, for the mouse, the keyboard on a part and a screen
    // reader alike: a button pressed, a slider stepped (direction 1 or -1) or a slider set to a
    // value (the position in seconds, the volume in percent, the speed as a factor). Nothing
    // for other parts.
    static Action pressAction(Part part);
    static Action stepAction(Part part, int direction);
    static Action valueAction(Part part, double value);

    // Mouse input in control coordinates. A press returns whether the bar took it.
    bool mousePress(QPoint point);
    void mouseMove(QPoint point);
    void mouseRelease(QPoint point);

signals:
    // What the user did on the bar, for the player. A drag of the seek bar scrubs and its
    // release seeks exactly; a drag of the volume slides it and its release settles it.
    void acted(const runtime::Action &action);
    // Within a host that filters input, as ours does, the host takes a press on the
    // full-screen button (it switches full screen itself) and the bar never sees it; this is
    // for any other host. It asks nothing of the player: the click was the window's already.
    void fullScreenClicked();
    void repaintNeeded(const QRect &area);

private:
    double seekTimeAt(int x) const;
    int volumeAt(int x) const;
    void changed();
    void onPositionChanged();
    void layOut();

    const PlaybackModel &model_;
    QSize controlSize_;
    BarLayout layout_;
    bool fullScreen_ = false;
    bool shown_ = true;
    Part dragging_ = Part::None;
    Part focused_ = Part::None;
    double dragPosition_ = 0;
    // Where a seek by drag was let go, shown until the engine reports a position.
    std::optional<double> landing_;
    // Holds back the repaints of the moving position.
    QTimer clock_;
};

} // namespace runtime
