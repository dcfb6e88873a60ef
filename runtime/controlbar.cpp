/*
 * Divides the bottom strip of a movie control into parts, keeps the values the strip shows, and
 * turns mouse input on it into signals. Hit testing and the sums from pixel to time or volume
 * share one layout, so a new size must reach setControlSize before points are tested against it. A
 * press can start a drag, and moves and the release then follow that drag rather than the part
 * under the pointer. Clicks on play, mute or volume change no value here; those values change only
 * through the setters.
 */
#include "controlbar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace runtime {

namespace {

constexpr int kTimeWidth = 40;

// A rect from its inclusive corners; empty when right < left.
QRect Span(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

BarLayout BarLayout::forSize(QSize control) {
    // An invalid QSize is -1 by -1, which is what the constructor passes, so negative sides count
    // as 0.
    const int w = std::max(control.width(), 0);
    const int h = std::max(control.height(), 0);
    const int top = h - kHeight;
    const int faceTop = h - 19;
    const int faceBottom = h - 3;

    BarLayout l;
    l.bar = QRect(0, top, w, kHeight);
    l.video = QRect(0, 0, w, std::max(top, 0));
    l.playPause = Span(3, faceTop, 20, faceBottom);
    l.elapsed = Span(23, faceTop, 23 + kTimeWidth - 1, faceBottom);
    l.fullScreen = Span(w - 53, faceTop, w - 36, faceBottom);
    l.mute = Span(w - 33, faceTop, w - 20, faceBottom);
    l.volume = Span(w - 18, faceTop, w - 3, faceBottom);
    l.total = Span(w - 57 - kTimeWidth + 1, faceTop, w - 57, faceBottom);
    // The seek area takes what the two times leave. At a width of 400 elapsed ends at 62 and total
    // starts at 304, so seek runs from 67 to 299.
    l.seek = Span(l.elapsed.right() + 5, faceTop, l.total.left() - 5, faceBottom);
    l.seekTrack = Span(l.seek.left(), h - 14, l.seek.right(), h - 8);
    return l;
}

QString FormatTime(double seconds) {
    // NaN, infinite and negative times show as 0:00. Fractions are dropped, so 3725.9 reads
    // 1:02:05.
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 h = total / 3600;
    const qint64 m = total / 60 % 60;
    const qint64 s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

ControlBar::ControlBar(QObject *parent)
    : QObject(parent)
    , layout_(BarLayout::forSize({})) {}

void ControlBar::setControlSize(QSize size) {
    layout_ = BarLayout::forSize(size);
}

ControlBar::Part ControlBar::hitTest(QPoint point) const {
    // Top-most first: the painter draws these last.
    if (layout_.fullScreen.contains(point))
        return Part::FullScreen;
    if (layout_.mute.contains(point))
        return Part::Mute;
    if (layout_.volume.contains(point))
        return Part::Volume;
    if (layout_.playPause.contains(point))
        return Part::PlayPause;
    if (layout_.seek.contains(point))
        return Part::Seek;
    // A point in a gap between parts still belongs to the bar, which mousePress relies on to take
    // it.
    return layout_.bar.contains(point) ? Part::Bar : Part::None;
}

void ControlBar::changed() {
    emit repaintNeeded(layout_.bar);
}

template <typename T> void ControlBar::assign(T &field, T value) {
    if (field == value)
        return;
    field = value;
    changed();
}

void ControlBar::setPlaying(bool playing) {
    assign(playing_, playing);
}

void ControlBar::setPosition(double seconds) {
    assign(position_, seconds);
}

void ControlBar::setDuration(double seconds) {
    assign(duration_, seconds);
}

void ControlBar::setBuffered(double seconds) {
    assign(buffered_, seconds);
}

void ControlBar::setMuted(bool muted) {
    assign(muted_, muted);
}

void ControlBar::setVolume(int percent) {
    // Clamped before the comparison in assign, so 130 at a volume of 100 repaints nothing.
    assign(volume_, std::clamp(percent, 0, 100));
}

void ControlBar::setSoundProblem(const QString &problem) {
    assign(soundProblem_, problem);
}

QString ControlBar::toolTip(QPoint point) const {
    switch (hitTest(point)) {
    case Part::Mute:
    case Part::Volume:
        return soundProblem_;
    default:
        return {};
    }
}

void ControlBar::reset() {
    // Ends a drag first, so a release that comes later sends no seek. Volume and mute outlive a
    // reset.
    dragging_ = Part::None;
    setSoundProblem(QString());
    setPlaying(false);
    setPosition(0);
    setDuration(0);
    setBuffered(0);
}

double ControlBar::seekTimeAt(int x) const {
    const QRect &track = layout_.seekTrack;
    if (track.width() < 2 || duration_ <= 0)
        return 0;
    // Dividing by width - 1 lets the last pixel reach the full duration; the check above keeps
    // that from being 0. On a track from 67 to 299, x = 183 gives 116 / 232, half the movie.
    const double fraction = std::clamp(double(x - track.left()) / (track.width() - 1), 0.0, 1.0);
    return fraction * duration_;
}

int ControlBar::volumeAt(int x) const {
    const QRect &area = layout_.volume;
    if (area.width() < 2)
        return volume_;
    const double fraction = std::clamp(double(x - area.left()) / (area.width() - 1), 0.0, 1.0);
    return int(std::lround(fraction * 100));
}

bool ControlBar::mousePress(QPoint point) {
    if (!layout_.bar.contains(point))
        return false;
    switch (hitTest(point)) {
    case Part::PlayPause:
        emit playPauseClicked();
        break;
    case Part::FullScreen:
        emit fullScreenClicked();
        break;
    case Part::Mute:
        emit muteClicked();
        break;
    case Part::Volume:
        dragging_ = Part::Volume;
        emit volumeRequested(volumeAt(point.x()));
        break;
    case Part::Seek:
        // Without a duration the press is taken but starts no drag, as no x could stand for a
        // time.
        if (duration_ > 0) {
            dragging_ = Part::Seek;
            dragPosition_ = seekTimeAt(point.x());
            emit seekRequested(dragPosition_, false);
            changed();
        }
        break;
    default:
        break;
    }
    return true;
}

void ControlBar::mouseMove(QPoint point) {
    // The point may lie outside the bar during a drag; the clamps in volumeAt and seekTimeAt hold
    // it to the nearest end.
    if (dragging_ == Part::Volume) {
        emit volumeRequested(volumeAt(point.x()));
    } else if (dragging_ == Part::Seek) {
        const double seconds = seekTimeAt(point.x());
        if (seconds == dragPosition_)
            return;
        dragPosition_ = seconds;
        emit seekRequested(seconds, false);
        changed();
    }
}

void ControlBar::mouseRelease(QPoint point) {
    // Cleared before the signal goes out, so a slot that calls back finds no drag under way. A
    // volume drag ends here without a signal, its last value being already sent.
    const Part dragged = std::exchange(dragging_, Part::None);
    if (dragged == Part::Seek) {
        const double seconds = seekTimeAt(point.x());
        emit seekRequested(seconds, true);
        // Show the target until the engine reports the new position.
        position_ = seconds;
        changed();
    }
}

} // namespace runtime
