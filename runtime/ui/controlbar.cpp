// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controlbar.h"

#include "player/playbackmodel.h"
#include "player/playbackspeed.h"
#include "ui/keytable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace runtime {

namespace {

// Places the bar's parts for a given size, maps points to parts and values, and turns presses and
// drags into actions. The layout is computed again when the size, the full-screen state or the
// speed changes; hit tests, tips and drags read the stored rects. Model changes ask for a repaint
// at once, except the moving position, which waits for a timer. A drag starts in mousePress, goes
// on in mouseMove and ends in mouseRelease or cancelDrag; the shown position comes from the drag
// first, then from where it landed, then from the model.
constexpr int kTimeWidth = 40;
constexpr int kVolumeWidth = 48; // a point in about two pixels
constexpr int kSpeedWidth = 30;  // "0.25×"
// The narrowest seek bar still worth dragging on.
constexpr int kMinSeekWidth = 30;
// Between neighbouring parts.
constexpr int kGap = 4;

// A rect from its inclusive corners; empty when right < left.
QRect Span(int left, int top, int right, int bottom) {
    // QRect counts both corners in, so Span(3, t, 20, b) is 18 pixels wide.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

BarLayout BarLayout::forSize(QSize control, bool floating, bool showsSpeed) {
    // A default QSize is -1 by -1, as the constructor passes; it is laid out as 0 by 0.
    const int w = std::max(control.width(), 0);
    const int h = std::max(control.height(), 0);
    const int top = h - kHeight;
    const int faceTop = h - 19;
    const int faceBottom = h - 3;

    BarLayout l;
    l.bar = QRect(0, top, w, kHeight);
    l.video = floating ? QRect(0, 0, w, h) : QRect(0, 0, w, std::max(top, 0));
    // Where the host looks for it, even where that lies partly outside the control.
    l.fullScreen = Span(w - 53, faceTop, w - 36, faceBottom);
    // Mute has the room right of the full-screen face to itself while it fits there whole.
    if (w - 33 >= 0)
        l.mute = Span(w - 33, faceTop, w - 20, faceBottom);

    // The other parts share the room left of the face. When it is too narrow for all of them
    // the least needed goes first: the volume slider (mute and the keys still set the sound),
    // then the speed, the total time, the elapsed time and the seek bar; play/pause goes last.
    const int room = w - 53 - kGap; // the last column before the face
    l.playPause = Span(3, faceTop, 20, faceBottom);
    // room is w - 57, so play/pause goes once the control is narrower than 77.
    if (l.playPause.right() > room) {
        l.playPause = QRect();
        return l;
    }
    const int seekCost = kGap + kMinSeekWidth;
    const int elapsedCost = 2 + kTimeWidth;
    const int totalCost = kGap + kTimeWidth;
    // A speed that does not show costs nothing, so the volume's sum below holds in both cases.
    const int speedCost = showsSpeed ? kGap + kSpeedWidth : 0;
    const int volumeCost = kGap + kVolumeWidth;
    const int spare = room - l.playPause.right();
    if (spare < seekCost)
        return l;
    // Each test adds a cost to the one before, so a part shows only when all those more needed fit
    // too. The costs are 34 for the seek bar, 42 elapsed, 44 total, 34 speed and 52 volume: with
    // the speed the volume needs 206 spare columns, without it 172.
    const bool elapsed = spare >= seekCost + elapsedCost;
    const bool total = spare >= seekCost + elapsedCost + totalCost;
    const bool speed = showsSpeed && spare >= seekCost + elapsedCost + totalCost + speedCost;
    const bool volume = spare >= seekCost + elapsedCost + totalCost + speedCost + volumeCost;

    // left is the last column taken on the left, right the last one free on the right. Parts are
    // set from both ends inwards and the seek bar gets what remains. At w = 300 without the speed,
    // room is 243: elapsed takes 23 to 62, volume 196 to 243, total 152 to 191, and the seek bar
    // 67 to 147.
    int left = l.playPause.right();
    if (elapsed) {
        l.elapsed = Span(left + 2 + 1, faceTop, left + elapsedCost, faceBottom);
        left = l.elapsed.right();
    }
    int right = room;
    if (volume) {
        l.volume = Span(right - kVolumeWidth + 1, faceTop, right, faceBottom);
        right = l.volume.left() - kGap - 1;
    }
    if (speed) {
        l.speed = Span(right - kSpeedWidth + 1, faceTop, right, faceBottom);
        right = l.speed.left() - kGap - 1;
    }
    if (total) {
        l.total = Span(right - kTimeWidth + 1, faceTop, right, faceBottom);
        right = l.total.left() - kGap - 1;
    }
    l.seek = Span(left + kGap + 1, faceTop, right, faceBottom);
    l.seekTrack = Span(l.seek.left(), h - 14, l.seek.right(), h - 8);
    return l;
}

ControlBar::ControlBar(const PlaybackModel &model, QObject *parent)
    : QObject(parent)
    , model_(model)
    , layout_(BarLayout::forSize({})) {
    // Single shot, so the clock rests while no position comes in; onPositionChanged starts it
    // again.
    clock_.setSingleShot(true);
    clock_.setInterval(kClockIntervalMs);
    connect(&clock_, &QTimer::timeout, this, &ControlBar::changed);
    connect(&model_, &PlaybackModel::positionChanged, this, &ControlBar::onPositionChanged);
    // A jump shows at once; the position moving on shows on the bar's clock.
    connect(&model_, &PlaybackModel::jumped, this, &ControlBar::changed);
    for (const auto change : {&PlaybackModel::durationChanged, &PlaybackModel::bufferedChanged})
        connect(&model_, change, this, &ControlBar::changed);
    connect(&model_, &PlaybackModel::stateChanged, this, &ControlBar::changed);
    connect(&model_, &PlaybackModel::stageChanged, this, [this] {
        // A movie replaced or gone takes any drag with it.
        if (!model_.playable())
            cancelDrag();
        changed();
    });
    connect(&model_, &PlaybackModel::volumeChanged, this, &ControlBar::changed);
    connect(&model_, &PlaybackModel::mutedChanged, this, &ControlBar::changed);
    connect(&model_, &PlaybackModel::soundProblemChanged, this, &ControlBar::changed);
    // The speed takes room from the seek bar while it shows.
    connect(&model_, &PlaybackModel::speedChanged, this, [this] {
        layOut();
        changed();
    });
}

QString ControlBar::timeText(double seconds) const {
    return FormatTime(seconds, model_.duration());
}

bool ControlBar::showsPause() const {
    return model_.state() == PlaybackModel::State::Playing && model_.playable();
}

double ControlBar::shownPosition() const {
    if (dragging_ == Part::Seek)
        return dragPosition_;
    return landing_.value_or(model_.position());
}

// The report replaces the landing spot. A running clock is not started again, as that would push
// the repaint back for as long as reports keep coming: reports at 0, 20 and 40 ms give one repaint
// at about 83 ms.
void ControlBar::onPositionChanged() {
    landing_.reset();
    if (!clock_.isActive())
        clock_.start();
}

// Emits nothing, so the caller asks for the repaint, as the stageChanged handler does.
void ControlBar::cancelDrag() {
    dragging_ = Part::None;
    landing_.reset();
}

void ControlBar::layOut() {
    layout_ = BarLayout::forSize(controlSize_, fullScreen_, model_.speed() != kNormalSpeed);
}

void ControlBar::setControlSize(QSize size) {
    controlSize_ = size;
    layOut();
    // A part a narrower bar leaves out cannot keep the keyboard.
    if (!available(focused_))
        setFocusedPart(Part::None);
}

void ControlBar::setFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_)
        return;
    fullScreen_ = fullScreen;
    layOut();
}

// Emits the repaint itself, as changed() keeps silent once the bar is hidden and its old picture
// would stay.
void ControlBar::setShown(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    // Shown or gone, the bar's place is painted again: with the bar, or with the picture.
    emit repaintNeeded(layout_.bar);
}

bool ControlBar::available(Part part) const {
    switch (part) {
    case Part::PlayPause:
    case Part::FullScreen:
        return !partRect(part).isEmpty();
    case Part::Seek:
        return !partRect(part).isEmpty() && model_.duration() > 0;
    case Part::Mute:
    case Part::Volume:
        return !partRect(part).isEmpty() && model_.soundProblem().isEmpty();
    case Part::None:
    case Part::Bar:
    case Part::Speed:
        return false;
    }
    return false;
}

void ControlBar::setFocusedPart(Part part) {
    if (part == focused_)
        return;
    focused_ = part;
    changed();
}

// Looks outwards from the focused part, which is itself never the answer, and does not wrap. With
// no ring the search finds end, so going forward starts at the first part and going back at the
// last. From Seek with the sound gone, forward passes over Volume and gives FullScreen.
ControlBar::Part ControlBar::nextFocus(bool forward) const {
    const auto begin = std::begin(kKeyboardOrder);
    const auto end = std::end(kKeyboardOrder);
    const auto at = std::find(begin, end, focused_);
    if (forward) {
        for (auto it = at == end ? begin : at + 1; it < end; ++it)
            if (available(*it))
                return *it;
    } else {
        for (auto it = at == end ? end : at; it != begin;)
            if (available(*--it))
                return *it;
    }
    return Part::None;
}

// The parts are tried before the whole bar, since they lie on it. Bar is what remains: the gaps
// and the time labels, which are no parts of their own.
ControlBar::Part ControlBar::hitTest(QPoint point) const {
    if (!shown_)
        return partRect(Part::FullScreen).contains(point) ? Part::FullScreen : Part::None;
    for (const Part part :
         {Part::FullScreen, Part::Mute, Part::Volume, Part::PlayPause, Part::Seek, Part::Speed})
        if (partRect(part).contains(point))
            return part;
    return layout_.bar.contains(point) ? Part::Bar : Part::None;
}

QRect ControlBar::partRect(Part part) const {
    switch (part) {
    case Part::None:
        return {};
    case Part::Bar:
        return layout_.bar;
    case Part::PlayPause:
        return layout_.playPause;
    case Part::Seek:
        return layout_.seek;
    case Part::Speed:
        return layout_.speed;
    case Part::FullScreen:
        return layout_.fullScreen;
    case Part::Mute:
        return layout_.mute;
    case Part::Volume:
        return layout_.volume;
    }
    return {};
}

QString ControlBar::toolTip(QPoint point) const {
    switch (hitTest(point)) {
    case Part::PlayPause:
        return KeyToolTip({{PlayerAction::TogglePause}}, showsPause());
    case Part::Mute:
        if (!model_.soundProblem().isEmpty())
            return model_.soundProblem();
        return KeyToolTip({{PlayerAction::ToggleMute}}, model_.showsMuted());
    case Part::Volume:
        if (!model_.soundProblem().isEmpty())
            return model_.soundProblem();
        return KeyToolTip({kVolumeUp, kVolumeDown}).arg(model_.volume());
    case Part::Speed:
        return KeyToolTip({kSlower, kFaster}).arg(SpeedText(model_.speed()));
    case Part::FullScreen:
        if (fullScreen_)
            //: The full-screen button's tip in full screen; Esc is the key that leaves it too.
            return tr("Leave full screen (Esc)");
        //: The full-screen button's tip: a click fills the screen.
        return tr("Full screen");
    case Part::Seek:
        if (const std::optional<double> time = pointedTime(point))
            return timeText(*time);
        return {};
    default:
        return {};
    }
}

std::optional<double> ControlBar::pointedTime(QPoint point) const {
    // While the seek bar is dragged the hit test does not count, so the time keeps coming with the
    // pointer off the bar; seekTimeAt holds it to the ends of the track.
    if (model_.duration() <= 0 || (dragging_ != Part::Seek && hitTest(point) != Part::Seek))
        return std::nullopt;
    return seekTimeAt(point.x());
}

// Model changes and focus changes end up here. focused_ is written directly, because
// setFocusedPart would call back into this method. A hidden bar can still lose its ring, but asks
// for no repaint.
void ControlBar::changed() {
    // The keyboard leaves a part that stopped doing anything (the sound went, the movie too).
    if (focused_ != Part::None && !available(focused_))
        focused_ = Part::None;
    if (shown_)
        emit repaintNeeded(layout_.bar);
}

double ControlBar::seekTimeAt(int x) const {
    const QRect &track = layout_.seekTrack;
    const double duration = model_.duration();
    if (track.width() < 2 || duration <= 0)
        return 0;
    // Dividing by width - 1 makes the first pixel 0 and the last one the full duration. On a track
    // from 67 to 147 in a movie of 200 seconds, x = 107 gives 40 / 80 * 200 = 100. The width check
    // above keeps the divisor from being 0.
    const double fraction = std::clamp((double(x) - track.left()) / (track.width() - 1), 0.0, 1.0);
    return fraction * duration;
}

// Rounds to whole percent: 24 pixels into a slider of 48, 24 / 47 gives 51. If the slider is left
// out of the bar during a drag, the current volume is the answer, so the sound stays as it is.
int ControlBar::volumeAt(int x) const {
    const QRect &area = layout_.volume;
    if (area.width() < 2)
        return model_.volume();
    const double fraction = std::clamp((double(x) - area.left()) / (area.width() - 1), 0.0, 1.0);
    return int(std::lround(fraction * 100));
}

Action ControlBar::pressAction(Part part) {
    switch (part) {
    case Part::PlayPause:
        return {PlayerAction::TogglePause};
    case Part::FullScreen:
        return {PlayerAction::ToggleFullScreen};
    case Part::Mute:
        return {PlayerAction::ToggleMute};
    default:
        return {};
    }
}

// For the seek bar and the speed the value is the bare direction; for the volume it is already
// turned into points here.
Action ControlBar::stepAction(Part part, int direction) {
    if (part == Part::Seek)
        return {PlayerAction::StepBy, double(direction)};
    if (part == Part::Volume)
        return {PlayerAction::VolumeBy, double(direction * kVolumeStepPoints)};
    if (part == Part::Speed)
        return {PlayerAction::SpeedStep, double(direction)};
    return {};
}

Action ControlBar::valueAction(Part part, double value) {
    if (part == Part::Seek)
        return {PlayerAction::SeekTo, value};
    if (part == Part::Volume)
        return {PlayerAction::SetVolume, value};
    if (part == Part::Speed)
        return {PlayerAction::SetSpeed, value};
    return {};
}

// Buttons act on the press, and only the two sliders start a drag. A press on the speed, a gap or
// a label is still taken, though nothing comes of it, and so is one on the seek bar before the
// duration is known.
bool ControlBar::mousePress(QPoint point) {
    const Part part = hitTest(point);
    if (part == Part::None)
        return false;
    switch (part) {
    case Part::PlayPause:
    case Part::Mute:
        emit acted(pressAction(part));
        break;
    case Part::FullScreen:
        emit fullScreenClicked();
        break;
    case Part::Volume:
        dragging_ = Part::Volume;
        emit acted({PlayerAction::SlideVolume, double(volumeAt(point.x()))});
        break;
    case Part::Seek:
        if (model_.duration() > 0) {
            // The drag is set up before the action goes out, so a listener that asks for
            // shownPosition() during the signal already gets the dragged one.
            dragging_ = Part::Seek;
            dragPosition_ = seekTimeAt(point.x());
            emit acted({PlayerAction::ScrubTo, dragPosition_});
            changed();
        }
        break;
    default:
        break;
    }
    return true;
}

void ControlBar::mouseMove(QPoint point) {
    if (dragging_ == Part::Volume) {
        emit acted({PlayerAction::SlideVolume, double(volumeAt(point.x()))});
    } else if (dragging_ == Part::Seek) {
        const double seconds = seekTimeAt(point.x());
        // Moving straight up or down, or on past an end of the track, gives the same time again
        // and need not scrub.
        if (seconds == dragPosition_)
            return;
        dragPosition_ = seconds;
        emit acted({PlayerAction::ScrubTo, seconds});
        changed();
    }
}

// The drag is over before the signals go out. From then on landing_ holds the target until the
// next position report; without it the bar could jump back to the model's old position for a
// moment. A release with no drag does nothing.
void ControlBar::mouseRelease(QPoint point) {
    const Part dragged = std::exchange(dragging_, Part::None);
    if (dragged == Part::Seek) {
        const double seconds = seekTimeAt(point.x());
        emit acted({PlayerAction::SeekTo, seconds});
        landing_ = seconds;
        changed();
    } else if (dragged == Part::Volume) {
        emit acted({PlayerAction::SettleVolume});
    }
}

} // namespace runtime
