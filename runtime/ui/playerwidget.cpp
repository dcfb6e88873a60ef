#include "ui/playerwidget.h"

#include "player/playbackspeed.h"
#include "ui/controlbarpainter.h"
#include "ui/keytable.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace runtime {

namespace {

// How long the floating full-screen bar shows after a key or the wheel acted, the pointer
// hidden: long enough to read where the seek landed or the volume went, the time a resting
// pointer takes to hide.
constexpr int kBarAfterActionMs = 2000;

// Text over the video area (a message, a file's name) and its margins, sized to the area.
const QColor kAreaText(0xf0, 0xf0, 0xf0);

QRect AreaTextRect(const QRect &area) {
    return area.adjusted(12, 8, -12, -8);
}

QFont AreaTextFont(const QPainter &p, const QRect &area) {
    QFont font = p.font();
    font.setPixelSize(std::clamp(area.height() / 12, 11, 16));
    return font;
}

void PaintMessage(QPainter &p, const QRect &area, const QString &message) {
    p.setFont(AreaTextFont(p, area));
    p.setPen(kAreaText);
    p.drawText(AreaTextRect(area), Qt::AlignCenter | Qt::TextWordWrap, message);
}

void PaintPlayOverlay(QPainter &p, const QRect &area) {
    const double diameter = std::min({64.0, area.width() * 0.4, area.height() * 0.4});
    if (diameter < 8)
        return;
    const QPointF c = QRectF(area).center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(1.5, diameter / 24)));
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawEllipse(c, diameter / 2, diameter / 2);
    const double r = diameter / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPolygon(
        QPolygonF{{c.x() - r * 0.7, c.y() - r}, {c.x() + r, c.y()}, {c.x() - r * 0.7, c.y() + r}});
    p.restore();
}

// A file with sound alone: a speaker sending out waves, and the file's name under it.
void PaintSoundPicture(QPainter &p, const QRect &area, const QString &name) {
    const QRect inner = AreaTextRect(area);
    if (inner.isEmpty())
        return;
    const QFont font = AreaTextFont(p, area);
    const QFontMetrics metrics(font);
    const double size =
        std::min({96.0, inner.width() * 0.5, inner.height() - 2.5 * metrics.height()});
    const QPointF c(inner.center().x() + 0.5,
                    inner.top() + (inner.height() - metrics.height()) / 2.0);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (size >= 16) {
        const double u = size / 8; // the picture is eight units square
        p.setPen(Qt::NoPen);
        p.setBrush(kAreaText);
        p.drawPolygon(QPolygonF{{c.x() - 3.5 * u, c.y() - u},
                                {c.x() - 2 * u, c.y() - u},
                                {c.x() - 0.2 * u, c.y() - 2.6 * u},
                                {c.x() - 0.2 * u, c.y() + 2.6 * u},
                                {c.x() - 2 * u, c.y() + u},
                                {c.x() - 3.5 * u, c.y() + u}});
        p.setBrush(Qt::NoBrush);
        p.setPen(
            QPen(QColor(0x4a, 0x9a, 0xe8), std::max(1.5, u * 0.45), Qt::SolidLine, Qt::RoundCap));
        for (int wave = 1; wave <= 3; ++wave) {
            const double r = wave * 1.2 * u;
            p.drawArc(QRectF(c.x() - 0.2 * u - r + u * 0.4, c.y() - r, 2 * r, 2 * r), -45 * 16,
                      90 * 16);
        }
    }
    p.setFont(font);
    p.setPen(kAreaText);
    const double textTop = size >= 16 ? c.y() + size / 2 + metrics.height() / 2.0 : inner.top();
    const QRectF text(inner.left(), textTop, inner.width(), inner.bottom() - textTop);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(name, Qt::ElideMiddle, inner.width()));
    p.restore();
}

} // namespace

PlayerWidget::PlayerWidget(RuntimeVersion version, PlayerServices services, QWidget *owner)
    : QWidget(owner)
    , version_(version)
    , player_(services)
    , bar_(player_.model()) {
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
    connect(&bar_, &ControlBar::acted, &player_, &MoviePlayer::act);
    connect(&player_, &MoviePlayer::fullScreenRequested, this, &PlayerWidget::clickFullScreen);
    connect(&player_, &MoviePlayer::frameReady, this, &PlayerWidget::renderFrame);
    barAfterAction_.setSingleShot(true);
    barAfterAction_.setInterval(kBarAfterActionMs);
    connect(&barAfterAction_, &QTimer::timeout, this, &PlayerWidget::followWindow);

    // The video area shows the message, the play overlay and the picture of sound.
    const PlaybackModel &model = player_.model();
    connect(&model, &PlaybackModel::messageChanged, this, &PlayerWidget::onViewChanged);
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
}

QSize PlayerWidget::videoPixels() const {
    const QRect video = bar_.layout().video;
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(video.width() * ratio)), int(std::lround(video.height() * ratio))};
}

void PlayerWidget::renderFrame() {
    player_.renderFrame(videoPixels(), devicePixelRatioF());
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

// In full screen the bar goes with the pointer: the window hides the pointer once it rests
// over the movie and shows it again when it moves, and the bar follows that signal rather than
// keeping a rest time of its own. A key or the wheel that acted shows it for a while too, so
// that what it did can be seen without a touch of the mouse. While the movie does not play,
// or one of the bar's parts has the keyboard, the bar stays.
void PlayerWidget::followWindow() {
    const bool fullScreen = window()->isFullScreen();
    if (fullScreen != bar_.fullScreen()) {
        bar_.setFullScreen(fullScreen);
        update();
    }
    const bool wasShown = bar_.shown();
    bar_.setShown(barWanted() || barAfterAction_.isActive());
    if (wasShown == bar_.shown())
        return;
    if (accessible_)
        accessible_->shownPartsChanged();
    // A tip about the bar goes with it.
    if (!bar_.shown() && QToolTip::isVisible()) {
        QToolTip::hideText();
        showsPointedTime_ = false;
    }
}

bool PlayerWidget::barWanted() const {
    return !bar_.fullScreen() || cursor().shape() != Qt::BlankCursor ||
           !player_.model().playing() || bar_.focusedPart() != ControlBar::Part::None;
}

void PlayerWidget::resizeEvent(QResizeEvent *) {
    // The picture is rendered again at the new size when it is next painted.
    bar_.setControlSize(size());
    if (accessible_)
        accessible_->shownPartsChanged();
}

bool PlayerWidget::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = bar_.toolTip(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Gone once the pointer leaves the part it tells about.
        QToolTip::showText(help->globalPos(), text, this, bar_.partRect(bar_.hitTest(help->pos())));
    }
    return true;
}

void PlayerWidget::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const BarLayout &layout = bar_.layout();
    if (event->rect().intersects(layout.video)) {
        // A picture rendered for another size (the control was resized since, perhaps several
        // times) is rendered again at this one: a paused movie sends no new frame.
        if (const QSize pixels = videoPixels();
            model().hasPicture() && !pixels.isEmpty() && player_.frame().size() != pixels)
            player_.renderFrame(pixels, devicePixelRatioF());
        const PlaybackModel &model = player_.model();
        const QImage &frame = player_.frame();
        const bool framed = model.message().isEmpty() && !frame.isNull();
        // The engine draws its own black bars, so a frame of the right size covers the whole
        // area: filling it first would be one more pass over every pixel of every frame.
        if (!framed || frame.deviceIndependentSize() != QSizeF(layout.video.size()))
            p.fillRect(layout.video, Qt::black);
        if (!model.message().isEmpty()) {
            PaintMessage(p, layout.video, model.message());
        } else {
            if (framed && !layout.video.isEmpty())
                p.drawImage(layout.video.topLeft(), frame);
            if (model.showsSoundPicture())
                PaintSoundPicture(p, layout.video, model.videoName());
            if (model.showsPlayOverlay())
                PaintPlayOverlay(p, layout.video);
        }
    }
    if (bar_.shown() && event->rect().intersects(layout.bar))
        PaintControlBar(p, bar_, BarPalette(palette()));
}

void PlayerWidget::mousePressEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        openMenu(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        sawFirstPress_ = true;
        // The ring shows where the keyboard is only while the keyboard moves it.
        moveFocus(ControlBar::Part::None);
        if (!bar_.mousePress(pos) && bar_.layout().video.contains(pos))
            player_.act({PlayerAction::TogglePause});
        followPointedTime(pos, event->globalPosition().toPoint());
    }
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
    const bool barAfterActionOnly = barAfterAction_.isActive() && !barWanted();
    const ControlBar::Part part =
        barAfterActionOnly ? ControlBar::Part::None : bar_.hitTest(event->position().toPoint());
    const bool onVolume = part == ControlBar::Part::None || part == ControlBar::Part::Volume;
    if (!onVolume && part != ControlBar::Part::Seek) {
        event->ignore();
        return;
    }
    // Touchpads scroll in small steps: they add up to whole notches, kept for the part they
    // were made over.
    if (part != wheelPart_)
        wheelDelta_ = 0;
    wheelPart_ = part;
    wheelDelta_ += event->angleDelta().y();
    const int notches = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) {
        player_.act(onVolume ? Action{PlayerAction::VolumeBy, double(notches * kVolumeStepPoints)}
                             : Action{PlayerAction::StepBy, double(notches)});
        showBarAfterAction();
    }
    event->accept();
}

void PlayerWidget::showBarAfterAction() {
    if (!bar_.fullScreen())
        return;
    barAfterAction_.start();
    followWindow();
}

void PlayerWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        bar_.mouseMove(pos);
    followPointedTime(pos, event->globalPosition().toPoint());
}

void PlayerWidget::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        bar_.mouseRelease(pos);
    followPointedTime(pos, event->globalPosition().toPoint());
}

void PlayerWidget::leaveEvent(QEvent *event) {
    if (std::exchange(showsPointedTime_, false))
        QToolTip::hideText();
    QWidget::leaveEvent(event);
}

void PlayerWidget::followPointedTime(QPoint pos, QPoint globalPos) {
    if (const std::optional<double> time = bar_.pointedTime(pos)) {
        // Qt hides tips on a press or a release; showing it again right after keeps it
        // through the drag.
        QToolTip::showText(globalPos, bar_.timeText(*time), this);
        showsPointedTime_ = true;
    } else if (std::exchange(showsPointedTime_, false)) {
        QToolTip::hideText();
    }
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

void PlayerWidget::moveFocus(ControlBar::Part part) {
    if (part == bar_.focusedPart())
        return;
    bar_.setFocusedPart(part);
    followWindow();
    if (accessible_)
        accessible_->focusMoved();
}

void PlayerWidget::focusInEvent(QFocusEvent *event) {
    // Tabbed into: the keyboard starts on the bar's first part, or its last going back.
    if (event->reason() == Qt::TabFocusReason)
        moveFocus(bar_.nextFocus(true));
    else if (event->reason() == Qt::BacktabFocusReason)
        moveFocus(bar_.nextFocus(false));
    QWidget::focusInEvent(event);
}

void PlayerWidget::focusOutEvent(QFocusEvent *event) {
    moveFocus(ControlBar::Part::None);
    QWidget::focusOutEvent(event);
}

bool PlayerWidget::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        const ControlBar::Part part = bar_.nextFocus(next);
        if (part != ControlBar::Part::None) {
            moveFocus(part);
            return true;
        }
    }
    // Past the last part: out of the control, or around to no part when nothing else takes
    // the focus.
    moveFocus(ControlBar::Part::None);
    return QWidget::focusNextPrevChild(next);
}

bool PlayerWidget::keyOnFocusedPart(const QKeyEvent &event) {
    const ControlBar::Part part = bar_.focusedPart();
    if (part == ControlBar::Part::None || event.modifiers() != Qt::NoModifier)
        return false;
    const bool slider = part == ControlBar::Part::Seek || part == ControlBar::Part::Volume;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (slider)
            return false;
        player_.act(ControlBar::pressAction(part));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
        if (!slider)
            return false;
        player_.act(ControlBar::stepAction(
            part, event.key() == Qt::Key_Right || event.key() == Qt::Key_Up ? 1 : -1));
        return true;
    default:
        return false;
    }
}

void PlayerWidget::keyPressEvent(QKeyEvent *event) {
    if (keyOnFocusedPart(*event)) {
        event->accept();
        return;
    }
    const KeyBinding *binding = FindKey(event->key(), event->modifiers());
    if (!binding) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (binding->action.kind == PlayerAction::Nothing)
        return;
    player_.act(binding->action);
    showBarAfterAction();
    event->accept();
}

void PlayerWidget::openMenu(QPoint globalPos) {
    if (menu_ && menu_->isVisible())
        return;
    // A window of its own rather than a child, owned here so it goes with the control.
    menu_ = std::make_unique<QMenu>();
    const PlaybackModel &model = player_.model();
    const bool playable = model.playable();
    // An item named as the key table names its action, showing the action's key. The key
    // only shows: an action in a menu of its own answers no shortcut, so the keys still
    // reach the menu, or the control once it is closed.
    const auto addAction = [this, playable](Action action, bool on) {
        QAction *item =
            menu_->addAction(MenuText(action, on), this, [this, action] { player_.act(action); });
        item->setShortcut(FirstKey(action));
        item->setShortcutVisibleInContextMenu(true);
        item->setEnabled(playable);
        return item;
    };
    addAction({PlayerAction::TogglePause}, bar_.showsPause());
    addAction({PlayerAction::Rewind}, false);
    addAction(kNextFrame, false)->setEnabled(model.loaded() && model.hasVideo());
    addAction(kPreviousFrame, false)->setEnabled(model.loaded() && model.hasVideo());
    QAction *mute = addAction({PlayerAction::ToggleMute}, false);
    mute->setCheckable(true);
    mute->setChecked(model.muted());
    menu_->addSeparator();
    addAction(kSlower, false);
    addAction(kFaster, false);
    addAction(kToNormalSpeed, false)->setEnabled(playable && model.speed() != kNormalSpeed);
    menu_->addSeparator();
    menu_->addAction(tr("About Kestrow Player %1").arg(version_.text()), this,
                     &PlayerWidget::showAbout);
    menu_->popup(globalPos);
}

void PlayerWidget::showAbout() {
    auto *box = new QMessageBox(
        QMessageBox::Information, tr("About Kestrow Player"),
        tr("Kestrow Player %1\nThe video player runtime of Kestrow.").arg(version_.text()),
        QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace runtime
