// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player control placed in an owner window the way the host places it, and the URLs the
// host loads into it: for tests of the control playing real clips.

#include "beside.h"
#include "bounds.h"
#include "player/movieplayer.h"
#include "playercontrol.h"
#include "ui/controlbar.h"
#include "ui/playerwidget.h"

#include "Unit1.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>

// The name these tests know the bound of an answer by (bounds.h).
inline constexpr int kHangGuardMs = kAnswerBound;

inline QString ShippedMovie() {
    return QStringLiteral(KESTROW_SOURCE_DIR "/resources/play.swf");
}

// A path as the host writes it into a URL: the host's own routine.
inline QString HostFileUrl(const QString &path) {
    return QString::fromStdString(PathToFileUrl(path.toStdString()));
}

inline QString PlayerUrl(const QString &video, bool autostart = true,
                         const QString &movie = ShippedMovie()) {
    QString url = HostFileUrl(movie) + QStringLiteral("?file=") + HostFileUrl(video);
    if (autostart)
        url += QStringLiteral("&autostart=true");
    return url;
}

// The colour a grab shows at a point given in the control's logical pixels.
inline QRgb PixelAt(const QImage &shot, QPoint logical) {
    return shot.pixel((QPointF(logical) * shot.devicePixelRatio()).toPoint());
}

// What the window shows of a rectangle of the control (logical pixels): its own buffer, as the
// control last painted it there, not a fresh grab. Null where the buffer is not an image.
inline QImage ShownPart(QWidget &control, const QRect &logical) {
    QBackingStore *store = control.backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    const QImage &buffer = *static_cast<const QImage *>(device);
    const qreal ratio = control.devicePixelRatioF();
    const QPointF origin = QPointF(control.mapTo(control.window(), logical.topLeft())) * ratio;
    return buffer.copy(QRect(origin.toPoint(), (QSizeF(logical.size()) * ratio).toSize()));
}

inline QRgb ShownAt(QWidget &control, QPoint logical) {
    const QImage pixel = ShownPart(control, QRect(logical, QSize(1, 1)));
    return pixel.isNull() ? 0 : pixel.pixel(0, 0);
}

// A control placed in a shown owner the way the host places it.
struct Rig {
    QWidget owner;
    std::unique_ptr<runtime::PlayerControl> control;

    explicit Rig(QSize size = {480, 286}) {
        owner.resize(size);
        owner.show();
        createControl();
    }
    // Destroys the control and puts a new one in its place at once, as the host does when it
    // switches to full screen or opens another file.
    void replaceControl() {
        control.reset();
        createControl();
    }
    void createControl() {
        control.reset(runtime::CreatePlayerControl(runtime::kPlayerClassId, &owner, {10, 0}));
        QWidget *w = control->window();
        w->move(0, 0);
        w->resize(owner.size());
        w->show();
        w->setFocus();
    }
    runtime::PlayerWidget &widget() { return *control->widget(); }
    runtime::MoviePlayer &player() { return widget().player(); }
    const runtime::PlaybackModel &model() { return widget().model(); }
    const runtime::ControlBar &bar() { return widget().bar(); }
    void load(const QString &url) { QVERIFY(!control->invoke("LoadMovie", {0, url}).failed()); }
    QRgb videoCentre() {
        const QImage shot = widget().grab().toImage();
        return PixelAt(shot, bar().layout().video.center());
    }
    // Waits until the position has moved on by more than seconds.
    bool advances(double seconds = 0.3) {
        const double from = model().position();
        return QTest::qWaitFor([&] { return model().position() > from + seconds; }, kHangGuardMs);
    }
};
