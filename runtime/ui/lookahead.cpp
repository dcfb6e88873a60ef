// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lookahead.h"

#include "player/playbackmodel.h"
#include "ui/controlbar.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace runtime {

LookAhead::LookAhead(const ControlBar &bar, QWidget &control)
    : bar_(bar)
    , control_(control) {
    connect(&source_, &LookAheadSource::pictureReady, this, &LookAhead::onPictureReady);
    connect(&source_, &LookAheadSource::noPictures, this, &LookAhead::hide);
    // Another movie, or none: its pictures go with it.
    connect(&bar_.model(), &PlaybackModel::videoChanged, this, [this] {
        hide();
        source_.open({}, 0);
    });
}

void LookAhead::openSource() {
    const PlaybackModel &model = bar_.model();
    if (!model.loaded() || !model.hasVideo() || source_.path() == model.videoLocalName())
        return;
    // Decoded at the screen's density, for a sharp picture.
    const qreal ratio = control_.devicePixelRatioF();
    source_.open(model.videoLocalName(), int(std::lround(kWidth * ratio)), ratio);
}

void LookAhead::followPointer(QPoint pos, Qt::MouseButtons buttons) {
    // Opened as the pointer comes over the bar, on its way to the seek bar.
    if (bar_.shown() && bar_.layout().bar.contains(pos))
        openSource();
    const bool resting = buttons == Qt::NoButton && bar_.shown() &&
                         bar_.hitTest(pos) == ControlBar::Part::Seek && bar_.model().hasVideo() &&
                         source_.hasPictures() && source_.path() == bar_.model().videoLocalName();
    const std::optional<double> time = resting ? bar_.pointedTime(pos) : std::nullopt;
    if (!time)
        return pointerLeft();
    pointerX_ = pos.x();
    if (time != pointed_) {
        pointed_ = time;
        // Until the picture of the new moment comes, the last one stays where the pointer is.
        if (const QImage cached = source_.want(*time); !cached.isNull())
            picture_ = cached;
    }
    place();
}

void LookAhead::onPictureReady(double seconds, const QImage &picture) {
    if (seconds != pointed_)
        return;
    picture_ = picture;
    place();
}

void LookAhead::pointerLeft() {
    source_.forget();
    hide();
}

void LookAhead::hide() {
    pointed_.reset();
    picture_ = QImage();
    place();
}

// Above the pointer, over the picture just above the bar, within the control; lower where the
// control is short, and none where it is too short.
void LookAhead::place() {
    QRect placed;
    if (!picture_.isNull()) {
        const QSizeF size = picture_.deviceIndependentSize();
        const int room = bar_.layout().bar.top() - 2 * kGap;
        const int height = std::min(int(std::lround(size.height())), room);
        const int width = int(std::lround(size.width() * height / size.height()));
        if (height >= kLowest) {
            const int left = std::clamp(pointerX_ - width / 2, kGap,
                                        std::max(kGap, control_.width() - width - kGap));
            placed = QRect(left, bar_.layout().bar.top() - kGap - height, width, height);
        }
    }
    if (placed == rect_)
        return;
    // With the frame around it.
    const QRect before = rect_.adjusted(-1, -1, 1, 1);
    rect_ = placed;
    emit repaintNeeded(before | rect_.adjusted(-1, -1, 1, 1));
}

} // namespace runtime
