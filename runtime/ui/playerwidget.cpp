// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/playerwidget.h"

#include "ui/controlbarpainter.h"
#include "ui/keytable.h"
#include "ui/lookaheadpainter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <utility>

namespace runtime {

PlayerWidget::PlayerWidget(RuntimeVersion version, PlayerServices services, QWidget *owner)
    : QWidget(owner)
    , player_(services)
    , bar_(player_.model())
    , ring_(bar_)
    , tips_(bar_, *this)
    , lookAhead_(bar_, *this)
    , menu_(version, bar_, *this)
    , picture_(player_) {
    // Before anything (the name set below) has Qt make the control's interface.
    AccessibleBar::installFactory();
    setFocusPolicy(Qt::StrongFocus);
    // Right presses open our own menu in mousePressEvent; no separate context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Kestrow Player"));
    // Moves without a button pressed too, for the time under the pointer on the seek bar.
    setMouseTracking(true);
    bar_.setControlSize(size());
    accessible_ = std::make_unique<AccessibleBar>(*this);

    connect(&bar_, &ControlBar::repaintNeeded, this, qOverload<const QRect &>(&QWidget::update));
    connect(&lookAhead_, &LookAhead::repaintNeeded, this,
            qOverload<const QRect &>(&QWidget::update));
    connect(&bar_, &ControlBar::acted, &player_, &MoviePlayer::act);
    connect(&menu_, &PlayerMenu::acted, &player_, &MoviePlayer::act);
    connect(&ring_, &BarFocus::moved, this, &PlayerWidget::onRingMoved);
    connect(&floating_, &FloatingBarPolicy::afterActionEnded, this, &PlayerWidget::followWindow);
    connect(&player_, &MoviePlayer::fullScreenRequested, this, &PlayerWidget::clickFullScreen);
    // Closing is the window's, as its close button's is.
    connect(&player_, &MoviePlayer::closeRequested, this, [this] { window()->close(); });
    connect(&player_, &MoviePlayer::fileInfoRequested, this, &PlayerWidget::showFileInfo);
    connect(&player_, &MoviePlayer::frameReady, this, &PlayerWidget::onFrameReady);

    // The video area shows the message, the notice, the play overlay and the picture of sound.
    const PlaybackModel &model = player_.model();
    connect(&model, &PlaybackModel::messageChanged, this, &PlayerWidget::onViewChanged);
    connect(&model, &PlaybackModel::noticeChanged, this, &PlayerWidget::onViewChanged);
    connect(&model, &PlaybackModel::stateChanged, this, &PlayerWidget::onViewChanged);
    connect(&model, &PlaybackModel::stageChanged, this, &PlayerWidget::onViewChanged);
    connect(&model, &PlaybackModel::hasVideoChanged, this, &PlayerWidget::onViewChanged);
    connect(&model, &PlaybackModel::playingChanged, this, &PlayerWidget::followWindow);
    // The window tells when it enters or leaves full screen and when its pointer hides.
    window()->installEventFilter(this);
    followWindow();
}

PlayerWidget::~PlayerWidget() {
    // The parts go first: what asks for them while the widget is torn down finds none.
    accessible_.reset();
    delete fileInfo_;
}

QSize PlayerWidget::videoPixels() const {
    const QRect video = bar_.layout().video;
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(video.width() * ratio)), int(std::lround(video.height() * ratio))};
}

void PlayerWidget::onFrameReady() {
    const QWindow *handle = window()->windowHandle();
    picture_.frameReady(videoPixels(), devicePixelRatioF(),
                        isVisible() && handle && handle->isExposed());
    update(bar_.layout().video);
}

void PlayerWidget::onViewChanged() {
    update(bar_.layout().video);
}

bool PlayerWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window() &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::CursorChange))
        followWindow();
    return QWidget::eventFilter(watched, event);
}

// The bar's full screen is the ui's one account of the window's: the layout, the tips and the
// accessible names all read it there, and only this sets it.
void PlayerWidget::followWindow() {
    const bool fullScreen = window()->isFullScreen();
    if (fullScreen != bar_.fullScreen()) {
        bar_.setFullScreen(fullScreen);
        update();
    }
    const bool wasShown = bar_.shown();
    bar_.setShown(floating_.shows(barSituation()));
    if (wasShown == bar_.shown())
        return;
    if (accessible_)
        accessible_->shownPartsChanged();
    if (!bar_.shown()) {
        tips_.barHidden();
        lookAhead_.barHidden();
    }
}

FloatingBarPolicy::Situation PlayerWidget::barSituation() const {
    return {.fullScreen = bar_.fullScreen(),
            .pointerShown = cursor().shape() != Qt::BlankCursor,
            .playing = player_.model().playing(),
            .partFocused = bar_.focusedPart() != ControlBar::Part::None};
}

void PlayerWidget::actFromKeyOrWheel(const Action &action) {
    player_.act(action);
    floating_.acted(barSituation());
    followWindow();
}

void PlayerWidget::resizeEvent(QResizeEvent *) {
    // The picture is rendered again at the new size when it is next painted.
    bar_.setControlSize(size());
    // The seek bar moved from under the pointer.
    lookAhead_.pointerLeft();
    if (accessible_)
        accessible_->shownPartsChanged();
}

bool PlayerWidget::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    if (!tips_.showAt(*static_cast<QHelpEvent *>(event)))
        event->ignore();
    return true;
}

void PlayerWidget::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const BarLayout &layout = bar_.layout();
    // The bar is opaque: what it covers of the picture need not be drawn first.
    const QRect covered = bar_.shown() ? layout.bar : QRect();
    // The area as far as it shows: what another widget hides is never painted, and asking for
    // it would ask again at every paint.
    const QRegion shown = visibleRegion() & layout.video;
    if (event->rect().intersects(layout.video) &&
        picture_.paint(p, event->region(), layout.video, shown, covered, videoPixels(),
                       devicePixelRatioF()))
        update(shown);
    if (bar_.shown() && event->rect().intersects(layout.bar))
        PaintControlBar(p, bar_, BarPalette(palette()));
    if (const QRect framed = lookAhead_.rect().adjusted(-1, -1, 1, 1);
        !lookAhead_.rect().isEmpty() && event->rect().intersects(framed))
        PaintLookAhead(p, lookAhead_, BarPalette(palette()));
}

void PlayerWidget::mousePressEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        menu_.open(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        sawFirstPress_ = true;
        // The ring shows where the keyboard is only while the keyboard moves it.
        ring_.clear();
        if (!bar_.mousePress(pos) && bar_.layout().video.contains(pos))
            player_.act({PlayerAction::TogglePause});
        tips_.followPointer(pos, event->globalPosition().toPoint());
    }
    lookAhead_.followPointer(pos, event->buttons());
    event->accept();
}

void PlayerWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    // Qt delivers the second press of a double click as this event alone. It is a press like
    // any other when this control saw the first; when the first went elsewhere (it switched
    // to full screen, and this control replaced the one that got it), the second was not
    // meant for this control. On the picture the first press already paused or played: a
    // double click there is one toggle, not a pause and a play at once.
    if (event->button() == Qt::LeftButton) {
        const bool sawFirst = std::exchange(sawFirstPress_, false);
        if (!sawFirst || bar_.hitTest(event->position().toPoint()) == ControlBar::Part::None) {
            event->accept();
            return;
        }
    }
    mousePressEvent(event);
}

void PlayerWidget::wheelEvent(QWheelEvent *event) {
    // While the floating bar is there only because a key or the wheel acted, the wheel goes on
    // acting on the picture: a part that came up under the hidden pointer is not one the user
    // aimed at, and the next notch must not seek instead.
    const ControlBar::Part part = floating_.showsForActionAlone(barSituation())
                                      ? ControlBar::Part::None
                                      : bar_.hitTest(event->position().toPoint());
    if (!WheelNotches::takes(part)) {
        event->ignore();
        return;
    }
    if (const std::optional<Action> action = wheel_.turn(part, event->angleDelta().y()))
        actFromKeyOrWheel(*action);
    event->accept();
}

void PlayerWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        bar_.mouseMove(pos);
    tips_.followPointer(pos, event->globalPosition().toPoint());
    lookAhead_.followPointer(pos, event->buttons());
}

void PlayerWidget::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        bar_.mouseRelease(pos);
    tips_.followPointer(pos, event->globalPosition().toPoint());
    lookAhead_.followPointer(pos, event->buttons());
}

void PlayerWidget::leaveEvent(QEvent *event) {
    tips_.pointerLeft();
    lookAhead_.pointerLeft();
    QWidget::leaveEvent(event);
}

// A press on the full-screen button, as a screen reader or the keyboard on the button makes
// it. The host switches full screen when it sees a click on the button, before the control
// does; a click through the window reaches it as the mouse's does. Queued: the switch replaces
// this control.
void PlayerWidget::clickFullScreen() {
    QWindow *handle = window()->windowHandle();
    if (!handle)
        return;
    const QRect face = bar_.partRect(ControlBar::Part::FullScreen);
    const QPointF inWindow = mapTo(window(), face.center());
    const QPointF global = mapToGlobal(face.center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            handle,
            new QMouseEvent(type, inWindow, inWindow, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

// A window of the control's window, which it stays above; it goes with the control.
void PlayerWidget::showFileInfo() {
    const PlaybackModel &model = player_.model();
    if (!model.playable())
        return;
    if (!fileInfo_)
        fileInfo_ = new FileInfoWindow(window());
    fileInfo_->showFile(model.videoLocalName(), model.videoName());
    fileInfo_->show();
    fileInfo_->raise();
    fileInfo_->activateWindow();
}

void PlayerWidget::onRingMoved() {
    // A part with the keyboard keeps the floating bar.
    followWindow();
    if (accessible_)
        accessible_->focusMoved();
}

void PlayerWidget::focusInEvent(QFocusEvent *event) {
    ring_.enter(event->reason());
    QWidget::focusInEvent(event);
}

void PlayerWidget::focusOutEvent(QFocusEvent *event) {
    ring_.clear();
    QWidget::focusOutEvent(event);
}

bool PlayerWidget::focusNextPrevChild(bool next) {
    if (hasFocus() && ring_.step(next))
        return true;
    // Past the last part: out of the control, or around to no part when nothing else takes
    // the focus.
    ring_.clear();
    return QWidget::focusNextPrevChild(next);
}

void PlayerWidget::keyPressEvent(QKeyEvent *event) {
    // The ringed part's own keys first; the bar shows while a part has the keyboard anyway.
    if (const std::optional<Action> action = ring_.keyAction(*event)) {
        player_.act(*action);
        event->accept();
        return;
    }
    const KeyBinding *binding = FindKey(event->key(), event->modifiers());
    if (!binding) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (binding->action.kind != PlayerAction::Nothing)
        actFromKeyOrWheel(binding->action);
}

} // namespace runtime
